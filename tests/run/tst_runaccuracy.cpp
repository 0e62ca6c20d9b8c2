// corvane-run judging accuracy against corvane-sim standing on a known
// point: the JSON's figures equal the simulator's own reckoning of the
// fixes it sent (to 1 cm), the criteria pass and fail as the figures say,
// each a JUnit case, the journal's DWXX lines carry each fix's error, and
// a criterion without a reference is refused before any port opens.

#include "PtyPeer.h"
#include "RunOptions.h"
#include "RunProcess.h"
#include "SimProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Latitude, longitude and height as one argument. The first test gives it to the simulator as
// --position and to the run as --reference, so both measure errors from the same point.
const QString kTruth = QStringLiteral("39.9075,116.3911,60");
// Keys read from both the run's accuracy object and the simulator's, so the two must spell them
// alike; a key absent from one side reads as 0 there.
const char *const kFigures[] = {"cep50_m",     "cep95_m",          "drms2_m",         "bias_east_m",
                                "bias_north_m", "max_horizontal_m", "vertical_mean_m", "vertical95_m",
                                "max_vertical_m"};

// Puts the program's name first, as in argv, then splits at spaces. There is no quoting, so an
// argument can't contain a space; doubled or trailing spaces leave no empty arguments.
QStringList Args(const QString &line)
{
    return QStringList{QStringLiteral("corvane-run")} + line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Gives the first criterion of that name, or an empty object if there is none. "held" then reads
// false, so a check for false needs a second one to prove the criterion was there.
QJsonObject CriterionNamed(const QJsonObject &summary, const QString &name)
{
    for (const QJsonValue &c : summary.value(QStringLiteral("criteria")).toArray()) {
        if (c.toObject().value(QStringLiteral("name")).toString() == name)
            return c.toObject();
    }
    return QJsonObject();
}

} // namespace

// Two tests run corvane-run against a live simulator, refused() calls the option parser directly,
// and referencesPerPort() does both without a simulator. init() and cleanup() surround every test
// function and every data row, so no journal or verdict file carries over.
class TstRunAccuracy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void init();
    void cleanup();
    void figuresEqualTheSimulators();
    void withoutAReferenceAboutTheMean();
    void refused_data();
    void refused();
    void referencesPerPort();

private:
    // Both objects are owned here: made in init(), deleted in cleanup(), and null before the first
    // test.
    PortLinkSandbox *m_pSandbox = nullptr;
    QTemporaryDir *m_pFolder = nullptr;
};

void TstRunAccuracy::init()
{
    m_pSandbox = new PortLinkSandbox;
    m_pFolder = new QTemporaryDir;
}

void TstRunAccuracy::cleanup()
{
    delete m_pFolder;
    delete m_pSandbox;
}

