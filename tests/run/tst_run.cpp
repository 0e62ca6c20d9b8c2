// corvane-run as a user runs it: a child process with no display, against
// corvane-sim on a pseudo-terminal published in a private port-link folder;
// its exit status, summary and result logs held against the simulator's
// own counts.

#include "Gbk.h"
#include "PtyPeer.h"
#include "ReportCells.h"
#include "RunFiles.h"
#include "RunProcess.h"
#include "SimProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The logs are compared as raw bytes, so an expected text is turned into GBK here instead of the
// file being decoded. A wrong encoding in the file therefore fails the comparison.
QByteArray GbkBytes(const char *utf8)
{
    return Gbk::FromUnicode(U(utf8));
}

// A name that is missing gives an empty object, whose "count" reads as 0 through toInt(). A figure
// that was never timed then fails the comparison with a count above 0 instead of stopping the
// test.
QJsonObject Times(const QJsonObject &summary, const char *name)
{
    return summary.value(QLatin1String("response_times")).toObject().value(QLatin1String(name)).toObject();
}

// Gives bare file names, so a caller that opens one joins it to the folder again. With no match
// the list is empty, which is what the test of --no-journal looks for.
QStringList Journals(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*_journal_*.csv")}, QDir::Files);
}

// When the journal says each request of an instruction was sent, in ms.
QList<qint64> SentAtMs(const QString &journalPath, const QByteArray &instruction)
{
    // Picks the send times out of the journal by column: field 1 is the time, field 2 must be
    // "sent" and field 3 the instruction. The times keep the order of the lines, so neighbours can
    // be subtracted to get the gap between two requests.
    QList<qint64> sent;
    for (const QByteArray &line : FileBytes(journalPath).split('\n')) {
        const QByteArrayList fields = line.split(',');
        // The size is tested before any field is indexed. The empty piece that split() leaves
        // after a final newline has one field and is passed over here.
        if (fields.size() > 3 && fields[2] == "sent" && fields[3] == instruction)
            sent << fields[1].toLongLong();
    }
    return sent;
}

// Hidden and System are in the filter so that dot files and FIFOs are listed as well; a stray file
// of either kind would otherwise go unseen. Sorting by name lets a listing made before a run be
// compared directly with one made after it.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Qt's own warnings, or the window's three-line box text for a port error.
bool HasToolkitWarnings(const QString &err)
{
    // MultilineOption makes the caret match at the start of every line, so a warning is found
    // anywhere in the text, while the same words in the middle of a line do not count.
    static const QRegularExpression warning(QStringLiteral(R"(^(Q[A-Za-z]*::|QObject|WARNING:|Port: ))"),
                                            QRegularExpression::MultilineOption);
    return err.contains(warning);
}

// A folder on a small tmpfs filled to the last block: files can still be
// made there, but no byte goes into them. Mounting needs root; elsewhere
// the folder is not made.
class FullFolder {
public:
    // Mounts the small file system over the path and then uses up its space with one file. When
    // the mount is refused the constructor returns early with m_bMounted still false, and callers
    // must ask IsFull() before they rely on the folder.
    explicit FullFolder(const QString &path) : m_path(path)
    {
        QDir().mkpath(path);
        if (::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, "size=64k") != 0)
            return;
        m_bMounted = true;
        const int fd =
            ::open(QFile::encodeName(path + QStringLiteral("/filler")).constData(), O_WRONLY | O_CREAT, 0644);
        const QByteArray block(4096, '\0');
        // Writes until the device takes no more. The 64 KiB hold at most 16 blocks of 4096 bytes,
        // so the loop is short, and the write that fails for lack of space ends it.
        while (::write(fd, block.constData(), std::size_t(block.size())) > 0) {
        }
        ::close(fd);
    }
    ~FullFolder()
    {
        // Only a mount made here is undone. MNT_DETACH takes the folder out of the tree even if
        // something still has a file open in it, so that the temporary folder around it can be
        // removed afterwards.
        if (m_bMounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    bool IsFull() const { return m_bMounted; }
    QString Path() const { return m_path; }

private:
    QString m_path;
    bool m_bMounted = false;
};

// Where the run's result logs and journal cannot be written: a full device
// as root (a read-only mode does not stop root), a folder without write
// permission otherwise.
bool MakeUnwritable(const QString &path, std::unique_ptr<FullFolder> *full)
{
    // For root the caller's pointer takes over the mounted folder and has to be kept until the run
    // is over, since its destructor unmounts it. Otherwise mode 0555 lets the folder be listed and
    // entered but no file be created in it, and the pointer stays empty.
    if (::geteuid() == 0) {
        *full = std::make_unique<FullFolder>(path);
        return (*full)->IsFull();
    }
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), 0555) == 0;
}

// Where the run is made to write.
enum class Folder {
    Plain,        // the test's own folder
    Unwritable,   // the run's folder takes no byte
    FullReport,   // the report goes to a full device
    FullJunit,    // the JUnit file does; the report is written beside the run
};

} // namespace

// Test data columns are stored as QVariant, so the enumeration has to be known to the meta-type
// system before addColumn and QFETCH can use it. The macro has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Folder)

class TstRun : public QObject {
    Q_OBJECT

private slots:
    // The pattern matches any text, so it covers whatever warning the test process itself logs.
    // What the child process prints is another matter: that is checked with HasToolkitWarnings()
    // on its standard error.
    void initTestCase() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void init();
    void cleanup();
    void mixedRunPassesWithTheSimulatorsCounts();
    void summaryThatCannotBeWrittenFails();
    void faultRateFailsTheCriterion();
    void slowAnswersFailTheResponseTime();
    void reportFiguresEqualTheSimulatorsCounts();
    void noTerminalBehindThePort();
    void badUsage_data();
    void badUsage();
    void everyPeriodWhateverTheServiceFrequency_data();
    void everyPeriodWhateverTheServiceFrequency();
    void endings_data();
    void endings();
    void returningPortLetsTheRunGoOn();
    void cardCheckIsAskedAgain();
    void junitReadByAJunitParser();
    void everyUnwrittenFileIsNamed_data();
    void everyUnwrittenFileIsNamed();

private:
    // Both objects live for one test function or one data row: init() makes them and cleanup()
    // deletes them.
    PortLinkSandbox *m_pSandbox = nullptr;
    QTemporaryDir *m_pFolder = nullptr;
};

