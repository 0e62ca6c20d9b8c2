/*
 * Both functions build the same key, and what RememberReference stores through ReferenceValue is
 * read back through ParseReference.
 */
#include "ReferenceMemory.h"

#include "ConsoleSettings.h"
#include "ReferencePoint.h"

namespace {

// Hexadecimal: a serial number may hold any GBK byte, a settings key not.
QString KeyOf(const QByteArray &serialNoGbk)
{
    // The bytes "AB" give reference/4142.
    return QStringLiteral("reference/") + QString::fromLatin1(serialNoGbk.toHex());
}

} // namespace

std::optional<GeodeticPoint> RememberedReference(const QByteArray &serialNoGbk)
{
    const QString value = ConsoleSettings().value(KeyOf(serialNoGbk)).toString();
    QString error;
    // An absent or empty value skips the parser. The parser's error text is dropped, so the caller
    // sees only the returned optional.
    return value.isEmpty() ? std::nullopt : ParseReference(value, &error);
}

void RememberReference(const QByteArray &serialNoGbk, const std::optional<GeodeticPoint> &reference)
{
    QSettings settings = ConsoleSettings();
    if (reference)
        settings.setValue(KeyOf(serialNoGbk), ReferenceValue(*reference));
    else
        settings.remove(KeyOf(serialNoGbk));
}
