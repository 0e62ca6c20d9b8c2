// Finding a lost port's device again among the devices present: a USB
// adapter by its ids and serial number wherever it comes back, one without
// a serial number only in the USB socket it left, anything else by its path.

#include "PortIdentity.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(SerialDeviceFacts)

namespace {

SerialDeviceFacts Usb(const char *location, quint16 vendor, quint16 product, const char *serial, const char *usbPath)
{
    SerialDeviceFacts facts;
    facts.systemLocation = QString::fromLatin1(location);
    facts.hasIds = true;
    facts.vendorId = vendor;
    facts.productId = product;
    facts.serialNumber = QString::fromLatin1(serial);
    facts.usbPath = QString::fromLatin1(usbPath);
    return facts;
}

SerialDeviceFacts OnBoard(const char *location)
{
    SerialDeviceFacts facts;
    facts.systemLocation = QString::fromLatin1(location);
    return facts;
}

// Two adapters of one model (an FTDI FT232R) and one of another (a CH340).
const SerialDeviceFacts kFtdiA = Usb("/dev/ttyUSB0", 0x0403, 0x6001, "A10K3XQ1", "1-1.2:1.0");
const SerialDeviceFacts kCh340 = Usb("/dev/ttyUSB1", 0x1a86, 0x7523, "", "1-1.3:1.0");
const SerialDeviceFacts kTtyS0 = OnBoard("/dev/ttyS0");

} // namespace

class TestPortIdentity : public QObject {
    Q_OBJECT

private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void matchReturnedDevice_data();
    void matchReturnedDevice();
    void linkReturns();
};

using Devices = QList<SerialDeviceFacts>;

// `opened` is the device as it was when the port was opened, among
// `before`; `after` is what is present when the watcher looks.
void TestPortIdentity::matchReturnedDevice_data()
{
    QTest::addColumn<SerialDeviceFacts>("opened");
    QTest::addColumn<Devices>("before");
    QTest::addColumn<Devices>("after");
    QTest::addColumn<QString>("expected");

    QTest::newRow("still away") << kFtdiA << Devices{kFtdiA, kCh340} << Devices{kCh340} << "";
    QTest::newRow("back under its own name")
        << kFtdiA << Devices{kFtdiA} << Devices{kFtdiA} << "/dev/ttyUSB0";
    QTest::newRow("back under another name, in another socket")
        << kFtdiA << Devices{kFtdiA}
        << Devices{Usb("/dev/ttyUSB0", 0x1a86, 0x7523, "", "1-1.3:1.0"), Usb("/dev/ttyUSB1", 0x0403, 0x6001, "A10K3XQ1", "2-4:1.0")}
        << "/dev/ttyUSB1";
    QTest::newRow("same model, another serial number, is not taken")
        << kFtdiA << Devices{kFtdiA}
        << Devices{Usb("/dev/ttyUSB0", 0x0403, 0x6001, "A10K9ZZ7", "1-1.2:1.0")} << "";
    QTest::newRow("same serial number, another product, is not taken")
        << kFtdiA << Devices{kFtdiA}
        << Devices{Usb("/dev/ttyUSB0", 0x0403, 0x6015, "A10K3XQ1", "1-1.2:1.0")} << "";
    QTest::newRow("no serial number: back in its socket under another name")
        << kCh340 << Devices{kFtdiA, kCh340}
        << Devices{Usb("/dev/ttyUSB2", 0x1a86, 0x7523, "", "1-1.3:1.0")} << "/dev/ttyUSB2";
    QTest::newRow("no serial number: a twin in another socket is not taken")
        << kCh340 << Devices{kCh340}
        << Devices{Usb("/dev/ttyUSB0", 0x1a86, 0x7523, "", "1-1.4:1.0")} << "";
    QTest::newRow("on-board port by its path") << kTtyS0 << Devices{kTtyS0} << Devices{kFtdiA, kTtyS0} << "/dev/ttyS0";
    QTest::newRow("on-board port is not a USB device in its place")
        << kTtyS0 << Devices{kTtyS0} << Devices{Usb("/dev/ttyS0", 0x0403, 0x6001, "X", "1-1:1.0")} << "";
    QTest::newRow("nothing present") << kFtdiA << Devices{kFtdiA} << Devices{} << "";
}

void TestPortIdentity::matchReturnedDevice()
{
    QFETCH(SerialDeviceFacts, opened);
    QFETCH(Devices, before);
    QFETCH(Devices, after);
    QFETCH(QString, expected);

    const CPortIdentity identity = IdentifyPort(3, opened.systemLocation, QString(), before);
    QCOMPARE(identity.isUsb, opened.hasIds);
    QCOMPARE(MatchReturnedDevice(identity, after), expected);
}

// A link is known by its name: it is back when COMn leads to a character
// device again, whatever that is now; missing, it is away, however many
// other serial devices there are.
void TestPortIdentity::linkReturns()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QDir base(runtime.path());
    QVERIFY(base.mkpath("corvane/ports"));
    QFile::setPermissions(base.filePath("corvane"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(base.filePath("corvane/ports"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString link = base.filePath("corvane/ports/COM2");

    QVERIFY(QFile::link("/dev/null", link));
    const CPortIdentity identity = IdentifyOpenPort(2, QStringLiteral("/dev/null"));
    QCOMPARE(identity.linkName, QStringLiteral("COM2"));
    QVERIFY(!identity.isUsb);

    QVERIFY(QFile::remove(link));
    QCOMPARE(ReturnedDevice(identity), QString());
    QVERIFY(QFile::link("/nonexistent/pts/9", link));
    QCOMPARE(ReturnedDevice(identity), QString());   // dangling: not back yet
    QVERIFY(QFile::remove(link));
    QVERIFY(QFile::link("/dev/zero", link));
    QCOMPARE(ReturnedDevice(identity), QStringLiteral("/dev/zero"));
    qunsetenv("XDG_RUNTIME_DIR");
}

QTEST_GUILESS_MAIN(TestPortIdentity)
#include "tst_portidentity.moc"
