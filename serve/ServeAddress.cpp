/*
 * Reads an operator's address and port into a ServeAddress and writes one back as text.
 * ParseServeAddress checks the port first, then the host; it sets *error only when it returns
 * nothing, and without a host the loopback default stands.
 */
#include "ServeAddress.h"

#include <QCoreApplication>

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("ServeAddress", text);
}

std::optional<quint16> PortOf(const QString &text)
{
    bool ok = false;
    const uint port = text.toUInt(&ok, 10);
    // toUInt takes a leading plus, so it is refused here; 65536 would wrap to 0 in a quint16.
    if (!ok || text.startsWith(QLatin1Char('+')) || port > 65535)
        return std::nullopt;
    return quint16(port);
}

} // namespace

QString ServeAddress::Text() const
{
    // Brackets part an IPv6 address's own colons from the port's.
    const QString shown = host.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(host.toString())
        : host.toString();
    return QStringLiteral("%1:%2").arg(shown).arg(port);
}

std::optional<ServeAddress> ParseServeAddress(const QString &text, QString *error)
{
    const QString given = text.trimmed();
    // The last colon divides, since an IPv6 host has its own: "[::1]:8080" gives "[::1]" and
    // "8080".
    const qsizetype colon = given.lastIndexOf(QLatin1Char(':'));
    QString hostText = colon < 0 ? QString() : given.left(colon);
    const std::optional<quint16> port = PortOf(colon < 0 ? given : given.mid(colon + 1));
    if (!port) {
        *error = Tr("%1: expected [ADDRESS:]PORT, the port 0 to 65535").arg(text);
        return std::nullopt;
    }
    ServeAddress address;
    address.port = *port;
    if (hostText.startsWith(QLatin1Char('[')) && hostText.endsWith(QLatin1Char(']')))
        hostText = hostText.mid(1, hostText.size() - 2);
    if (colon < 0 || hostText.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return address;
    // A name would need a resolver, and could mean another machine tomorrow:
    // an address says where the port is open.
    if (!address.host.setAddress(hostText)) {
        *error = Tr("%1: %2 is no IP address").arg(text, hostText);
        return std::nullopt;
    }
    return address;
}
