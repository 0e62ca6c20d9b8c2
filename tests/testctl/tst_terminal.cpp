// The terminal whole: reads posted to it as the serial worker posts them,
// on a pseudo-terminal's line where the port itself matters.

#include "TestFrames.h"
#include "CommEvents.h"
#include "PtyPeer.h"
#include "Terminal.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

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

int RecordCount(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count("\r\n(")) : 0;
}

// A folder of its own for the logs, left when the test ends.
class LogFolder {
public:
    LogFolder() : m_oldDir(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~LogFolder() { QDir::setCurrent(m_oldDir); }
    bool IsValid() const { return m_dir.isValid() && QDir::currentPath() == QDir(m_dir.path()).canonicalPath(); }

private:
    QTemporaryDir m_dir;
    QString m_oldDir;
};

enum class RunEnd { Tick, Close, PortLost, TerminalGone };

} // namespace

Q_DECLARE_METATYPE(RunEnd)

namespace {

} // namespace

class TestTerminal : public QObject {
    Q_OBJECT

private slots:
    void recordsOfOneTick();
    void recordsReachTheDisk_data();
    void recordsReachTheDisk();
    void aReadsReportsShareItsTime();
    void everyUnwrittenFileOnce();
};

// The reports of several reads are written together at the next tick, each
// record quoting the rates of its own report, in the order of the reports.
void TestTerminal::recordsOfOneTick()
{
    LogFolder folder;
    QVERIFY(folder.IsValid());
    {
        CTerminal terminal;
        CTestCounters &counters = terminal.Session().Counters();
        terminal.Session().Inputs().serialNo = "SN3";
        for (int i = 0; i < 4; ++i)
            counters.CountPositioningRequest();
        counters.CountMessageSent();
        counters.CountMessageSent();
        QCoreApplication::postEvent(&terminal, new CCommRxEvent(1, PositionReport() + MessageReport()));
        QCoreApplication::postEvent(&terminal, new CCommRxEvent(1, PositionReport() + MessageReport()));
        QCoreApplication::postEvent(&terminal, new CCommRxEvent(1, PositionReport()));
        QCoreApplication::processEvents();
        QVERIFY(!QFile::exists(QStringLiteral("SN3_定位结果.txt")));

        const QString position = QStringLiteral("\r\n(STAMP)T:12:30:45.50 经:118/5/30.2 纬:24/29/10.5 H:50米 h:10米");
        QTRY_COMPARE_WITH_TIMEOUT(Records(QStringLiteral("SN3_定位结果.txt")),
                 position + QStringLiteral(" (成功率:25.00%)") + position + QStringLiteral(" (成功率:50.00%)")
                     + position + QStringLiteral(" (成功率:75.00%)"), 1000);
        QCOMPARE(Records(QStringLiteral("SN3_通信信息.txt")),
                 QStringLiteral("\r\n(STAMP)发信方[123456]:x (成功率:50.00%, 误码率:0.00%)"
                                "\r\n(STAMP)发信方[123456]:x (成功率:100.00%, 误码率:0.00%)"));
    }
}

void TestTerminal::recordsReachTheDisk_data()
{
    QTest::addColumn<RunEnd>("end");
    QTest::newRow("a tenth of a second later") << RunEnd::Tick;
    QTest::newRow("the port closed at once") << RunEnd::Close;
    QTest::newRow("the device gone at once") << RunEnd::PortLost;
    QTest::newRow("the terminal gone at once") << RunEnd::TerminalGone;
}