// Qt Test calls this before every test function and again before every data row, so the files one
// row leaves, such as the UW logs, cannot meet those of the next row, which uses the same names.
void TstRun::init()
{
    m_pSandbox = new PortLinkSandbox;
    m_pFolder = new QTemporaryDir;
}

// Deletes in the reverse order of init(). The locals of the test function are gone by now, among
// them any FullFolder, so nothing is mounted inside the temporary folder when it is removed.
void TstRun::cleanup()
{
    delete m_pFolder;
    delete m_pSandbox;
}

// Three requests at the service frequency plus one second; every answer is
// counted, and each log holds one record per report the simulator sent.
void TstRun::mixedRunPassesWithTheSimulatorsCounts()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--service-freq", "1", "--address", "4242"}), qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    // No --period is given, so the run has to work it out from the terminal: a service frequency
    // of 1 s plus one second gives the 2 s expected below.
    run.Start({"--port", "COM1", "--test", "mixed", "--count", "3", "--serial-no", "T7",
               "--min-success-rate", "100", "--max-response-ms", "5000", "--json"});
    QVERIFY(run.Finish());
    QVERIFY2(run.ExitCode() == 0, qPrintable(run.Out() + run.Err()));
    const QJsonObject summary = run.Json();
    QCOMPARE(summary.value(QLatin1String("local_address")).toString(), QStringLiteral("4242"));
    QCOMPARE(summary.value(QLatin1String("period_s")).toInt(), 2);
    QCOMPARE(summary.value(QLatin1String("ended_by")).toString(), QStringLiteral("count"));

    // The simulator is stopped only after the run has exited, so that its counts cover the whole
    // exchange. Stopping it earlier would take the terminal away from a run still in progress.
    const QJsonObject counts = sim.Stop();
    // A single card check shows that the first try was answered; each further try would add one to
    // this count.
    QCOMPARE(Count(counts, "requests", "ICJC"), 1);
    QCOMPARE(Field(summary, "positioning", "requests"), Count(counts, "requests", "DWSQ"));
    QCOMPARE(Field(summary, "positioning", "successes"), Count(counts, "reports", "DWXX"));
    QCOMPARE(Field(summary, "messages", "sent"), Count(counts, "requests", "TXSQ"));
    QCOMPARE(Field(summary, "messages", "received"), Count(counts, "messages", "intact"));
    // The comparisons above would also hold if both sides were 0. These fixed figures rule that
    // out: three mixed requests are two for a position and one message.
    QCOMPARE(Field(summary, "positioning", "requests"), 2);
    QCOMPARE(Field(summary, "messages", "sent"), 1);
    // Every answer is timed, and each timed answer holds the criterion.
    QCOMPARE(Times(summary, "positioning_feedback").value(QLatin1String("count")).toInt(), 2);
    QCOMPARE(Times(summary, "positioning_position").value(QLatin1String("count")).toInt(),
             Count(counts, "reports", "DWXX"));
    QCOMPARE(Times(summary, "messages_feedback").value(QLatin1String("count")).toInt(), 1);
    QCOMPARE(Times(summary, "messages_return").value(QLatin1String("count")).toInt(),
             Count(counts, "messages", "intact"));
    const QJsonArray criteria = summary.value(QLatin1String("criteria")).toArray();
    // In a mixed run the two options come out as six criteria. The size is checked before the loop
    // because a loop over an empty array would pass without testing anything.
    QCOMPARE(criteria.size(), 6);
    for (const QJsonValue &criterion : criteria)
        QVERIFY2(criterion.toObject().value(QLatin1String("held")).toBool(), qPrintable(run.Out()));
    QCOMPARE(Journals(m_pFolder->path()).size(), 1);
    QVERIFY(Journals(m_pFolder->path()).first().startsWith(QLatin1String("T7_journal_")));

    const QByteArray positions = FileBytes(m_pFolder->filePath(U("T7_定位结果.txt")));
    const QByteArray messages = FileBytes(m_pFolder->filePath(U("T7_通信信息.txt")));
    QCOMPARE(Records(positions), Count(counts, "reports", "DWXX"));
    QCOMPARE(Records(messages), Count(counts, "reports", "TXXX"));
    // The rate has to be the last thing in the file, with nothing after it, not even a newline.
    // Two positions for two requests give the 100.00%.
    QVERIFY(positions.endsWith(GbkBytes(" (成功率:100.00%)")));
    QVERIFY(messages.contains(GbkBytes("发信方[4242]:")));
    QVERIFY(messages.endsWith(GbkBytes(" (成功率:100.00%, 误码率:0.00%)")));
}

