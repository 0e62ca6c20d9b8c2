// The journal of a scripted run with clocks the test moves: its bytes line
// by line, its reading by Python's csv module, the bounds on its files and
// a file that cannot be written.

#include "../protocol/TestFrames.h"
#include "FakeTestTimers.h"
#include "TerminalSession.h"
#include "TestEvidence.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using TestFrames::GbkText;
using TestFrames::Hex;

namespace {

const std::uint32_t kOwnAddress = 173041;   // 0x02A3F1
const QDateTime kRunStart(QDate(2026, 12, 16), QTime(4, 15), Qt::OffsetFromUTC, 8 * 3600);

QByteArray U24(std::uint32_t value)
{
    return QByteArray(1, char(value >> 16)) + char(value >> 8) + char(value);
}

QByteArray CardReport()
{
    return TestFrames::Frame("ICXX", U24(kOwnAddress) + QByteArray(5, '\0') + Hex("003C"));
}

QByteArray Feedback(const QByteArray &content)
{
    return TestFrames::Frame("FKXX", U24(kOwnAddress) + content);
}

QByteArray PositionReport()
{
    return TestFrames::Frame("DWXX", U24(kOwnAddress) + Hex("00 000000 0C1E2D32 76051E02 181D0A05 0032 000A"));
}

// "ABC" in mixed form from ourselves, intact or not.
QByteArray MessageReport(int crcFlag)
{
    return TestFrames::Frame("TXXX", U24(kOwnAddress) + char(0x60) + U24(kOwnAddress) + Hex("0000 0020 A4414243")
                                         + char(crcFlag));
}

QByteArray FileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A session whose frames go nowhere, watched with clocks that the test sets.
struct Run {
    Run()
        : session(timers, [this](const unsigned char *, int) -> std::uint64_t { return nextId++; }),
          evidence(session, {[this] { return nowMs; }, [this] { return kRunStart.addMSecs(nowMs - 5000); }})
    {
        nowMs = 5000;
        session.Inputs().serialNo = "SN7";
        session.SetPortOpen(true);
    }
    void Feed(qint64 atMs, const QByteArray &bytes)
    {
        nowMs = 5000 + atMs;
        for (char b : bytes)
            session.PushByte(std::uint8_t(b));
    }
    void At(qint64 atMs) { nowMs = 5000 + atMs; }

    CFakeTestTimers timers;
    std::uint64_t nextId = 1;
    qint64 nowMs = 0;
    CTerminalSession session;
    CTestEvidence evidence;
};

void PlayScript(Run &run)
{
    run.Feed(0, CardReport());
    run.At(100);
    run.session.SendPositioningRequest();
    run.Feed(180, Feedback(Hex("00") + "DWSQ"));
    run.Feed(950, PositionReport());
    run.At(1000);
    run.session.Inputs().msgType = GbkText(u"汉字");
    run.session.Inputs().msgText = COperatorText::FromUnicode(QStringLiteral("测,\"试\""));
    run.session.SendMessageRequest();
    run.Feed(1040, Feedback(Hex("00") + "TXSQ"));
    run.Feed(1500, MessageReport(1));
    run.At(2000);
    run.session.SendPositioningRequest();
    run.Feed(2010, Feedback(Hex("00") + "DWSQ"));
    run.At(3000);
    run.session.SendPositioningRequest();
    run.Feed(3010, Feedback(Hex("07 00000000")));
    run.At(3500);
    run.evidence.OnPortLost();
    run.evidence.Journal().Flush();
}

} // namespace

class TestJournal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(".*")); }
    void init();
    void cleanup();
    void scriptedRunLines();
    void csvModuleReadsIt();
    void journalOffStillTimesAndCharts();
    void bigFilesContinueAndOldOnesGo();
    void writeFailureToldOnce();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
};

