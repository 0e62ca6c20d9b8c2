// Which device a port list entry COMn opens.

#include "FolderTrust.h"
#include "PortLinkOwner.h"
#include "PortNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// corvane/ports under `base`, private as the simulator makes it.
bool MakeLinkFolder(const QDir &base)
{
    // mkpath leaves the mode to the umask: with 002 it would give 0775, which the group may write,
    // and the folder would be passed over. Both levels are therefore set to 0700 explicitly.
    return base.mkpath("corvane/ports") && ::chmod(QFile::encodeName(base.filePath("corvane")).constData(), 0700) == 0
        && ::chmod(QFile::encodeName(base.filePath("corvane/ports")).constData(), 0700) == 0;
}

} // namespace

class TestPortNames : public QObject {
    Q_OBJECT

private slots:
    void deviceForPort_data();
    void deviceForPort();
    void simulatorsLinkOnlyWhileItRuns_data();
    void simulatorsLinkOnlyWhileItRuns();
    void untrustedLinkFolderIsPassedOver_data();
    void untrustedLinkFolderIsPassedOver();
    void folderDistrustReason_data();
    void folderDistrustReason();
    void sortSerialDevices_data();
    void sortSerialDevices();
    void portLinkFolder_data();
    void portLinkFolder();
};

// Rows describe the link folder as entries "COMn>target": a target "dev/x"
// names an entry of the temporary folder ("dev/null" and "dev/zero" lead to
// those devices, "dev/file" is a plain file), "../../dev/x" a relative link to
// it from the link folder, "-" a plain file in place of a link; any other target is taken as it
// is.
void TestPortNames::deviceForPort_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<unsigned>("portnr");
    QTest::addColumn<QString>("expected");
    const QStringList two = {"/dev/ttyUSB0", "/dev/ttyACM0"};
    // By count alone port 2 would be /dev/ttyACM0.
    QTest::newRow("link wins over the count") << QStringList{"COM2>dev/null"} << two << 2u << "/dev/null";
    QTest::newRow("relative link") << QStringList{"COM3>../../dev/zero"} << two << 3u << "/dev/zero";
    QTest::newRow("no link: first device") << QStringList{"COM2>dev/null"} << two << 1u << "/dev/ttyUSB0";
    QTest::newRow("no link: second device") << QStringList() << two << 2u << "/dev/ttyACM0";
    QTest::newRow("no link, too few devices") << QStringList() << two << 3u << "";
    QTest::newRow("no link, no devices") << QStringList() << QStringList() << 1u << "";
    // A link that exists but leads nowhere usable must not fall back to the count, which would
    // give /dev/ttyUSB0: port 1 opens nothing. The same holds for the three rows after this one.
    QTest::newRow("dangling link opens nothing") << QStringList{"COM1>/nonexistent/ttyUSB7"} << two << 1u << "";
    QTest::newRow("link to a plain file opens nothing") << QStringList{"COM1>dev/file"} << two << 1u << "";
    QTest::newRow("link to a folder opens nothing") << QStringList{"COM1>/tmp"} << two << 1u << "";
    QTest::newRow("plain file opens nothing") << QStringList{"COM1>-"} << two << 1u << "";
    QTest::newRow("COM10 is not COM1") << QStringList{"COM10>dev/null"} << two << 1u << "/dev/ttyUSB0";
    // Ports count from 1, so 0 has no device; turned into an index by subtracting one, it would
    // wrap round, being unsigned.
    QTest::newRow("port 0") << QStringList() << two << 0u << "";
}