// The summary is the run's last word: one that cannot reach standard output
// fails the run, and standard error says so.
void TstRun::summaryThatCannotBeWrittenFails()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--service-freq", "0"}), qPrintable(sim.Error()));
    // Runs the same test twice, once for each form of the summary. The first pass adds --json; the
    // second adds "--period 1" instead, which leaves the summary as plain text. One simulator
    // serves both runs.
    for (const char *format : {"--json", "--period"}) {
        QProcess run;
        run.setProcessEnvironment(Headless());
        run.setWorkingDirectory(m_pFolder->path());
        // Linux's /dev/full can be opened like any file but refuses every write with "no space
        // left on device". Standard error stays a pipe, so the message about the lost summary can
        // still be read.
        run.setStandardOutputFile(QStringLiteral("/dev/full"));
        QStringList args{"--port", "COM1", "--test", "positioning", "--count", "1", "--grace", "1"};
        args << QString::fromLatin1(format) << (QByteArray(format) == "--period" ? QStringList{"1"} : QStringList());
        run.start(QStringLiteral(CORVANE_RUN_PATH), args);
        QVERIFY(run.waitForFinished(20000));
        QCOMPARE(run.exitCode(), 1);
        QVERIFY2(run.readAllStandardError().contains("the summary could not be written to standard output"), format);
    }
}

void TstRun::faultRateFailsTheCriterion()
{
    SimProcess sim;
    // With a fail rate of 1 every request is refused. Two requests give two "01" feedbacks and no
    // position, so the rate is 0 of 2, or 0.00%, which is below the 50% asked for.
    QVERIFY2(sim.Start({"--service-freq", "0", "--fail-rate", "1"}), qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    const QString report = m_pFolder->filePath(QStringLiteral("run.html"));
    run.Start({"--port", sim.DevicePath(), "--test", "positioning", "--count", "2", "--period", "1",
               "--grace", "1", "--min-success-rate", "50", "--no-journal", "--report", report});
    QVERIFY(run.Finish());
    QCOMPARE(run.ExitCode(), 1);
    QVERIFY2(run.Out().contains(U("criterion positioning min-success-rate >= 50%: 0.00% (FAILED)")),
             qPrintable(run.Out()));
    // A refusal is still an answer, so the feedback time is reported even though no position
    // followed it.
    QVERIFY(run.Out().contains(U("feedback: ")));
    QCOMPARE(Count(sim.Stop(), "feedback", "01"), 2);
    // With no position to record, the log must not be created at all, not even empty. Its name
    // begins with the underscore because the run was given no serial number.
    QVERIFY(!QFile::exists(m_pFolder->filePath(U("_定位结果.txt"))));
    QVERIFY(Journals(m_pFolder->path()).isEmpty());
    // The report carries the verdict that the exit status gave.
    const QString html = QString::fromUtf8(FileBytes(report));
    QVERIFY2(html.contains(U("FAIL</span> 结束方式：count，退出状态：1")), qPrintable(html));
    QVERIFY(html.contains(U("<tr><td>min-success-rate positioning</td><td>≥ 50%</td><td>0.00%</td>"
                            "<td class=\"fail\">未满足</td></tr>")));
    QCOMPARE(ReportFact(html, U("串口")), sim.DevicePath() + QStringLiteral(", 115200 bps"));
}

// At 1200 baud the simulator takes over 100 ms to send a feedback frame.
void TstRun::slowAnswersFailTheResponseTime()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--service-freq", "0", "--baud", "1200"}), qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    // At ten bits a byte, 1200 baud carries 120 bytes a second, so the 50 ms allowed are time for
    // only 6 bytes. The line speed alone breaks the criterion, and no fault option is needed.
    run.Start({"--port", "COM1", "--test", "positioning", "--count", "2", "--period", "1",
               "--max-response-ms", "50"});
    QVERIFY(run.Finish());
    QCOMPARE(run.ExitCode(), 1);
    // The measured time differs from run to run, so it is captured and not written into the
    // expected text. The check below then compares the figure itself with the limit, and does not
    // rely on the word FAILED alone.
    static const QRegularExpression failed(
        QStringLiteral(R"(criterion positioning feedback max-response-ms <= 50 ms: (\d+) ms \(FAILED\))"));
    const QRegularExpressionMatch match = failed.match(run.Out());
    QVERIFY2(match.hasMatch(), qPrintable(run.Out()));
    QVERIFY(match.captured(1).toInt() > 50);
    QVERIFY(run.Out().contains(QStringLiteral("positioning feedback: ")));
    QCOMPARE(Count(sim.Stop(), "requests", "DWSQ"), 2);
}

