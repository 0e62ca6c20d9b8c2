// The terminal whole, without a port: reads posted to it as the serial
// worker posts them.

#include "TestFrames.h"
#include "CommEvents.h"
#include "Terminal.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using TestFrames::Hex;

namespace {

QByteArray PositionReport()
{
    return TestFrames::Frame("DWXX", Hex("000000 00 000000 0C1E2D32 76051E02 181D0A05 0032 000A"));
}

// An intact one-letter Chinese message "x" from 123456, with its CRC flag.
QByteArray MessageReport()
{
    return TestFrames::Frame("TXXX", Hex("000000 40 01E240 0000 0008 78 00"));
}

// The records of a log, each stamp replaced by "STAMP".
QString Records(const QString &fileName)
{
    static const QRegularExpression stamp(QStringLiteral("\r\n\\(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\)"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return Gbk::ToUnicode(file.readAll()).replace(stamp, QStringLiteral("\r\n(STAMP)"));
}

} // namespace

class TestTerminal : public QObject {
    Q_OBJECT

private slots:
    void recordsOfOneRead();
};

// The reports of one read are written together when the read is done: every
// record is on disk once the terminal returns to the event loop, each
// quoting the rates of its own report, in the order of the reports.
void TestTerminal::recordsOfOneRead()
{
    QTemporaryDir dir;
    const QString oldDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    {
        CTerminal terminal;
        CTestCounters &counters = terminal.Session().Counters();
        terminal.Session().Inputs().serialNo = "SN3";
        for (int i = 0; i < 4; ++i)
            counters.CountPositioningRequest();
        counters.CountMessageSent();
        counters.CountMessageSent();
        const QByteArray read =
            PositionReport() + MessageReport() + PositionReport() + MessageReport() + PositionReport();
        QCoreApplication::postEvent(&terminal, new CCommRxEvent(1, read));
        QCoreApplication::processEvents();

        const QString position = QStringLiteral("\r\n(STAMP)T:12:30:45.50 经:118/5/30.2 纬:24/29/10.5 H:50米 h:10米");
        QCOMPARE(Records(QStringLiteral("SN3_定位结果.txt")),
                 position + QStringLiteral(" (成功率:25.00%)") + position + QStringLiteral(" (成功率:50.00%)")
                     + position + QStringLiteral(" (成功率:75.00%)"));
        QCOMPARE(Records(QStringLiteral("SN3_通信信息.txt")),
                 QStringLiteral("\r\n(STAMP)发信方[123456]:x (成功率:50.00%, 误码率:0.00%)"
                                "\r\n(STAMP)发信方[123456]:x (成功率:100.00%, 误码率:0.00%)"));
    }
    QDir::setCurrent(oldDir);
}

QTEST_MAIN(TestTerminal)
#include "tst_terminal.moc"