void TestPortNames::deviceForPort()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, devices);
    QFETCH(unsigned, portnr);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir base(QDir(root.path()).canonicalPath());
    QVERIFY(MakeLinkFolder(base) && base.mkpath("dev"));
    // dev/null is itself a link, so COM2 reaches the device in two steps; the expected /dev/null
    // shows that the chain is followed to its end.
    QVERIFY(QFile::link("/dev/null", base.filePath("dev/null")));
    QVERIFY(QFile::link("/dev/zero", base.filePath("dev/zero")));
    QFile file(base.filePath("dev/file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (const QString &entry : entries) {
        const QString link = base.filePath("corvane/ports/" + entry.section('>', 0, 0));
        const QString target = entry.section('>', 1);
        if (target == "-") {
            QFile plain(link);
            QVERIFY(plain.open(QIODevice::WriteOnly));
        } else {
            // True for every target used as it stands, absolute ones included; the others are put
            // under base. From corvane/ports, ../../dev/zero climbs two folders and reaches
            // dev/zero in base.
            const bool relative = target.startsWith("..") || target.startsWith('/');
            QVERIFY(QFile::link(relative ? target : base.filePath(target), link));
        }
    }

    const QString device = DeviceForPort(portnr, base.filePath("corvane/ports"), devices);
    QCOMPARE(device, expected);
}

// A process that has ended: its id is free for any program to take.
qint64 EndedProcessId()
{
    const pid_t child = ::fork();
    // The child leaves by _exit so that it neither runs the test program's exit handlers nor
    // writes out its buffered output a second time. waitpid then collects it: left as a zombie, it
    // would still hold its id.
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// What a simulator leaves beside its link COM1 -> /dev/null decides whether
// the link is followed: its pseudo-terminal's number may have gone to
// another program once the simulator is gone. A link with nothing beside it
// is the operator's, followed as made.
void TestPortNames::simulatorsLinkOnlyWhileItRuns_data()
{
    QTest::addColumn<QString>("companion");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("noticed");   // the notice says the link was left behind
    QTest::newRow("made by hand") << "" << "/dev/null" << false;
    QTest::newRow("lock held: its simulator runs") << "lock held" << "/dev/null" << false;
    // The result is empty and not /dev/ttyUSB0: a link left behind still claims its number, so the
    // port does not fall back to the count.
    QTest::newRow("lock nobody holds: killed") << "lock free" << "" << true;
    QTest::newRow("older simulator's pid, ended") << "pid ended" << "" << true;
    QTest::newRow("older simulator's pid, now another program") << "pid other" << "" << true;
    // With no number to check, the file says nothing against the link, which is followed like one
    // made by hand.
    QTest::newRow("a pid file that says nothing") << "pid garbage" << "/dev/null" << false;
}

void TestPortNames::simulatorsLinkOnlyWhileItRuns()
{
    QFETCH(QString, companion);
    QFETCH(QString, expected);
    QFETCH(bool, noticed);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir base(QDir(root.path()).canonicalPath());
    QVERIFY(MakeLinkFolder(base));
    const QString linkFolder = base.filePath("corvane/ports");
    QVERIFY(QFile::link("/dev/null", linkFolder + "/COM1"));
    int lockFd = -1;
    if (companion.startsWith("lock")) {
        // Both lock rows write the same text, so only the lock itself tells them apart.
        lockFd = ::open(QFile::encodeName(PortLinkLockPath(linkFolder, "COM1")).constData(), O_RDWR | O_CREAT, 0600);
        QVERIFY(lockFd >= 0 && ::write(lockFd, "4242\n", 5) == 5);
        // flock locks belong to the opening of the file and not to the process, so a second
        // opening within this same process meets the lock as another program's would.
        if (companion == "lock held")
            QVERIFY(::flock(lockFd, LOCK_EX | LOCK_NB) == 0);
    } else if (companion.startsWith("pid")) {
        // This process's own id is certainly alive, which shows that a living process is not
        // enough: it has to be a simulator.
        const QByteArray pid = companion == "pid ended"   ? QByteArray::number(EndedProcessId())
                               : companion == "pid other" ? QByteArray::number(qint64(::getpid()))   // alive, not a simulator
                                                          : QByteArray("not a number");
        // file goes out of scope before DeviceForPort is called, which writes out its buffer and
        // closes it; until then the id might not have reached the disk file.
        QFile file(PortLinkPidPath(linkFolder, "COM1"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pid + '\n') > 0);
    }

    QCOMPARE(DeviceForPort(1, linkFolder, {"/dev/ttyUSB0"}), expected);
    const QString shown = PortLinkNotice(1, linkFolder);
    QCOMPARE(shown.contains("/dev/null"), noticed);
    // Kept open up to here, since closing it releases the lock that stands for the running
    // simulator.
    if (lockFd >= 0)
        ::close(lockFd);
}

// A folder that another user made first, or may write into, is passed over:
// COM1 then counts the devices as if there were no links, and the notice
// says why.
void TestPortNames::untrustedLinkFolderIsPassedOver_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("notice");   // a part of it; empty: no notice
    QTest::newRow("private folders") << "" << "/dev/null" << "";
    QTest::newRow("ports writable by the group") << "chmod 0770 corvane/ports" << "/dev/ttyUSB0"
                                                 << "corvane/ports不安全，已忽略：其他用户可写入";
    // The sticky bit does not help: it limits who may remove entries, yet anyone could still add
    // one.
    QTest::newRow("corvane writable by anyone") << "chmod 1777 corvane" << "/dev/ttyUSB0"
                                                << "corvane不安全，已忽略：其他用户可写入";
    QTest::newRow("ports is a link") << "link corvane/ports" << "/dev/ttyUSB0"
                                     << "corvane/ports不安全，已忽略：它是符号链接";
    QTest::newRow("corvane is a link") << "link corvane" << "/dev/ttyUSB0"
                                       << "corvane不安全，已忽略：它是符号链接";
    QTest::newRow("corvane of another user") << "chown corvane" << "/dev/ttyUSB0"
                                             << "corvane不安全，已忽略：它属于用户4242";
    // Here the folders are in order and only the link is bad, so the port opens nothing instead of
    // counting devices.
    QTest::newRow("link to a plain file") << "retarget COM1" << "" << "不是字符设备，已忽略";
}