// Faults of every kind the report counts; its figures are the simulator's.
// Every message comes back damaged: a criterion that holds whatever the
// rates keeps the run from failing for it.
void TstRun::reportFiguresEqualTheSimulatorsCounts()
{
    SimProcess sim;
    // The fixed seed makes the simulator draw the same faults on every run. Should its use of
    // random numbers change, the eight requests may no longer meet all three kinds, and another
    // seed has to be chosen.
    QVERIFY2(sim.Start({"--service-freq", "0", "--seed", "2", "--crc-error-rate", "0.5", "--suppress-rate", "0.3",
                        "--fail-rate", "0.2"}),
             qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    const QString path = m_pFolder->filePath(QStringLiteral("run.html"));
    run.Start({"--port", "COM1", "--test", "mixed", "--count", "8", "--period", "1", "--grace", "2",
               "--serial-no", "R1", "--report", path, "--min-success-rate", "0"});
    QVERIFY(run.Finish());
    QVERIFY2(run.ExitCode() == 0, qPrintable(run.Out() + run.Err()));
    const QJsonObject counts = sim.Stop();
    // Guards the comparison below: if one kind of fault never happened, the report and the
    // simulator would agree on 0 and nothing would have been tested for it.
    for (const char *fault : {"crc_error", "suppress", "fail"})
        QVERIFY2(Count(counts, "faults", fault) > 0, fault);

    const QString html = QString::fromUtf8(FileBytes(path));
    // The closing tag at the very end shows that the report was written to its last byte before
    // its figures are read.
    QVERIFY(html.endsWith(QLatin1String("</html>\n")));
    CompareReportWithSim(html, counts);
    QCOMPARE(ReportFact(html, U("序列号")), QStringLiteral("R1"));
    QCOMPARE(ReportFact(html, U("测试方式")), U("混合测试"));
    QCOMPARE(ReportFact(html, U("测试周期")), QStringLiteral("1 s"));
    QCOMPARE(ReportFact(html, U("程序版本")), QStringLiteral("corvane-run 1.0.1"));
    QVERIFY(html.contains(U("PASS</span> 结束方式：count，退出状态：0")));
    QVERIFY(html.contains(QLatin1String("corvane-run")));
    QVERIFY(!html.contains(QLatin1String("<img")));
}

void TstRun::noTerminalBehindThePort()
{
    // This peer opens COM3 but never answers, so the port itself is good and only the card check
    // can fail.
    PtyPeer silent(*m_pSandbox, 3);
    QVERIFY(silent.IsOpen());
    RunProcess run(m_pFolder->path());
    QElapsedTimer clock;
    clock.start();
    run.Start({"--port", "COM3", "--test", "positioning", "--count", "1", "--card-timeout", "1", "--json"});
    QVERIFY(run.Finish());
    // Status 2 stands for a run that could not be set up; 1 is kept for a run that started and
    // then failed.
    QCOMPARE(run.ExitCode(), 2);
    const QString says = QStringLiteral("no answer to the card check (ICJC) on COM3 within 1 s (3 tries)");
    QVERIFY2(run.Err().contains(says), qPrintable(run.Err()));
    QVERIFY2(run.Json().value(QLatin1String("reason")).toString().startsWith(says), qPrintable(run.Out()));
    QVERIFY(clock.elapsed() < 5000);
    // The bytes the run sent are still waiting in the pseudo-terminal after the process has gone.
    // Counting the frames there confirms that the three tries named in the message were really
    // sent.
    QCOMPARE(silent.Read(500).count("$ICJC"), 3);
}

// Each row gives the arguments and a part of the text expected on standard error. The names
// earlier.html, folder and fifo stand for things that badUsage() puts into the run's folder first,
// so they have to be the same in both places.
void TstRun::badUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");

    QTest::newRow("no arguments") << QStringList() << "--port is required";
    QTest::newRow("unknown option") << QStringList{"--port", "COM1", "--frobnicate"} << "frobnicate";
    QTest::newRow("message not in GBK")
        << QStringList{"--port", "COM1", "--test", "messages", "--count", "1", "--message", U("😀")}
        << "cannot be written in GBK";
    QTest::newRow("no such device") << QStringList{"--port", "/dev/corvane-none", "--test", "mixed", "--count", "1"}
                                    << "/dev/corvane-none Unavailable";
    QTest::newRow("report where no file can be")
        << QStringList{"--port", "COM1", "--test", "mixed", "--count", "1", "--report", "/corvane-none/run.html"}
        << "/corvane-none/run.html cannot be created";
    // A complete set of options to which the rows below add one bad file name. No simulator stands
    // behind COM1 in this test, so the expected texts also show that the file names are checked
    // without a terminal.
    const QStringList run{"--port", "COM1", "--test", "mixed", "--count", "1"};
    QTest::newRow("report exists") << run + QStringList{"--report", "earlier.html"}
                                   << "earlier.html: the file exists, and corvane-run replaces no file";
    QTest::newRow("JUnit file exists") << run + QStringList{"--junit", "earlier.html"}
                                       << "earlier.html: the file exists";
    QTest::newRow("report is a folder") << run + QStringList{"--report", "folder"} << "folder: it is a folder";
    QTest::newRow("report is a FIFO") << run + QStringList{"--report", "fifo"} << "fifo: it is not a regular file";
    QTest::newRow("no device behind a COM entry") << QStringList{"--port", "COM9", "--test", "mixed", "--count", "1"}
                                                  << "COM9 Unavailable";
}

// Nothing that stood in the folder is touched, and nothing is left there.
void TstRun::badUsage()
{
    QFETCH(QStringList, arguments);
    const QString earlier = m_pFolder->filePath(QStringLiteral("earlier.html"));
    QFile earlierReport(earlier);
    QVERIFY(earlierReport.open(QIODevice::WriteOnly) && earlierReport.write("<p>an earlier run</p>") > 0);
    earlierReport.close();
    QVERIFY(QDir(m_pFolder->path()).mkdir(QStringLiteral("folder")));
    QCOMPARE(::mkfifo(QFile::encodeName(m_pFolder->filePath(QStringLiteral("fifo"))).constData(), 0644), 0);
    // Taken after the set-up and before the run, so that the comparison at the end shows only what
    // the run itself added or removed.
    const QStringList before = Entries(m_pFolder->path());

    RunProcess run(m_pFolder->path());
    run.Start(arguments);
    QVERIFY(run.Finish());
    QCOMPARE(run.ExitCode(), 2);
    QFETCH(QString, says);
    QVERIFY2(run.Err().contains(says), qPrintable(run.Err()));
    QVERIFY2(!HasToolkitWarnings(run.Err()), qPrintable(run.Err()));
    QVERIFY(run.Out().isEmpty());
    QCOMPARE(Entries(m_pFolder->path()), before);
    // The list of names would not show a file emptied or rewritten in place, so the content is
    // compared as well.
    QCOMPARE(FileBytes(earlier), QByteArray("<p>an earlier run</p>"));
}

// How a run ends and what it says about it: one JSON object, printed after
// every file, whose exit status is the process's. A run passes only when it
// ran as asked, wrote its evidence and held; a signal, a port away at the
// end, a kind of request that never succeeded or a file not written fails.
void TstRun::everyPeriodWhateverTheServiceFrequency_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QByteArray>("instruction");

    QTest::newRow("messages") << "messages" << QByteArray("TXSQ");
    QTest::newRow("positioning") << "positioning" << QByteArray("DWSQ");
}

