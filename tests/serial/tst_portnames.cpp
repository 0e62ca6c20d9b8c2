// Which device a port list entry COMn opens.

#include "PortNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

class TestPortNames : public QObject {
    Q_OBJECT

private slots:
    void deviceForPort_data();
    void deviceForPort();
    void sortSerialDevices_data();
    void sortSerialDevices();
    void portLinkFolder_data();
    void portLinkFolder();
};

// Rows describe the link folder as entries "COMn>target": a target "dev/x"
// names a file in the temporary folder, "../dev/x" a relative link to it,
// "-" a plain file in place of a link; any other target is taken as it is.
// An expected "dev/x" names that file again.
void TestPortNames::deviceForPort_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<unsigned>("portnr");
    QTest::addColumn<QString>("expected");
    const QStringList two = {"/dev/ttyUSB0", "/dev/ttyACM0"};
    QTest::newRow("link wins over the count") << QStringList{"COM2>dev/a"} << two << 2u << "dev/a";
    QTest::newRow("relative link") << QStringList{"COM3>../dev/b"} << two << 3u << "dev/b";
    QTest::newRow("no link: first device") << QStringList{"COM2>dev/a"} << two << 1u << "/dev/ttyUSB0";
    QTest::newRow("no link: second device") << QStringList() << two << 2u << "/dev/ttyACM0";
    QTest::newRow("no link, too few devices") << QStringList() << two << 3u << "";
    QTest::newRow("no link, no devices") << QStringList() << QStringList() << 1u << "";
    QTest::newRow("dangling link opens nothing") << QStringList{"COM1>/nonexistent/ttyUSB7"} << two << 1u << "";
    QTest::newRow("plain file opens nothing") << QStringList{"COM1>-"} << two << 1u << "";
    QTest::newRow("COM10 is not COM1") << QStringList{"COM10>dev/a"} << two << 1u << "/dev/ttyUSB0";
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
    QVERIFY(base.mkpath("ports") && base.mkpath("dev"));
    for (const char *name : {"dev/a", "dev/b"}) {
        QFile file(base.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    for (const QString &entry : entries) {
        const QString link = base.filePath("ports/" + entry.section('>', 0, 0));
        const QString target = entry.section('>', 1);
        if (target == "-") {
            QFile plain(link);
            QVERIFY(plain.open(QIODevice::WriteOnly));
        } else {
            const bool relative = target.startsWith("..") || target.startsWith('/');
            QVERIFY(QFile::link(relative ? target : base.filePath(target), link));
        }
    }

    const QString device = DeviceForPort(portnr, base.filePath("ports"), devices);
    QCOMPARE(device, expected.startsWith("dev/") ? base.filePath(expected) : expected);
}

void TestPortNames::sortSerialDevices_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("by number, not by text")
        << QStringList{"/dev/ttyUSB10", "/dev/ttyUSB2", "/dev/ttyUSB0"}
        << QStringList{"/dev/ttyUSB0", "/dev/ttyUSB2", "/dev/ttyUSB10"};
    QTest::newRow("USB, then ACM, then on-board")
        << QStringList{"/dev/ttyS0", "/dev/ttyACM1", "/dev/ttyUSB3", "/dev/ttyS1", "/dev/ttyACM0"}
        << QStringList{"/dev/ttyUSB3", "/dev/ttyACM0", "/dev/ttyACM1", "/dev/ttyS0", "/dev/ttyS1"};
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
    const QString folder = PortLinkFolder();
    qputenv("XDG_RUNTIME_DIR", saved);
    QCOMPARE(folder, expected);
}

QTEST_GUILESS_MAIN(TestPortNames)
#include "tst_portnames.moc"
