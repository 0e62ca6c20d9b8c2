/*
 * Keeps one settings key per COM number, such as port/network/COM3, holding the address as text.
 */
#include "NetPortBindings.h"

#include "ConsoleSettings.h"

namespace {

QString KeyOf(unsigned portnr)
{
    return QStringLiteral("port/network/COM%1").arg(portnr);
}

} // namespace

QString BoundNetPortAddress(unsigned portnr)
{
    // An absent key yields an invalid QVariant, whose string is empty: the unbound case.
    return ConsoleSettings().value(KeyOf(portnr)).toString();
}

void BindNetPortAddress(unsigned portnr, const QString &address)
{
    QSettings settings = ConsoleSettings();
    if (address.isEmpty())
        settings.remove(KeyOf(portnr));
    else
        settings.setValue(KeyOf(portnr), address);
}