// A terminal with a service frequency of 60 s and --period 1: four requests
// a second apart, three of them refused as too early, which is what such a
// test is run to see.
void TstRun::everyPeriodWhateverTheServiceFrequency()
{
    QFETCH(QString, test);
    QFETCH(QByteArray, instruction);
    SimProcess sim;
    // The first request is accepted; the ones at about 1, 2 and 3 s fall inside the 60 s and each
    // draw a "04" feedback. That gives the four requests and three refusals counted below.
    QVERIFY2(sim.Start({"--service-freq", "60"}), qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    run.Start({"--port", "COM1", "--test", test, "--count", "4", "--period", "1", "--serial-no", "R1", "--json"});
    QVERIFY(run.Finish());
    const QJsonObject summary = run.Json();
    QCOMPARE(summary.value(QLatin1String("ended_by")).toString(), QStringLiteral("count"));
    QVERIFY2(summary.value(QLatin1String("warnings")).toArray().first().toString().contains(
                 QLatin1String("below the terminal's service frequency (60 s)")),
             qPrintable(run.Out()));

    const QJsonObject counts = sim.Stop();
    QCOMPARE(Count(counts, "requests", instruction.constData()), 4);
    QCOMPARE(Count(counts, "feedback", "04"), 3);
    const QStringList journals = Journals(m_pFolder->path());
    QCOMPARE(journals.size(), 1);
    const QList<qint64> sent = SentAtMs(m_pFolder->filePath(journals.first()), instruction);
    // Has to come before the loop, which would pass unnoticed if the journal held fewer than two
    // sent lines.
    QCOMPARE(sent.size(), 4);
    // A second apart; held back to the service frequency they would be a
    // minute apart. The journal stamps a request when its frame is handed
    // to the line, which a busy machine does some milliseconds after the
    // tick (the ticks themselves are never early: tst_testtimers).
    for (int i = 1; i < sent.size(); ++i) {
        const qint64 gap = sent[i] - sent[i - 1];
        // The 10 ms below a full second allow for a late stamp: if one request is stamped 8 ms
        // after its tick and the next on time, the gap reads 992 ms. The upper limit is generous
        // for a slow machine, yet far from the 60 s that a held-back request would show.
        QVERIFY2(gap >= 990 && gap < 2500, qPrintable(QString::number(gap)));
    }
}

void TstRun::endings_data()
{
    QTest::addColumn<QStringList>("simArgs");      // empty: no simulator
    QTest::addColumn<QStringList>("runArgs");
    QTest::addColumn<QString>("signalAfter");      // the progress text that sends the signal; empty: none
    QTest::addColumn<int>("signo");
    QTest::addColumn<Folder>("folder");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("endedBy");
    QTest::addColumn<QString>("reason");           // part of the JSON's reason; empty: it passed
    QTest::addColumn<QString>("warning");          // part of the JSON's warnings; empty: none

    const QStringList quick{"--service-freq", "0"};
    // The outage lasts 60 s, much longer than these rows take, so the port does not come back: one
    // run ends after 3 s, one gives up after waiting 1 s, and the other two are stopped by a
    // signal.
    const QStringList away = quick + QStringList{"--outage-after", "1.5", "--outage-for", "60"};
    const QStringList run{"--port", "COM1", "--test", "positioning", "--period", "1", "--grace", "1", "--json"};
    const auto timed = [&run](const char *s) { return run + QStringList{"--duration", QString::fromLatin1(s)}; };
    const auto counted = [&run](const char *n) { return run + QStringList{"--count", QString::fromLatin1(n)}; };
    const QString none;

    QTest::newRow("count reached") << quick << counted("2") << none << 0 << Folder::Plain << 0 << "count" << none
                                   << none;
    QTest::newRow("duration with the port away at the end")
        << away << timed("3") << none << 0 << Folder::Plain << 1 << "duration" << "not back when the run ended" << none;
    QTest::newRow("port not back within --port-wait")
        << away << timed("60") + QStringList{"--port-wait", "1"} << none << 0 << Folder::Plain << 1 << "port-lost"
        << "did not come back within 1 s" << none;
    QTest::newRow("SIGINT mid-run") << quick << timed("60") << "request 2:" << SIGINT << Folder::Plain << 1 << "signal"
                                    << "interrupted by SIGINT after" << none;
    QTest::newRow("SIGTERM mid-run") << quick << timed("60") << "request 2:" << SIGTERM << Folder::Plain << 1
                                     << "signal" << "interrupted by SIGTERM after" << none;
    QTest::newRow("SIGINT while waiting for the port")
        << away << timed("60") << "waiting up to" << SIGINT << Folder::Plain << 1 << "signal"
        << "interrupted by SIGINT after" << none;
    // The same situation as in the row before, with the other signal. This row looks for a
    // different part of the reason, the one about the port still being away.
    QTest::newRow("SIGTERM while waiting for the port")
        << away << timed("60") << "waiting up to" << SIGTERM << Folder::Plain << 1 << "signal"
        << "not back when the run ended" << none;
    // With every answer dropped the run cannot get past the card check. The signal is sent once a
    // second try is announced, and the 9 s timeout leaves room for it to arrive before the tries
    // run out. No request was made yet, hence 0 of 3.
    QTest::newRow("SIGTERM in the card check") << QStringList{"--drop-rate", "1"}
                                               << counted("3") + QStringList{"--card-timeout", "9"} << "asking again"
                                               << SIGTERM << Folder::Plain << 1 << "signal"
                                               << "interrupted by SIGTERM after 0 of 3 requests" << none;
    // No position ever comes, so after its only request the run sits in the grace time. Those 30 s
    // are longer than the 20 s that endings() allows for the finish, so the row passes only if the
    // signal cuts the wait short.
    QTest::newRow("SIGTERM while the last answer is awaited")
        << quick + QStringList{"--no-fix-rate", "1"} << counted("1") + QStringList{"--grace", "30"} << "request 1:"
        << SIGTERM << Folder::Plain << 1 << "signal" << "SIGTERM while the last answers were awaited" << none;
    // 3000000 s are 3000000000 ms, more than the 2147483647 that a signed 32-bit number holds. A
    // run length kept in such a number of milliseconds would overflow, and the run would not be
    // waiting when the signal comes.
    QTest::newRow("SIGTERM in a run of 35 days") << quick << timed("3000000") << "request 1:" << SIGTERM
                                                 << Folder::Plain << 1 << "signal" << "s of 3000000 s"
                                                 << none;
    QTest::newRow("no criterion, no position") << quick + QStringList{"--no-fix-rate", "1"} << counted("3") << none
                                               << 0 << Folder::Plain << 1 << "count"
                                               << "no position for any of 3 positioning requests" << none;
    QTest::newRow("unwritable folder") << quick << counted("1") + QStringList{"--serial-no", "U1"} << none << 0
                                       << Folder::Unwritable << 1 << "count" << "was not written" << none;
    QTest::newRow("report on a full device") << quick << counted("1") << none << 0 << Folder::FullReport << 1
                                             << "count" << "run.html was not written" << none;
    QTest::newRow("JUnit file on a full device") << quick << counted("1") << none << 0 << Folder::FullJunit << 1
                                                 << "count" << "run.xml was not written" << none;
    // A warning alone does not fail the run: the status stays 0 and the reason stays empty.
    QTest::newRow("period below the service frequency + 1")
        << QStringList{"--service-freq", "2"} << counted("1") << none << 0 << Folder::Plain << 0 << "count" << none
        << "--period 1 s is below the terminal's service frequency (2 s)";
    QTest::newRow("set-up failure: no such device")
        << QStringList() << QStringList{"--port", "/dev/corvane-none", "--test", "mixed", "--count", "1", "--json"}
        << none << 0 << Folder::Plain << 2 << "setup" << "/dev/corvane-none Unavailable" << none;
    QTest::newRow("set-up failure: bad usage") << QStringList() << QStringList{"--json", "--port", "COM1"} << none << 0
                                               << Folder::Plain << 2 << "setup" << "--test is required" << none;
    QTest::newRow("set-up failure: report where no file can be")
        << QStringList() << counted("1") + QStringList{"--report", "/corvane-none/run.html"} << none << 0
        << Folder::Plain << 2 << "setup" << "/corvane-none/run.html cannot be created" << none;
}

void TstRun::endings()
{
    QFETCH(QStringList, simArgs);
    QFETCH(QStringList, runArgs);
    QFETCH(QString, signalAfter);
    QFETCH(Folder, folder);

    QString runFolder = m_pFolder->path();
    // Declared before the simulator and the run, and so destroyed after them: the full device
    // stays mounted for as long as either process may use it.
    std::unique_ptr<FullFolder> full;
    if (folder == Folder::Unwritable) {
        runFolder = m_pFolder->filePath(QStringLiteral("unwritable"));
        if (!MakeUnwritable(runFolder, &full))
            QSKIP("no folder here refuses to be written (mounting a tmpfs needs root)");
    } else if (folder == Folder::FullReport || folder == Folder::FullJunit) {
        full = std::make_unique<FullFolder>(m_pFolder->filePath(QStringLiteral("full")));
        if (!full->IsFull())
            QSKIP("no full device (mounting a tmpfs needs root)");
        // Only the named file goes to the full device; the run's own folder stays writable.
        // Exactly one file can then be missing from the run's output, which the check of
        // "unwritten" relies on.
        if (folder == Folder::FullReport)
            runArgs << QStringLiteral("--report") << full->Path() + QStringLiteral("/run.html");
        else
            runArgs << QStringLiteral("--junit") << full->Path() + QStringLiteral("/run.xml") << QStringLiteral("--report")
                    << m_pFolder->filePath(QStringLiteral("run.html"));
    }
    SimProcess sim;
    if (!simArgs.isEmpty())
        QVERIFY2(sim.Start(simArgs), qPrintable(sim.Error()));
    RunProcess run(runFolder);
    run.Start(runArgs);
    if (!signalAfter.isEmpty()) {
        QVERIFY2(run.WaitForOutput(signalAfter), qPrintable(run.Err()));
        QFETCH(int, signo);
        run.Signal(signo);
    }
    QVERIFY(run.Finish(20000));

    // One object, last, that says what the exit status says.
    const QByteArray out = run.Out().trimmed().toUtf8();
    QJsonParseError error{};
    const QJsonObject summary = QJsonDocument::fromJson(out, &error).object();
    // The final newline has been trimmed, so a newline still inside means that something else was
    // printed along with the object. Progress text on standard output would fail here too.
    QVERIFY2(error.error == QJsonParseError::NoError && !out.contains('\n'), out.constData());
    QTEST(run.ExitCode(), "exitCode");
    // A missing member reads as -1, which no row expects, so it cannot be mistaken for a status of
    // 0.
    QCOMPARE(summary.value(QLatin1String("exit_status")).toInt(-1), run.ExitCode());
    QTEST(summary.value(QLatin1String("ended_by")).toString(), "endedBy");
    QFETCH(QString, reason);
    const QString said = summary.value(QLatin1String("reason")).toString();
    // For a run that passed, the member has to be there and hold a JSON null. If it were left out,
    // the value would be undefined, isNull() would be false and the check would fail.
    QVERIFY2(reason.isEmpty() ? summary.value(QLatin1String("reason")).isNull() : said.contains(reason),
             qPrintable(said));
    QFETCH(QString, warning);
    const QJsonArray warnings = summary.value(QLatin1String("warnings")).toArray();
    QVERIFY2(warning.isEmpty() ? warnings.isEmpty() : warnings.first().toString().contains(warning),
             qPrintable(QJsonDocument(warnings).toJson()));
    if (!warning.isEmpty())
        QVERIFY2(run.Err().contains(warning), qPrintable(run.Err()));

    // Plain lines only, and a lost port told once.
    QVERIFY2(!HasToolkitWarnings(run.Err()), qPrintable(run.Err()));
    QVERIFY2(run.Err().count(QStringLiteral("the port went away")) <= 1, qPrintable(run.Err()));
    // The set-up rows start no simulator and have no counts to compare. In the others the requests
    // must agree even when the run was cut short by a signal or an outage.
    if (sim.IsRunning()) {
        const QJsonObject counts = sim.Stop();
        QCOMPARE(Field(summary, "positioning", "requests"), Count(counts, "requests", "DWSQ"));
    }

    QStringList unwritten;
    for (const QJsonValue &file : summary.value(QLatin1String("unwritten")).toArray())
        unwritten << file.toObject().value(QLatin1String("file")).toString();
    if (folder == Folder::Unwritable) {
        QVERIFY2(unwritten.contains(U("U1_定位结果.txt")), qPrintable(unwritten.join(QLatin1Char(','))));
        // The journal's full name is not known here, so it is looked for by its beginning. The
        // position log has a fixed name, thanks to the serial number U1 given in the row.
        QVERIFY2(!unwritten.filter(QStringLiteral("U1_journal_")).isEmpty(),
                 qPrintable(unwritten.join(QLatin1Char(','))));
    } else if (folder == Folder::FullReport) {
        QCOMPARE(unwritten, QStringList{full->Path() + QStringLiteral("/run.html")});
        // Only the filler is left on the device: a report that failed must not stay behind as an
        // empty or partial file.
        QCOMPARE(Entries(full->Path()), QStringList{QStringLiteral("filler")});
    } else if (folder == Folder::FullJunit) {
        // The report, written first, tells the verdict that the JUnit file's
        // fate gave the run.
        QCOMPARE(unwritten, QStringList{full->Path() + QStringLiteral("/run.xml")});
        const QString html = QString::fromUtf8(FileBytes(m_pFolder->filePath(QStringLiteral("run.html"))));
        QVERIFY2(html.contains(QStringLiteral("<span class=\"verdict fail\">FAIL</span> 结束方式：count，退出状态：1")),
                 qPrintable(html));
        QVERIFY(html.contains(QStringLiteral("run.xml was not written")));
    } else {
        // In every other row, those that end in a signal or a set-up failure included, no file may
        // be named as unwritten.
        QCOMPARE(unwritten, QStringList());
    }
}

// The terminal goes away for two seconds: the run waits, asks nothing
// meanwhile, and goes on with the same counts when it is back.
void TstRun::returningPortLetsTheRunGoOn()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--service-freq", "0", "--outage-after", "2", "--outage-for", "2"}), qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    run.Start({"--port", "COM1", "--test", "positioning", "--duration", "7", "--period", "1", "--json"});
    QVERIFY(run.Finish(20000));
    QVERIFY2(run.ExitCode() == 0, qPrintable(run.Out() + run.Err()));
    QVERIFY2(run.Err().contains(QStringLiteral("the port is back after")), qPrintable(run.Err()));
    const QJsonObject summary = run.Json();
    QCOMPARE(summary.value(QLatin1String("ended_by")).toString(), QStringLiteral("duration"));
    const QJsonObject counts = sim.Stop();
    QCOMPARE(Field(summary, "positioning", "requests"), Count(counts, "requests", "DWSQ"));
    // Asked every second, the terminal gets only about two requests before it goes away at 2 s.
    // Four or more can be reached only if the run goes on after the outage, and the limit leaves a
    // margin for the time lost in it.
    QVERIFY(Field(summary, "positioning", "requests") >= 4);
}