void TestPortNames::untrustedLinkFolderIsPassedOver()
{
    QFETCH(QString, change);
    QFETCH(QString, expected);
    QFETCH(QString, notice);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir base(QDir(root.path()).canonicalPath());
    QVERIFY(MakeLinkFolder(base));
    QVERIFY(QFile::link("/dev/null", base.filePath("corvane/ports/COM1")));
    // The first word says what to do and the last is the path; chmod has its octal mode between
    // them. "chmod 0770 corvane/ports" gives chmod, 0770 and the ports folder, while an empty
    // change leaves everything as made.
    const QString what = change.section(' ', 0, 0);
    const QString path = base.filePath(change.section(' ', -1));
    if (what == "chmod") {
        const mode_t mode = mode_t(change.section(' ', 1, 1).toUInt(nullptr, 8));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
    } else if (what == "link") {
        // The real folder moves aside; a link in its place leads to it.
        QVERIFY(QDir().rename(path, path + ".real"));
        // The contents and modes behind the link are unchanged, so a check that followed links
        // would find nothing amiss.
        QVERIFY(QFile::link(path + ".real", path));
    } else if (what == "chown") {
        // Skips this row only; the others need no root.
        if (::getuid() != 0)
            QSKIP("only root can give a folder away");
        QVERIFY(::chown(QFile::encodeName(path).constData(), 4242, 4242) == 0);
    } else if (what == "retarget") {
        QFile file(base.filePath("file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(QFile::remove(base.filePath("corvane/ports/COM1")));
        QVERIFY(QFile::link(file.fileName(), base.filePath("corvane/ports/COM1")));
    }

    const QString linkFolder = base.filePath("corvane/ports");
    QCOMPARE(DeviceForPort(1, linkFolder, {"/dev/ttyUSB0"}), expected);
    const QString shown = PortLinkNotice(1, linkFolder);
    // An empty notice in the row asks for no notice at all; otherwise the given part has to be in
    // it.
    QVERIFY2(notice.isEmpty() ? shown.isEmpty() : shown.contains(notice), qPrintable(shown));
}

// The facts as lstat gives them; a user's own private folder is the only
// one trusted.
void TestPortNames::folderDistrustReason_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("isLink");
    QTest::addColumn<bool>("isDirectory");
    QTest::addColumn<uint>("owner");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<QString>("reason");
    // 1000 is the user the check is made for, as passed in folderDistrustReason().
    QTest::newRow("own private folder") << true << false << true << 1000u << 0700u << "";
    QTest::newRow("own folder others may read") << true << false << true << 1000u << 0755u << "";
    // A missing folder is no reason for distrust, since there is nothing in it to follow.
    QTest::newRow("missing") << false << false << false << 0u << 0u << "";
    QTest::newRow("another user's") << true << false << true << 1001u << 0700u << "它属于用户1001";
    QTest::newRow("root's") << true << false << true << 0u << 0700u << "它属于用户0";
    QTest::newRow("group may write") << true << false << true << 1000u << 0770u << "其他用户可写入";
    QTest::newRow("anyone may write, sticky") << true << false << true << 1000u << 01777u << "其他用户可写入";
    // Three reasons fit at once, as this is a link, no directory and open to all by its mode; the
    // link is the one to be named.
    QTest::newRow("a link") << true << true << false << 1000u << 0777u << "它是符号链接";
    QTest::newRow("a plain file") << true << false << false << 1000u << 0600u << "它不是目录";
}

void TestPortNames::folderDistrustReason()
{
    QFETCH(bool, exists);
    QFETCH(bool, isLink);
    QFETCH(bool, isDirectory);
    QFETCH(uint, owner);
    QFETCH(uint, mode);
    QFETCH(QString, reason);
    // Filled by hand and not by lstat, so owners such as root can be tried without being that
    // user.
    FolderFacts facts;
    facts.exists = exists;
    facts.isLink = isLink;
    facts.isDirectory = isDirectory;
    facts.owner = owner;
    facts.mode = mode;
    QCOMPARE(FolderDistrustReason(facts, 1000), reason);
}

void TestPortNames::sortSerialDevices_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("expected");
    // As text, ttyUSB10 would come before ttyUSB2.
    QTest::newRow("by number, not by text")
        << QStringList{"/dev/ttyUSB10", "/dev/ttyUSB2", "/dev/ttyUSB0"}
        << QStringList{"/dev/ttyUSB0", "/dev/ttyUSB2", "/dev/ttyUSB10"};
    QTest::newRow("USB, then ACM, then on-board")
        << QStringList{"/dev/ttyS0", "/dev/ttyACM1", "/dev/ttyUSB3", "/dev/ttyS1", "/dev/ttyACM0"}
        << QStringList{"/dev/ttyUSB3", "/dev/ttyACM0", "/dev/ttyACM1", "/dev/ttyS0", "/dev/ttyS1"};
    // ttyUSB has no number and ttySAC1 only begins like ttyS, so a match on the prefix alone would
    // let both in.
    QTest::newRow("others and duplicates dropped")
        << QStringList{"/dev/pts/3", "/dev/ttyAMA0", "/dev/ttyUSB", "/dev/ttySAC1", "/dev/ttyUSB1",
                       "/dev/ttyUSB1"}
        << QStringList{"/dev/ttyUSB1"};
    QTest::newRow("nothing") << QStringList() << QStringList();
}

