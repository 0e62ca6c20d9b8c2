#include "PortNames.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>
#include <unistd.h>

namespace {

// Counting order of the device families.
const QStringList kFamilies = {QStringLiteral("ttyUSB"), QStringLiteral("ttyACM"),
                               QStringLiteral("ttyS")};

struct DeviceRank {
    int family = -1;
    unsigned number = 0;
};

// ttyUSB10 ranks as (0, 10); a name outside the families, or without a
// number, ranks family -1.
DeviceRank RankOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    for (int family = 0; family < kFamilies.size(); ++family) {
        if (!name.startsWith(kFamilies[family]))
            continue;
        bool isNumber = false;
        const unsigned number = name.mid(kFamilies[family].size()).toUInt(&isNumber);
        if (isNumber)
            return DeviceRank{family, number};
    }
    return DeviceRank{};
}

} // namespace

QString PortLinkFolder()
{
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty())
        return QFile::decodeName(runtimeDir) + QStringLiteral("/corvane/ports");
    return QStringLiteral("/tmp/corvane-%1/ports").arg(::getuid());
}

QString DeviceForPort(unsigned portnr)
{
    return DeviceForPort(portnr, PortLinkFolder(), PresentSerialDevices());
}

QString DeviceForPort(unsigned portnr, const QString &linkFolder, const QStringList &devices)
{
    if (portnr == 0)
        return QString();
    const QFileInfo entry(QDir(linkFolder).filePath(QStringLiteral("COM%1").arg(portnr)));
    if (entry.isSymbolicLink())
        return entry.canonicalFilePath();   // empty when the link dangles
    if (entry.exists())
        return QString();
    if (portnr > unsigned(devices.size()))
        return QString();
    return devices.at(int(portnr - 1));
}

QStringList PresentSerialDevices()
{
    QStringList paths;
    const QDir dev(QStringLiteral("/dev"));
    const QStringList pluggable = {QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")};
    for (const QString &name : dev.entryList(pluggable, QDir::System | QDir::Files))
        paths << dev.filePath(name);
    // /dev holds ttyS0 to ttyS31 whether or not a UART sits behind them; Qt
    // lists only those with a driver.
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        paths << info.systemLocation();
    return SortSerialDevices(paths);
}

QStringList SortSerialDevices(const QStringList &paths)
{
    QStringList kept;
    for (const QString &path : paths) {
        if (RankOf(path).family >= 0 && !kept.contains(path))
            kept << path;
    }
    std::stable_sort(kept.begin(), kept.end(), [](const QString &a, const QString &b) {
        const DeviceRank ra = RankOf(a);
        const DeviceRank rb = RankOf(b);
        return ra.family != rb.family ? ra.family < rb.family : ra.number < rb.number;
    });
    return kept;
}
