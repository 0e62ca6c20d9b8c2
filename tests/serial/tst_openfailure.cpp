// What the port panel's box says when COMn cannot be opened.

#include "OpenFailure.h"

#include <QTest>
#include <cerrno>

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row, so a new
// case needs only a new row.
class TestOpenFailure : public QObject {
    Q_OBJECT

private slots:
    void classifyOpenError_data();
    void classifyOpenError();
    void portUnavailableText_data();
    void portUnavailableText();
};

void TestOpenFailure::classifyOpenError_data()
{
    // PermissionError appears with three different kinds below, so the error code alone cannot
    // decide: the text has to tell a refusal from a busy device.
    QTest::addColumn<QSerialPort::SerialPortError>("error");
    QTest::addColumn<QString>("text");
    QTest::addColumn<SerialOpenFailure::Kind>("kind");
    // qt_error_string yields the system's own message for an errno value, so these rows follow the
    // wording of the machine they run on.
    QTest::newRow("no such device") << QSerialPort::DeviceNotFoundError << qt_error_string(ENOENT)
                                    << SerialOpenFailure::NoDevice;
    QTest::newRow("permission denied") << QSerialPort::PermissionError << qt_error_string(EACCES)
                                       << SerialOpenFailure::Refused;
    QTest::newRow("not permitted") << QSerialPort::PermissionError << qt_error_string(EPERM)
                                   << SerialOpenFailure::Refused;
    QTest::newRow("busy") << QSerialPort::PermissionError << qt_error_string(EBUSY) << SerialOpenFailure::InUse;
    // These texts are literals because no errno stands behind them. This one and the next share
    // the code and the opening words "Permission error while", yet one means InUse and the other
    // Other.
    QTest::newRow("locked by another program")
        << QSerialPort::PermissionError << QStringLiteral("Permission error while locking the device")
        << SerialOpenFailure::InUse;
    QTest::newRow("lock folder not writable")
        << QSerialPort::PermissionError << QStringLiteral("Permission error while creating lock file")
        << SerialOpenFailure::Other;
    QTest::newRow("not a terminal") << QSerialPort::UnsupportedOperationError << qt_error_string(ENOTTY)
                                    << SerialOpenFailure::Other;
}

void TestOpenFailure::classifyOpenError()
{
    QFETCH(QSerialPort::SerialPortError, error);
    QFETCH(QString, text);
    QFETCH(SerialOpenFailure::Kind, kind);
    QCOMPARE(ClassifyOpenError(error, text), kind);
}

void TestOpenFailure::portUnavailableText_data()
{
    QTest::addColumn<unsigned>("portnr");
    QTest::addColumn<SerialOpenFailure>("failure");
    QTest::addColumn<QString>("expected");
    // A default-constructed failure must give the bare first line, with no separator or empty
    // reason after it.
    QTest::newRow("no device")
        << 3u << SerialOpenFailure{} << "COM3 Unavailable";
    // Path and reason are filled in here but must not show: NoDevice reads the same as no failure
    // at all.
    QTest::newRow("vanished before opening")
        << 3u << SerialOpenFailure{SerialOpenFailure::NoDevice, "/dev/ttyUSB0", "No such file or directory"}
        << "COM3 Unavailable";
    // Refused and InUse add a sentence of advice after the reason; Other, in the last row, stops
    // at the reason.
    QTest::newRow("permission denied")
        << 3u << SerialOpenFailure{SerialOpenFailure::Refused, "/dev/ttyUSB0", "Permission denied"}
        << "COM3 Unavailable\n/dev/ttyUSB0：Permission denied。请把当前用户加入dialout组"
           "（sudo adduser $USER dialout），然后重新登录。";
    QTest::newRow("in use")
        << 12u << SerialOpenFailure{SerialOpenFailure::InUse, "/dev/ttyACM1", "Device or resource busy"}
        << "COM12 Unavailable\n/dev/ttyACM1：Device or resource busy。该串口正被其他程序占用。";
    QTest::newRow("other")
        << 20u << SerialOpenFailure{SerialOpenFailure::Other, "/dev/null", "Inappropriate ioctl for device"}
        << "COM20 Unavailable\n/dev/null：Inappropriate ioctl for device";
}

void TestOpenFailure::portUnavailableText()
{
    QFETCH(unsigned, portnr);
    QFETCH(SerialOpenFailure, failure);
    QFETCH(QString, expected);
    QCOMPARE(PortUnavailableText(portnr, failure), expected);
}

// Runs without a GUI application, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestOpenFailure)
#include "tst_openfailure.moc"