void TestPortNames::sortSerialDevices()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, expected);
    QCOMPARE(SortSerialDevices(given), expected);
}

void TestPortNames::portLinkFolder_data()
{
    QTest::addColumn<QByteArray>("runtimeDir");
    QTest::addColumn<QString>("expected");
    QTest::newRow("runtime folder") << QByteArray("/run/user/1000") << "/run/user/1000/corvane/ports";
    // An empty value makes the test unset the variable; the folder name then carries the user's
    // id, which keeps users apart in the shared /tmp.
    QTest::newRow("no runtime folder") << QByteArray()
                                       << QStringLiteral("/tmp/corvane-%1/ports").arg(::getuid());
}

void TestPortNames::portLinkFolder()
{
    QFETCH(QByteArray, runtimeDir);
    QFETCH(QString, expected);
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    if (runtimeDir.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtimeDir);
    // Asked for before the saved value goes back, but compared after: a failing QCOMPARE returns
    // at once and would leave the row's value in the environment.
    const QString folder = PortLinkFolder();
    qputenv("XDG_RUNTIME_DIR", saved);
    QCOMPARE(folder, expected);
}

// Supplies main() with a QCoreApplication, so the tests need no display. The moc file is included
// after it because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestPortNames)
#include "tst_portnames.moc"