// The simulator loses the answer to the first card check (seed 2): the
// second try finds the terminal and the run goes on.
void TstRun::cardCheckIsAskedAgain()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--service-freq", "0", "--drop-rate", "0.5", "--seed", "2"}), qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    run.Start({"--port", "COM1", "--test", "positioning", "--count", "1", "--card-timeout", "3", "--grace", "1"});
    QVERIFY(run.Finish());
    QVERIFY2(run.ExitCode() == 0, qPrintable(run.Out() + run.Err()));
    QVERIFY2(run.Out().contains(QStringLiteral("asking again (try 2 of 3)")), qPrintable(run.Out()));
    const QJsonObject counts = sim.Stop();
    // Two checks and one dropped answer together show that only the first try was lost and that
    // the run stopped asking once it was answered.
    QCOMPARE(Count(counts, "requests", "ICJC"), 2);
    QCOMPARE(Count(counts, "faults", "drop"), 1);
}

// Each test case as a JUnit parser reads it: the failed criterion with its
// figure, the rest passed.
void TstRun::junitReadByAJunitParser()
{
    const QString python = PythonWith(QStringLiteral("junitparser"));
    if (python.isEmpty())
        QSKIP("python3-junitparser is not installed");

    SimProcess sim;
    QVERIFY2(sim.Start({"--service-freq", "0", "--fail-rate", "1"}), qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    const QString path = m_pFolder->filePath(QStringLiteral("verdict.xml"));
    run.Start({"--port", "COM1", "--test", "positioning", "--count", "2", "--period", "1", "--grace", "1",
               "--min-success-rate", "50", "--junit", path});
    QVERIFY(run.Finish());
    QCOMPARE(run.ExitCode(), 1);
    sim.Stop();

    // Prints one line for each suite and one for each case, with "passed" where a case has no
    // result message. The root may be a single suite or a list of them, so both are brought to a
    // list first. The lines start at the margin because Python would reject an indented script.
    static const char *const kReader = R"(
import sys
from junitparser import JUnitXml, TestSuite
xml = JUnitXml.fromfile(sys.argv[1])
suites = [xml] if isinstance(xml, TestSuite) else list(xml)
for suite in suites:
    print("suite|%d|%d" % (suite.tests, suite.failures))
    for case in suite:
        print("case|%s|%s" % (case.name, "; ".join(r.message or "" for r in case.result) or "passed"))
)";
    QProcess reader;
    reader.start(python, {QStringLiteral("-c"), QString::fromLatin1(kReader), path});
    QVERIFY(reader.waitForFinished(10000));
    const QString read = QString::fromUtf8(reader.readAllStandardOutput());
    QVERIFY2(reader.exitCode() == 0, qPrintable(read + QString::fromUtf8(reader.readAllStandardError())));
    // Three cases and one failure: the run itself and its requests pass, and the criterion carries
    // the message. Both requests were refused, so the figure is 0 of 2, or 0.00%.
    const QStringList expected{
        QStringLiteral("suite|3|1"),
        QStringLiteral("case|run|passed"),
        QStringLiteral("case|positioning requests|passed"),
        QStringLiteral("case|criterion positioning min-success-rate >= 50%|0.00%, required positioning "
                       "min-success-rate >= 50%"),
    };
    QCOMPARE(read.trimmed().split(QLatin1Char('\n')), expected);
}

