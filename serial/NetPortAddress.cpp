/*
 * Turns the text of a network port into kind, host and port, and back again. Parsing takes off the
 * scheme, splits the rest at its last colon and checks the port before the host; the first check
 * that fails ends it with a translated reason. Brackets belong to the text form alone.
 */
#include "NetPortAddress.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QRegularExpression>

namespace {

const QLatin1String kRawScheme("socket://");
const QLatin1String kRfc2217Scheme("rfc2217://");


// A host name as DNS allows it: labels of letters, digits and hyphens.
bool IsHostName(const QString &host)
{
    // The lookahead bounds the whole name to 1..253 characters, so an empty host fails; a label
    // has at most 63. Dotted IPv4 addresses pass as labels made of digits.
    static const QRegularExpression name(QStringLiteral(
        "^(?=.{1,253}$)([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\\.?$"));
    return name.match(host).hasMatch();
}

std::optional<NetPortAddress> Fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return std::nullopt;
}

} // namespace

QString NetPortAddress::Text() const
{
    const QString shownHost = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    return QStringLiteral("%1%2:%3").arg(kind == Raw ? kRawScheme : kRfc2217Scheme, shownHost).arg(port);
}

bool IsNetPortAddress(const QString &text)
{
    return text.startsWith(kRawScheme, Qt::CaseInsensitive) || text.startsWith(kRfc2217Scheme, Qt::CaseInsensitive);
}

std::optional<NetPortAddress> ParseNetPortAddress(const QString &text, QString *why)
{
    NetPortAddress address;
    QString rest;
    if (text.startsWith(kRawScheme, Qt::CaseInsensitive)) {
        rest = text.mid(kRawScheme.size());
    } else if (text.startsWith(kRfc2217Scheme, Qt::CaseInsensitive)) {
        address.kind = NetPortAddress::Rfc2217;
        rest = text.mid(kRfc2217Scheme.size());
    } else {
        return Fail(why, QCoreApplication::translate("NetPortAddress", "不是 socket://主机:端口 或 rfc2217://主机:端口"));
    }
    // The last colon is the one before the port, even with IPv6: "[::1]:4001" gives "[::1]" and
    // "4001".
    const int colon = int(rest.lastIndexOf(QLatin1Char(':')));
    if (colon < 0)
        return Fail(why, QCoreApplication::translate("NetPortAddress", "缺少端口号（主机:端口）"));
    QString host = rest.left(colon);
    const QString portText = rest.mid(colon + 1);
    bool numeric = false;
    const uint port = portText.toUInt(&numeric);
    // toUInt() accepts a leading plus sign, so that is refused separately. The upper bound keeps
    // the quint16 conversion below from wrapping: 65537 would become 1.
    if (!numeric || port == 0 || port > 65535 || portText.startsWith(QLatin1Char('+')))
        return Fail(why, QCoreApplication::translate("NetPortAddress", "端口号须为 1 到 65535：%1").arg(portText));
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        host = host.mid(1, host.size() - 2);
        if (QHostAddress(host).protocol() != QAbstractSocket::IPv6Protocol)
            return Fail(why, QCoreApplication::translate("NetPortAddress", "方括号中不是 IPv6 地址：%1").arg(host));
    } else if (host.contains(QLatin1Char(':'))) {
        // Without brackets the port could not be told from the address's last group: "::1:4001"
        // reads both ways.
        return Fail(why, QCoreApplication::translate("NetPortAddress", "IPv6 地址须写在方括号中，如 [::1]:4001"));
    } else if (!IsHostName(host)) {
        return Fail(why, QCoreApplication::translate("NetPortAddress", "主机名无效：%1").arg(host));
    }
    address.host = host;
    address.port = quint16(port);
    return address;
}
