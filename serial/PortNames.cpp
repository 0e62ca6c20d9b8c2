/*
 * Turns a COM number into a device path, either through a symbolic link in a per-user folder or by
 * counting the serial devices present. DeviceForPort consults the link folder first, and an entry
 * found there settles the matter; without one the number indexes the list that
 * PresentSerialDevices gathers and SortSerialDevices orders. PortLinkNotice goes through the same
 * checks in the same order to word the reason for ignoring a link, so the two have to change
 * together. No result is kept between calls.
 */
#include "PortNames.h"

#include "FolderTrust.h"
#include "PortLinkOwner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>
#include <sys/stat.h>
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
        // The ttyS prefix also fits a name such as ttySAC0, but the rest, AC0, is no number; the
        // loop goes on and the name ends with family -1.
        if (!name.startsWith(kFamilies[family]))
            continue;
        bool isNumber = false;
        const unsigned number = name.mid(kFamilies[family].size()).toUInt(&isNumber);
        if (isNumber)
            return DeviceRank{family, number};
    }
    return DeviceRank{};
}

// stat follows links, so the answer is about the target. An empty path fails the stat and gives
// false, which is how DeviceForPort turns away a dangling link.
bool IsCharacterDevice(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

// The link folder and the corvane folder above it, outermost first.
QStringList FoldersToTrust(const QString &linkFolder)
{
    // With a trailing slash path() would return the folder itself instead of its parent. Cleaned,
    // /tmp/corvane-1000/ports/ gives /tmp/corvane-1000 and /tmp/corvane-1000/ports.
    const QString clean = QDir::cleanPath(linkFolder);
    return {QFileInfo(clean).path(), clean};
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
    if (LinkFolderProblem(linkFolder).isEmpty()) {
        const QString comName = QStringLiteral("COM%1").arg(portnr);
        const QFileInfo entry(QDir(linkFolder).filePath(comName));
        // Asked before exists(), which follows the link and is false for a dangling one: the other
        // way round, a dangling COM3 would fall through and open the third counted device.
        if (entry.isSymbolicLink()) {
            // Its pseudo-terminal number may since have gone to another program.
            if (PortLinkOwnerOf(linkFolder, comName) == PortLinkOwner::Gone)
                return QString();
            const QString target = entry.canonicalFilePath();   // empty when the link dangles
            return IsCharacterDevice(target) ? target : QString();
        }
        if (entry.exists())
            return QString();
    }
    // Numbers count from 1, and 0 was turned away above, so portnr - 1 cannot wrap: with three
    // devices COM3 takes index 2 and COM4 gets an empty text.
    if (portnr > unsigned(devices.size()))
        return QString();
    return devices.at(int(portnr - 1));
}

QString LinkFolderProblem(const QString &linkFolder)
{
    for (const QString &folder : FoldersToTrust(linkFolder)) {
        const QString reason = FolderDistrustReason(FolderFactsOf(folder), ::getuid());
        if (!reason.isEmpty())
            return QStringLiteral("端口链接目录%1不安全，已忽略：%2").arg(folder, reason);
    }
    return QString();
}

QString FolderDistrustReason(const FolderFacts &facts, uid_t user)
{
    switch (JudgeFolder(facts, user)) {
    case FolderTrust::Trusted:
    case FolderTrust::Missing:
        return QString();
    case FolderTrust::NotDirectory:
        return facts.isLink ? QStringLiteral("它是符号链接") : QStringLiteral("它不是目录");
    case FolderTrust::OtherOwner:
        return QStringLiteral("它属于用户%1").arg(facts.owner);
    case FolderTrust::OpenToOthers:
        return QStringLiteral("其他用户可写入");
    }
    return QString();
}

QString PortLinkNotice(unsigned portnr)
{
    return PortLinkNotice(portnr, PortLinkFolder());
}

QString PortLinkNotice(unsigned portnr, const QString &linkFolder)
{
    const QString problem = LinkFolderProblem(linkFolder);
    if (!problem.isEmpty())
        return problem;
    const QString comName = QStringLiteral("COM%1").arg(portnr);
    const QFileInfo entry(QDir(linkFolder).filePath(comName));
    if (entry.isSymbolicLink() && PortLinkOwnerOf(linkFolder, comName) == PortLinkOwner::Gone)
        return QCoreApplication::translate("PortNames", "端口链接%1由已结束的模拟器留下，已忽略：它指向的%2可能已属于另一个程序")
            .arg(entry.filePath(), entry.symLinkTarget());
    // Empty for a dangling link, which therefore gets no notice.
    const QString target = entry.canonicalFilePath();
    if (entry.isSymbolicLink() && !target.isEmpty() && !IsCharacterDevice(target))
        return QStringLiteral("端口链接%1指向的%2不是字符设备，已忽略").arg(entry.filePath(), target);
    return QString();
}

QStringList PresentSerialDevices()
{
    QStringList paths;
    const QDir dev(QStringLiteral("/dev"));
    const QStringList pluggable = {QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")};
    // QDir::System is needed for device nodes to be listed. An adapter found here may turn up
    // again in Qt's list below; SortSerialDevices drops the second mention.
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
    // Numbers compare by value: ttyS0, ttyUSB10, ttyUSB2 come out as ttyUSB2, ttyUSB10, ttyS0.
    // Paths of equal rank keep the order they came in.
    std::stable_sort(kept.begin(), kept.end(), [](const QString &a, const QString &b) {
        const DeviceRank ra = RankOf(a);
        const DeviceRank rb = RankOf(b);
        return ra.family != rb.family ? ra.family < rb.family : ra.number < rb.number;
    });
    return kept;
}