// Each file that did not get all its bytes is named once in the summary,
// however many failed at once: the notice line showed only the first, and a
// FIFO at a log's name held the run in open() for ever.
void TstRun::everyUnwrittenFileIsNamed_data()
{
    QTest::addColumn<QString>("standing");        // in the run's folder
    QTest::addColumn<QString>("fullFolder");      // "run": the run's folder is full; "files": the report's
    QTest::addColumn<QStringList>("unwritten");   // "@" stands for the full folder

    // The names are built from the serial number UW, which the test passes to the run; the two
    // have to be changed together.
    const QString positions = U("UW_定位结果.txt");
    const QString messages = U("UW_通信信息.txt");
    QTest::newRow("a folder at each log's name")
        << "folders" << "" << QStringList{positions, messages};
    // Opening a FIFO for writing normally blocks until someone reads from it, and nobody does
    // here. The message log is not affected, so only one name is expected.
    QTest::newRow("a FIFO at the position log's name") << "fifo" << "" << QStringList{positions};
    // The word "journal" takes the place of the real name, which the test cannot know beforehand.
    // The order matters too, because the lists are compared item by item.
    QTest::newRow("full disk: logs and journal")
        << "" << "run" << QStringList{positions, messages, "journal"};
    QTest::newRow("full disk: report and JUnit file")
        << "" << "files" << QStringList{"@/run.html", "@/run.xml"};
}