void TestJournal::init()
{
    m_previousDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestJournal::cleanup()
{
    QDir::setCurrent(m_previousDir);
    m_dir.reset();
}

void TestJournal::scriptedRunLines()
{
    {
        Run run;
        PlayScript(run);
    }
    const QByteArray expected = QByteArray()
        + "local_time,run_ms,direction,instruction,user_address,shown,outcome,response_ms,frame_hex\r\n"
        + "2026-12-16T04:15:00.000+08:00,0,received,ICXX,173041,173041 60,ok,,"
          "24 49 43 58 58 00 12 02 A3 F1 00 00 00 00 00 00 3C 50\r\n"
        + "2026-12-16T04:15:00.100+08:00,100,sent,DWSQ,173041,,ok,,"
          "24 44 57 53 51 00 16 02 A3 F1 04 00 00 00 00 00 00 00 00 00 00 77\r\n"
        + "2026-12-16T04:15:00.180+08:00,180,received,FKXX,173041,第1次定位申请成功,ok,80,"
          "24 46 4B 58 58 00 10 02 A3 F1 00 44 57 53 51 78\r\n"
        + "2026-12-16T04:15:00.950+08:00,950,received,DWXX,173041,T:12:30:45.50 经:118/5/30.2 纬:24/29/10.5 H:50米 h:10米,ok,850,"
          "24 44 57 58 58 00 1F 02 A3 F1 00 00 00 00 0C 1E 2D 32 76 05 1E 02 18 1D 0A 05 00 32 00 0A 28\r\n"
        + "2026-12-16T04:15:01.000+08:00,1000,sent,TXSQ,173041,\"测,\"\"试\"\"\",ok,,"
          "24 54 58 53 51 00 19 02 A3 F1 44 02 A3 F1 00 38 00 B2 E2 2C 22 CA D4 22 2D\r\n"
        + "2026-12-16T04:15:01.040+08:00,1040,received,FKXX,173041,第1次通信申请成功,ok,40,"
          "24 46 4B 58 58 00 10 02 A3 F1 00 54 58 53 51 67\r\n"
        + "2026-12-16T04:15:01.500+08:00,1500,received,TXXX,173041,ABC,CRC error,500,"
          "24 54 58 58 58 00 18 02 A3 F1 60 02 A3 F1 00 00 00 20 A4 41 42 43 01 95\r\n"
        + "2026-12-16T04:15:02.000+08:00,2000,sent,DWSQ,173041,,ok,,"
          "24 44 57 53 51 00 16 02 A3 F1 04 00 00 00 00 00 00 00 00 00 00 77\r\n"
        + "2026-12-16T04:15:02.010+08:00,2010,received,FKXX,173041,第2次定位申请成功,ok,10,"
          "24 46 4B 58 58 00 10 02 A3 F1 00 44 57 53 51 78\r\n"
        + "2026-12-16T04:15:03.000+08:00,3000,event,DWSQ,,no DWXX before the next request,no fix,,\r\n"
        + "2026-12-16T04:15:03.000+08:00,3000,sent,DWSQ,173041,,ok,,"
          "24 44 57 53 51 00 16 02 A3 F1 04 00 00 00 00 00 00 00 00 00 00 77\r\n"
        + "2026-12-16T04:15:03.010+08:00,3010,received,FKXX,173041,1,suppressed,10,"
          "24 46 4B 58 58 00 10 02 A3 F1 07 00 00 00 00 6E\r\n"
        + "2026-12-16T04:15:03.500+08:00,3500,event,,,,port lost,,\r\n";
    const QByteArray actual = FileBytes("SN7_journal_20261216-041500.csv");
    const QList<QByteArray> actualLines = actual.split('\n');
    const QList<QByteArray> expectedLines = expected.split('\n');
    for (int i = 0; i < std::min(actualLines.size(), expectedLines.size()); ++i)
        QCOMPARE(QString::fromUtf8(actualLines[i]), QString::fromUtf8(expectedLines[i]));
    QCOMPARE(actual, expected);
}

void TestJournal::csvModuleReadsIt()
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        QSKIP("no python3 here");
    {
        Run run;
        PlayScript(run);
    }
    const char *script =
        "import csv, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
        "    rows = list(csv.DictReader(f))\n"
        "print(len(rows), rows[4]['shown'], rows[3]['response_ms'], rows[5]['frame_hex'].split()[-1])\n";
    QProcess process;
    process.start(python, {"-c", script, "SN7_journal_20261216-041500.csv"});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), QStringLiteral("13 测,\"试\" 850 67"));
}

void TestJournal::journalOffStillTimesAndCharts()
{
    Run run;
    run.evidence.SetJournalOn(false);
    PlayScript(run);
    QCOMPARE(QDir::current().entryList({"*.csv"}), QStringList());
    QCOMPARE(run.evidence.ResponseTimes().Figures(ResponseKind::PosFeedback).count, 3);
    const std::vector<ChartPoint> fix = run.evidence.Charts().response[int(ResponseKind::PosFix)].Points();
    QCOMPARE(fix.size(), std::size_t(1));
    QCOMPARE(fix[0].ms, 0);
    QCOMPARE(fix[0].mean, 850.0);
    const CHistogram &distribution = run.evidence.Charts().distribution[int(ResponseKind::PosFix)];
    QCOMPARE(distribution.Total(), 1);
    QCOMPARE(distribution.MaxMs(), 850);
}

// A file ends before it passes its size, and a serial number keeps its
// newest few files; another serial number's files stay.
void TestJournal::bigFilesContinueAndOldOnesGo()
{
    for (const char *name : {"SN7_journal_20200101-000000.csv", "SN7_journal_20200102-000000.csv",
                             "SN77_journal_20200101-000000.csv", "SN7_定位结果.txt"})
        QVERIFY(QFile(QString::fromUtf8(name)).open(QIODevice::WriteOnly));
    {
        Run run;
        run.evidence.Journal().SetLimits(600, 3);
        PlayScript(run);
    }
    const QStringList files = QDir::current().entryList({"SN7_journal_*.csv"}, QDir::Files, QDir::Name);
    QCOMPARE(files, QStringList({"SN7_journal_20261216-041500_part002.csv", "SN7_journal_20261216-041500_part003.csv",
                                 "SN7_journal_20261216-041500_part004.csv"}));
    QVERIFY(QFile::exists("SN77_journal_20200101-000000.csv"));
    for (const QString &file : files) {
        const QByteArray bytes = FileBytes(file);
        QVERIFY2(bytes.size() <= 600, qPrintable(file));
        QVERIFY(bytes.startsWith("local_time,"));
    }
}

void TestJournal::writeFailureToldOnce()
{
    QVERIFY(QDir::current().mkdir("SN7_journal_20261216-041500.csv"));
    Run run;
    PlayScript(run);
    const std::uint64_t shownChange = run.session.Notice().Change();
    QVERIFY(QString::fromUtf8(run.session.Notice().Text()).startsWith(QStringLiteral("收发日志未能写入文件“SN7_journal_")));
    run.Feed(4000, CardReport());
    run.evidence.Journal().Flush();
    QCOMPARE(run.session.Notice().Change(), shownChange);
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