// Sigma, bias and outliers: the outliers put CEP95 far out while CEP50
// stays near the Gaussian's; one criterion holds, one fails.
void TstRunAccuracy::figuresEqualTheSimulators()
{
    SimProcess sim;
    // The fixed seed makes the scatter repeatable. A rate of 0.2 over 15 fixes makes about 3
    // outliers likely, enough to move CEP95 and too few to move CEP50.
    QVERIFY2(sim.Start({"--service-freq", "0", "--seed", "3", "--position", kTruth, "--horizontal-sigma-m", "5",
                        "--vertical-sigma-m", "2", "--bias-m", "3,0", "--outlier-rate", "0.2", "--outlier-m", "400"}),
             qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    const QString junit = m_pFolder->filePath(QStringLiteral("verdict.xml"));
    // Fifteen requests at period 1 take some 15 s, which is why Finish() below is given 40 s. The
    // serial number A1 begins the name of the journal looked for later.
    run.Start({"--port", "COM1", "--test", "positioning", "--count", "15", "--period", "1", "--grace", "1",
               "--serial-no", "A1", "--reference", kTruth, "--max-cep50-m", "30", "--max-cep95-m", "50",
               "--max-vertical95-m", "10", "--json", "--junit", junit});
    QVERIFY(run.Finish(40000));
    // Stopped after the run has ended, so the simulator's reckoning takes in every fix the run
    // asked for.
    const QJsonObject sent = sim.Stop().value(QStringLiteral("accuracy")).toObject();
    const QJsonObject summary = run.Json();
    const QJsonObject accuracy = summary.value(QStringLiteral("accuracy")).toObject();
    QCOMPARE(accuracy.value(QStringLiteral("about")).toString(), QStringLiteral("reference"));
    QCOMPARE(accuracy.value(QStringLiteral("reference")).toObject().value(QStringLiteral("height_m")).toDouble(), 60.0);
    QCOMPARE(accuracy.value(QStringLiteral("fixes")).toInt(), sent.value(QStringLiteral("fixes")).toInt());
    // Equality alone would also hold at 0 and 0, which is what two missing objects read as; the 15
    // rules that out before the figures are compared.
    QCOMPARE(accuracy.value(QStringLiteral("fixes")).toInt(), 15);
    QCOMPARE(accuracy.value(QStringLiteral("unusable")).toInt(), 0);
    for (const char *figure : kFigures) {
        const double ours = accuracy.value(QLatin1String(figure)).toDouble();
        const double truth = sent.value(QLatin1String(figure)).toDouble();
        QVERIFY2(std::fabs(ours - truth) <= 0.01, qPrintable(QStringLiteral("%1: %2, the simulator's %3")
                                                                 .arg(QLatin1String(figure)).arg(ours).arg(truth)));
    }
    // Seed 3 throws some of the 15 fixes 400 m out: beyond 95 %, not 50 %.
    const double cep95 = accuracy.value(QStringLiteral("cep95_m")).toDouble();
    // With a sigma of 5 m and a bias of 3 m, a 400 m outlier still lies well beyond 300 m. The
    // figure is thus clearly over the 50 m limit, as the CEP50 below 30 m is within its own.
    QVERIFY2(cep95 > 300, qPrintable(QString::number(cep95)));
    QVERIFY(accuracy.value(QStringLiteral("cep50_m")).toDouble() < 30);
    QCOMPARE(CriterionNamed(summary, QStringLiteral("max-cep50-m")).value(QStringLiteral("held")).toBool(), true);
    const QJsonObject failed = CriterionNamed(summary, QStringLiteral("max-cep95-m"));
    QCOMPARE(failed.value(QStringLiteral("held")).toBool(), false);
    // Also proves the criterion was found: a missing one would read as not held, but its actual
    // would be 0 and not the CEP95.
    QCOMPARE(failed.value(QStringLiteral("actual")).toDouble(), cep95);
    QCOMPARE(CriterionNamed(summary, QStringLiteral("max-vertical95-m")).value(QStringLiteral("held")).toBool(), true);
    // One failed criterion is enough for status 1, though the other two hold.
    QCOMPARE(run.ExitCode(), 1);
    QVERIFY(summary.value(QStringLiteral("reason")).toString().contains(QStringLiteral("max-cep95-m <= 50 m failed")));

    // Each criterion a test case of its own.
    QFile xml(junit);
    QVERIFY(xml.open(QIODevice::ReadOnly));
    const QString cases = QString::fromUtf8(xml.readAll());
    // The file is searched as raw text, not parsed, so "<=" has to be looked for in its escaped
    // form.
    QVERIFY(cases.contains(QStringLiteral("criterion positioning max-cep50-m &lt;= 30 m")));
    QVERIFY(cases.contains(QStringLiteral("criterion positioning max-vertical95-m &lt;= 10 m")));
    QVERIFY(cases.contains(QStringLiteral("criterion positioning max-cep95-m &lt;= 50 m")));

    // The journal's DWXX lines, read as a spreadsheet reads them: their
    // largest horizontal error is the summary's.
    const QStringList journals = QDir(m_pFolder->path()).entryList({QStringLiteral("A1_journal_*.csv")});
    // The folder is new for this test, so the single run must have left exactly one journal.
    QCOMPARE(journals.size(), 1);
    QProcess reader;
    reader.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,sys\n"
                                 "rows=[r for r in csv.DictReader(open(sys.argv[1],encoding='utf-8')) "
                                 "if r['instruction']=='DWXX']\n"
                                 "print(len(rows), max(float(r['horizontal_error_m']) for r in rows))"),
                  m_pFolder->filePath(journals.first())});
    // Without python3 the process never starts and this fails, so the journal check is not passed
    // over silently.
    QVERIFY(reader.waitForFinished(10000));
    // The script prints the row count and the largest error with a space between. If it fails, the
    // output is empty and the comparison with 15 fails.
    const QStringList read = QString::fromUtf8(reader.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    QCOMPARE(read.value(0), QStringLiteral("15"));
    QVERIFY(std::fabs(read.value(1).toDouble() - accuracy.value(QStringLiteral("max_horizontal_m")).toDouble())
            < 0.001);
}