void TstRun::everyUnwrittenFileIsNamed()
{
    QFETCH(QString, standing);
    QFETCH(QString, fullFolder);
    QFETCH(QStringList, unwritten);

    QString runFolder = m_pFolder->path();
    QStringList runArgs{"--port", "COM1", "--test", "mixed", "--count", "2", "--period", "1",
                        "--grace", "2", "--serial-no", "UW", "--json"};
    std::unique_ptr<FullFolder> full;
    if (!fullFolder.isEmpty()) {
        full = std::make_unique<FullFolder>(m_pFolder->filePath(QStringLiteral("full")));
        if (!full->IsFull())
            QSKIP("no full device (mounting a tmpfs needs root)");
        if (fullFolder == "run")
            runFolder = full->Path();
        else
            runArgs << "--report" << full->Path() + "/run.html" << "--junit" << full->Path() + "/run.xml";
    }
    const QDir folder(runFolder);
    if (standing == "folders") {
        QVERIFY(folder.mkdir(U("UW_定位结果.txt")) && folder.mkdir(U("UW_通信信息.txt")));
    } else if (standing == "fifo") {
        QVERIFY(::mkfifo(QFile::encodeName(folder.filePath(U("UW_定位结果.txt"))).constData(), 0644) == 0);
    }
    SimProcess sim;
    QVERIFY2(sim.Start({"--service-freq", "0"}), qPrintable(sim.Error()));
    RunProcess run(runFolder);
    run.Start(runArgs);
    // A run stuck while opening the FIFO would be caught here, by the time limit.
    QVERIFY2(run.Finish(20000), qPrintable(run.Err()));

    const QJsonObject summary = run.Json();
    QCOMPARE(run.ExitCode(), 1);
    QCOMPARE(summary.value(QLatin1String("exit_status")).toInt(-1), 1);
    QStringList named;
    for (const QJsonValue &file : summary.value(QLatin1String("unwritten")).toArray()) {
        QVERIFY2(!file[QLatin1String("error")].toString().isEmpty(), qPrintable(run.Out()));
        const QString name = file[QLatin1String("file")].toString();
        named << (name.contains(QStringLiteral("_journal_")) ? QStringLiteral("journal") : name);
    }
    if (full)
        unwritten.replaceInStrings(QStringLiteral("@"), full->Path());
    // Compares order and number as well as names, so a file reported twice fails just like one
    // left out.
    QCOMPARE(named, unwritten);
    const QString reason = summary.value(QLatin1String("reason")).toString();
    for (const QString &file : std::as_const(unwritten)) {
        if (file != QStringLiteral("journal"))
            QVERIFY2(reason.contains(file), qPrintable(reason));
    }
    if (standing == "fifo") {
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(folder.filePath(U("UW_定位结果.txt"))).constData(), &st) == 0);
        // What stood at the log's name must still be a FIFO: the run may report that it could not
        // write there, but not put a regular file in its place.
        QVERIFY(S_ISFIFO(st.st_mode));
    }
    sim.Stop();
}

// Runs the tests under a QCoreApplication, so the test program, like the run it starts, needs no
// display.
QTEST_GUILESS_MAIN(TstRun)
#include "tst_run.moc"