// A flood's records are never lost whichever way the line ends right after
// it, and never wait more than a tick.
void TestTerminal::recordsReachTheDisk()
{
    QFETCH(RunEnd, end);
    constexpr int kReports = 500;
    LogFolder folder;
    QVERIFY(folder.IsValid());
    PtyPeer line;
    QVERIFY(line.IsOpen());
    auto terminal = std::make_unique<CTerminal>();
    terminal->Session().Inputs().serialNo = "SN5";
    QString failure;
    QVERIFY2(terminal->Open({0, line.SlavePath(), 115200}, &failure), qPrintable(failure));
    QSignalSpy lost(terminal.get(), &CTerminal::portLost);

    for (int i = 0; i < kReports / 5; ++i)
        terminal->Receive(PositionReport().repeated(5));
    QCOMPARE(terminal->Session().Counters().PosSuccesses(), std::int64_t(kReports));
    const QString log = QStringLiteral("SN5_定位结果.txt");
    switch (end) {
    case RunEnd::Tick:
        QTRY_COMPARE_WITH_TIMEOUT(RecordCount(log), kReports, 1000);
        return;
    case RunEnd::Close:
        terminal->Close();
        break;
    case RunEnd::PortLost:
        line.Close();
        QVERIFY(lost.wait(5000));
        break;
    case RunEnd::TerminalGone:
        terminal.reset();
        break;
    }
    QCOMPARE(RecordCount(log), kReports);
}

// The reports of one read are journalled at the read's time, the damaged
// frame among them too; the next read reads the clocks again.
void TestTerminal::aReadsReportsShareItsTime()
{
    LogFolder folder;
    QVERIFY(folder.IsValid());
    qint64 nowMs = 0;   // each read of the monotonic clock is 5 ms later
    const QDateTime epoch(QDate(2026, 12, 16), QTime(4, 15), Qt::OffsetFromUTC, 8 * 3600);
    CTerminal terminal(EvidenceClock{[&] { return nowMs += 5; }, [&] { return epoch.addMSecs(nowMs); }});
    terminal.Session().Inputs().serialNo = "SN8";
    QByteArray damaged = PositionReport();
    damaged[damaged.size() - 1] = char(damaged.back() ^ 1);
    terminal.Receive(PositionReport() + damaged + MessageReport() + PositionReport());
    terminal.Receive(PositionReport() + MessageReport());
    QVERIFY(terminal.Finish().isEmpty());

    QFile journal(terminal.Evidence().Journal().FileName());
    QVERIFY(journal.open(QIODevice::ReadOnly));
    QStringList times;   // local_time and run_ms of each line
    for (const QByteArray &line : journal.readAll().split('\n').mid(1)) {
        const QList<QByteArray> cells = line.split(',');
        if (cells.size() > 2)
            times << QString::fromLatin1(cells[0] + ' ' + cells[1]);
    }
    const QString first = QStringLiteral("2026-12-16T04:15:00.000+08:00 0");
    const QString second = QStringLiteral("2026-12-16T04:15:00.005+08:00 5");
    QCOMPARE(times, QStringList({first, first, first, first, second, second}));
}

// The notice line shows one failure at a time, so the message log's went
// unseen behind the position log's; the terminal names both, each once with
// its first error, however many records missed it.
void TestTerminal::everyUnwrittenFileOnce()
{
    LogFolder folder;
    QVERIFY(folder.IsValid());
    QVERIFY(QDir().mkdir(QStringLiteral("SN4_定位结果.txt")) && QDir().mkdir(QStringLiteral("SN4_通信信息.txt")));
    CTerminal terminal;
    terminal.Session().Inputs().serialNo = "SN4";
    for (int i = 0; i < 2; ++i)
        terminal.Receive(PositionReport() + MessageReport());
    QCOMPARE(terminal.Finish(), QString());   // the journal went
    const QString isFolder = QString::fromLocal8Bit(std::strerror(EISDIR));
    const QList<UnwrittenFile> expected = {{QStringLiteral("SN4_定位结果.txt"), isFolder},
                                           {QStringLiteral("SN4_通信信息.txt"), isFolder}};
    QCOMPARE(terminal.UnwrittenFiles(), expected);
    QVERIFY(QString::fromUtf8(terminal.Session().Notice().Text()).contains(QStringLiteral("SN4_定位结果.txt")));
}

QTEST_MAIN(TestTerminal)
#include "tst_terminal.moc"