// Precision, said to be so: no bias, and the text says what it is about.
void TstRunAccuracy::withoutAReferenceAboutTheMean()
{
    SimProcess sim;
    // The 300 m bias shifts all positions alike, so their mean moves with them and the spread
    // stays that of the 5 m sigma. The run is never told kTruth and can't see the shift.
    QVERIFY2(sim.Start({"--service-freq", "0", "--position", kTruth, "--horizontal-sigma-m", "5", "--bias-m", "300,0"}),
             qPrintable(sim.Error()));
    RunProcess run(m_pFolder->path());
    run.Start({"--port", "COM1", "--test", "positioning", "--count", "3", "--period", "1", "--grace", "1"});
    QVERIFY(run.Finish());
    sim.Stop();
    QCOMPARE(run.ExitCode(), 0);
    const QString out = run.Out();
    QVERIFY2(out.contains(QStringLiteral("precision about the positions' mean (no reference): 3 positions (few)")),
             qPrintable(out));
    QVERIFY(!out.contains(QStringLiteral("bias:")));
}

void TstRunAccuracy::refused_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("says");
    // The trailing space matters, as the rows append their options directly. In the rows, + binds
    // tighter than <<, so the line is joined before it is streamed into its column.
    const QString base = QStringLiteral("--port COM1 --test positioning --count 3 ");
    QTest::newRow("a criterion without a reference") << base + "--max-cep95-m 10" << "give --reference";
    QTest::newRow("the vertical one too") << base + "--max-vertical95-m 10" << "give --reference";
    QTest::newRow("a reference past the pole") << base + "--reference 91,116,60" << "beyond 90";
    QTest::newRow("metres below 0") << base + "--reference " + kTruth + " --max-cep50-m -1" << "--max-cep50-m -1";
    QTest::newRow("messages have no positions")
        << "--port COM1 --test messages --count 3 --reference " + kTruth + " --max-cep95-m 10" << "positioning or mixed";
    QTest::newRow("two references for three ports")
        << "--port COM1 --port COM2 --port COM3 --test positioning --count 3 --reference " + kTruth + " --reference "
               + kTruth
        << "once per --port";
}

void TstRunAccuracy::refused()
{
    QFETCH(QString, line);
    QFETCH(QString, says);
    RunOptions options;
    QString message;
    // Only the parser is called, so no port or simulator is involved; the fragment in "says" shows
    // that the refusal came for the expected reason.
    QCOMPARE(ParseRunOptions(Args(line), &options, &message), RunParse::Error);
    QVERIFY2(message.contains(says), qPrintable(message));
}

void TstRunAccuracy::referencesPerPort()
{
    RunOptions options;
    QString message;
    // The second reference is the same latitude in degrees, minutes and seconds: 39 + 54/60 +
    // 27/3600 = 39.9075. Its height is 55 instead of 60, which tells the two apart below. It has
    // no spaces, so Args() keeps it whole.
    const QString line = QStringLiteral("--port COM1 --port COM2 --test positioning --count 3 --reference %1 "
                                        "--reference 39°54'27\"N,116°23'28\"E,55 --max-cep95-m 10")
                             .arg(kTruth);
    QCOMPARE(ParseRunOptions(Args(line), &options, &message), RunParse::Run);
    QCOMPARE(TerminalOptions(options, 0).reference->latitudeDeg, 39.9075);
    QCOMPARE(TerminalOptions(options, 1).reference->heightM, 55.0);
    QCOMPARE(options.maxCep95M, std::optional<double>(10));

    // Refused by the program too, before any port opens: status 2.
    RunProcess run(m_pFolder->path());
    // This test sets up nothing on COM9. A reason that names --reference shows the run stopped at
    // the missing option and not at the port.
    run.Start({"--port", "COM9", "--test", "positioning", "--count", "3", "--max-cep95-m", "10", "--json"});
    QVERIFY(run.Finish());
    QCOMPARE(run.ExitCode(), 2);
    QVERIFY(run.Json().value(QStringLiteral("reason")).toString().contains(QStringLiteral("--reference")));
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included after
// it.
QTEST_GUILESS_MAIN(TstRunAccuracy)
#include "tst_runaccuracy.moc"
