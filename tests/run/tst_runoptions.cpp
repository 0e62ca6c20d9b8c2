// corvane-run's command line: what each option turns into, and the
// mistakes it refuses before anything opens a port.

#include "Gbk.h"
#include "ProgramVersion.h"
#include "RunOptions.h"

#include <QRegularExpression>
#include <QTest>

// Feeds whole command lines to ParseRunOptions and checks the outcome, the filled RunOptions and
// the text handed back. Most checks are data tables: a row holds a line and what it must turn
// into, and the function of the same name runs once per row with a fresh RunOptions, so rows share
// nothing. Accepted lines are compared field by field, refused ones by a fragment of the message,
// and lines with several ports also through TerminalOptions, which derives one terminal's options
// from the whole. The two enums are declared to Qt's meta-type system because table columns carry
// them.
Q_DECLARE_METATYPE(RunParse)
Q_DECLARE_METATYPE(MessageType)

namespace {

// Words split at blanks; a "␣" stands for a blank inside a word.
QStringList Args(const QString &line)
{
    QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &word : words)
        word.replace(QChar(0x2423), QLatin1Char(' '));
    return QStringList{QStringLiteral("corvane-run")} + words;
}

// The trailing space lets a row append its option directly; without it "3" and "--period" would
// run together into one argument. Used alone, the space vanishes because Args skips empty parts.
// The base already gives a count, so a row adding --duration has both.
const QString kBase = QStringLiteral("--port COM1 --test positioning --count 3 ");
// For rows about message options, which a positioning test refuses.
const QString kMessages = QStringLiteral("--port COM1 --test messages --count 3 ");

} // namespace

// Qt Test pairs slots by name: accepted_data() fills the table that accepted() runs through, row
// by row. Rename both together, or the test loses its rows and its QFETCH calls fail.
class TstRunOptions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void accepted_data();
    void accepted();
    void criteriaAndOutputs_data();
    void criteriaAndOutputs();
    void refused_data();
    void refused();
    void messageTextsAsTheRequestReadsThem_data();
    void messageTextsAsTheRequestReadsThem();
    void severalPorts_data();
    void severalPorts();
    void helpNamesEveryOption();
    void helpAndVersion_data();
    void helpAndVersion();
};

void TstRunOptions::accepted_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("port");
    QTest::addColumn<unsigned>("portNumber");
    QTest::addColumn<unsigned>("baud");
    QTest::addColumn<QString>("test");
    QTest::addColumn<unsigned>("period");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("minRate");   // -1: none

    // What a minimal line leaves in place: 115200 baud, a period of 0 when no --period is given,
    // and a duration of 0 because the count bounds the run.
    QTest::newRow("defaults") << kBase << "COM1" << 1u << 115200u << "positioning" << 0u << qint64(3) << 0.0 << -1.0;
    // The port name is put into upper case and its number read out, so com12 gives COM12 and 12.
    // With only a duration given, the count stays 0.
    QTest::newRow("lower-case com") << "--port com12 --test mixed --duration 1.5" << "COM12" << 12u << 115200u
                                    << "mixed" << 0u << qint64(0) << 1.5 << -1.0;
    // A device path is kept exactly as typed and has no COM number, which shows as port number 0.
    QTest::newRow("device path") << "--port /dev/ttyUSB0 --baud 9600 --test messages --period 7 --count 1"
                                 << "/dev/ttyUSB0" << 0u << 9600u << "messages" << 7u << qint64(1) << 0.0 << -1.0;
    // 24 x 3600 = 86400 s is the longest period taken; refused_data holds the first value past it,
    // 86401.
    QTest::newRow("a day's period") << kBase + "--period 86400" << "COM1" << 1u << 115200u << "positioning"
                                    << 86400u << qint64(3) << 0.0 << -1.0;
    QTest::newRow("rate bounds") << kBase + "--min-success-rate 100" << "COM1" << 1u << 115200u << "positioning"
                                 << 0u << qint64(3) << 0.0 << 100.0;
    QTest::newRow("fractional rate") << kBase + "--min-success-rate 95.5" << "COM1" << 1u << 115200u
                                     << "positioning" << 0u << qint64(3) << 0.0 << 95.5;
    // 366 x 86400 = 31622400 s is the longest duration taken; refused_data has the same line with
    // one second more.
    QTest::newRow("a leap year's duration") << "--port COM1 --test mixed --duration 31622400" << "COM1" << 1u
                                            << 115200u << "mixed" << 0u << qint64(0) << 31622400.0 << -1.0;
}

void TstRunOptions::accepted()
{
    QFETCH(QString, line);
    RunOptions o;
    QString message;
    // Comes first because a failed QCOMPARE leaves the function, so the fields below are compared
    // only after a parse that succeeded.
    QCOMPARE(ParseRunOptions(Args(line), &o, &message), RunParse::Run);
    QTEST(o.port, "port");
    QTEST(o.portNumber, "portNumber");
    QTEST(o.baud, "baud");
    QTEST(TestName(o.test), "test");
    // QTEST needs the value's type to be exactly the column's, hence the casts here and on the
    // count.
    QTEST(unsigned(o.periodS), "period");
    QTEST(qint64(o.count), "count");
    QTEST(o.durationS, "duration");
    QFETCH(double, minRate);
    // -1 can stand for "no criterion" because the option itself refuses negative rates, so no
    // accepted line could produce it.
    QCOMPARE(o.minSuccessRate.value_or(-1), minRate);
}

void TstRunOptions::criteriaAndOutputs_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<qint64>("maxResponseMs");   // -1: none
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("junit");
    QTest::addColumn<bool>("journal");

    QTest::newRow("none given") << kBase << qint64(-1) << QString() << QString() << true;
    // A limit of 0 ms is a criterion of its own and must stay distinct from no limit at all, which
    // is why the optional is compared through -1 and not 0.
    QTest::newRow("zero ms") << kBase + "--max-response-ms 0" << qint64(0) << QString() << QString() << true;
    // 60 x 60 x 1000 = 3600000 ms is the highest limit taken; 3600001 is refused.
    QTest::newRow("an hour") << kBase + "--max-response-ms 3600000" << qint64(3600000) << QString() << QString()
                             << true;
    // The report path comes back as typed, still relative. The journal is on unless --no-journal
    // turns it off.
    QTest::newRow("report and no journal") << kBase + "--report out/run.html --no-journal" << qint64(-1)
                                           << "out/run.html" << QString() << false;
    QTest::newRow("report and JUnit") << kBase + "--report run.html --junit run.xml" << qint64(-1) << "run.html"
                                      << "run.xml" << true;
}

void TstRunOptions::criteriaAndOutputs()
{
    QFETCH(QString, line);
    RunOptions o;
    QString message;
    QCOMPARE(ParseRunOptions(Args(line), &o, &message), RunParse::Run);
    QFETCH(qint64, maxResponseMs);
    QCOMPARE(o.maxResponseMs.value_or(-1), maxResponseMs);
    QTEST(o.reportPath, "report");
    QTEST(o.junitPath, "junit");
    QTEST(o.journal, "journal");
}

void TstRunOptions::refused_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("says");

    QTest::newRow("no port") << "--test positioning --count 1" << "--port is required";
    QTest::newRow("COM0") << "--port COM0 --test positioning --count 1" << "--port COM0";
    QTest::newRow("COM255") << "--port COM255 --test positioning --count 1" << "--port COM255";
    QTest::newRow("relative device") << "--port ttyUSB0 --test positioning --count 1" << "--port ttyUSB0";
    QTest::newRow("no test") << "--port COM1 --count 1" << "--test is required";
    QTest::newRow("unknown test") << "--port COM1 --test position --count 1" << "--test position";
    QTest::newRow("rate not in the list") << kBase + "--baud 12345" << "--baud 12345";
    QTest::newRow("neither count nor duration") << "--port COM1 --test mixed" << "either --count or --duration";
    QTest::newRow("both count and duration") << kBase + "--duration 5" << "either --count or --duration";
    QTest::newRow("count 0") << "--port COM1 --test mixed --count 0" << "--count 0";
    QTest::newRow("count not a number") << "--port COM1 --test mixed --count 3x" << "--count 3x";
    QTest::newRow("signed count") << "--port COM1 --test mixed --count +3" << "--count +3";
    QTest::newRow("duration 0") << "--port COM1 --test mixed --duration 0" << "--duration 0";
    QTest::newRow("duration inf") << "--port COM1 --test mixed --duration inf" << "--duration inf";
    QTest::newRow("period 0") << kBase + "--period 0" << "--period 0";
    QTest::newRow("period over a day") << kBase + "--period 86401" << "--period 86401";
    QTest::newRow("rate over 100") << kBase + "--min-success-rate 101" << "--min-success-rate 101";
    QTest::newRow("negative rate") << kBase + "--min-success-rate -1" << "--min-success-rate -1";
    QTest::newRow("card timeout 0") << kBase + "--card-timeout 0" << "--card-timeout 0";
    QTest::newRow("grace too long") << kBase + "--grace 601" << "--grace 601";
    QTest::newRow("port wait too long") << kBase + "--port-wait 601" << "--port-wait 601";
    QTest::newRow("message on a positioning test") << kBase + "--message hello" << "need --test messages or mixed";
    QTest::newRow("unknown message type") << kMessages + "--message-type text" << "--message-type text";
    QTest::newRow("汉字 without a text") << kMessages + "--message-type 汉字" << "--message is required";
    QTest::newRow("代码 without a text") << kMessages + "--message-type code" << "--message is required";
    // The window would send what it reads up to the first character that is
    // not a digit; a run refuses the text instead.
    QTest::newRow("code with a letter past F") << kMessages + "--message-type code --message A1G2"
                                             << "character 3 (“G”) is not one";
    QTest::newRow("code with a blank") << kMessages + "--message-type 代码 --message A1␣B2"
                                     << "character 3 (“ ”) is not one";
    QTest::newRow("code with a 0x prefix") << kMessages + "--message-type 代码 --message 0xA1"
                                         << "character 2 (“x”) is not one";
    QTest::newRow("code with a Chinese character") << kMessages + "--message-type 代码 --message 12北斗"
                                                 << "character 3 (“北”) is not one";
    QTest::newRow("code with a full-width digit") << kMessages + "--message-type code --message １２"
                                                << "character 1 (“１”) is not one";
    QTest::newRow("too many code digits")
        << kMessages + "--message-type 代码 --message " + QString(1025, QLatin1Char('A')) << "at most 1024 code digits";
    QTest::newRow("text too long") << kMessages + "--message " + QString(1007, QLatin1Char('x'))
                                   << "at most 1006 bytes";
    QTest::newRow("not in GBK") << kMessages + "--message-type 汉字 --message 北斗😀" << "character 3";
    QTest::newRow("serial number not in GBK") << kBase + "--serial-no A😀" << "--serial-no: character 2";
    QTest::newRow("serial number reaching another folder") << kBase + "--serial-no ../SN1"
                                                           << "--serial-no ../SN1: cannot name a file";
    QTest::newRow("duration past a leap year") << "--port COM1 --test mixed --duration 31622401"
                                               << "--duration 31622401";
    QTest::newRow("recipient past 24 bits") << kMessages + "--recipient 16777216" << "--recipient 16777216";
    QTest::newRow("negative response time") << kBase + "--max-response-ms -1" << "--max-response-ms -1";
    QTest::newRow("response time past an hour") << kBase + "--max-response-ms 3600001" << "--max-response-ms 3600001";
    QTest::newRow("fractional response time") << kBase + "--max-response-ms 2.5" << "--max-response-ms 2.5";
    QTest::newRow("report without a file") << kBase + "--report" << "Missing value after '--report'";
    QTest::newRow("JUnit without a file") << kBase + "--junit" << "Missing value after '--junit'";
    QTest::newRow("report and JUnit in one file") << kBase + "--report a.xml --junit ./a.xml"
                                                  << "--report and --junit name the same file";
    QTest::newRow("journal switch takes no value") << kBase + "--no-journal=yes" << "no-journal";
    QTest::newRow("stray argument") << kBase + "COM2" << "unexpected argument COM2";

    const QString two = QStringLiteral("--port COM1 --port COM2 --test mixed --count 3 ");
    QTest::newRow("one port twice") << two + "--port com1" << "--port COM1 is given twice";
    QTest::newRow("one device twice") << "--port /dev/ttyS0 --port /dev/ttyS0 --test mixed --count 1"
                                      << "--port /dev/ttyS0 is given twice";
    QTest::newRow("fewer serial numbers than ports")
        << two + "--serial-no A" << "--serial-no is given 1 times for 2 ports";
    QTest::newRow("serial numbers for one port") << kBase + "--serial-no A --serial-no B"
                                                 << "--serial-no is given 2 times for 1 ports";
    QTest::newRow("one serial number twice") << two + "--serial-no A --serial-no A"
                                             << "--serial-no A is given for COM1 and COM2";
    QTest::newRow("second serial number reaching another folder")
        << two + "--serial-no A --serial-no ../B" << "--serial-no ../B: cannot name a file";
    QTest::newRow("link to a port not given") << two + "--link COM1:COM3" << "--link COM1:COM3: expected two of";
    QTest::newRow("link without a colon") << two + "--link COM1" << "--link COM1: expected two of";
    QTest::newRow("link to itself") << two + "--link COM1:COM1" << "a link joins two terminals";
    QTest::newRow("two links from one sender") << "--port COM1 --port COM2 --port COM3 --test mixed --count 1 "
                                                  "--link COM1:COM2 --link COM1:COM3"
                                               << "COM1 already sends on a link";
    QTest::newRow("link on a positioning test")
        << "--port COM1 --port COM2 --test positioning --count 1 --link COM1:COM2" << "--link needs --test messages";
    QTest::newRow("link with code messages") << two + "--link COM1:COM2 --message-type code --message A1"
                                             << "--link needs --message-type 汉字 or 混发";
    QTest::newRow("link and recipient") << two + "--link COM1:COM2 --recipient 5"
                                        << "--recipient and --link cannot be given together";
    QTest::newRow("link criterion without a link") << two + "--min-delivery-rate 90"
                                                   << "judge links: give --link";
    QTest::newRow("delivery rate over 100") << two + "--link COM1:COM2 --min-delivery-rate 100.5"
                                            << "--min-delivery-rate 100.5";
    QTest::newRow("fractional latency") << two + "--link COM1:COM2 --max-latency-ms 1.5" << "--max-latency-ms 1.5";
}

void TstRunOptions::refused()
{
    QFETCH(QString, line);
    QFETCH(QString, says);
    RunOptions o;
    QString message;
    QCOMPARE(ParseRunOptions(Args(line), &o, &message), RunParse::Error);
    // Looks for the fragment anywhere, so the wording around it can change without touching the
    // table. On failure the full message is printed.
    QVERIFY2(message.contains(says), qPrintable(message));
}

void TstRunOptions::messageTextsAsTheRequestReadsThem_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<MessageType>("messageType");
    QTest::addColumn<QByteArray>("gbkText");

    const auto gbk = [](const char *utf8) { return Gbk::FromUnicode(QString::fromUtf8(utf8)); };
    QTest::newRow("mixed, test text") << "混发" << QString() << MessageType::Mixed << QByteArray();
    QTest::newRow("chinese alias") << "chinese" << "北斗" << MessageType::Chinese << gbk("北斗");
    QTest::newRow("code") << "代码" << "A1B2" << MessageType::Code << QByteArray("A1B2");
    QTest::newRow("code in small letters, odd") << "code" << "0a1b2" << MessageType::Code << QByteArray("0a1b2");
    QTest::newRow("line break as CR LF") << "mixed" << "a\nb" << MessageType::Mixed << QByteArray("a\r\nb");
}

void TstRunOptions::messageTextsAsTheRequestReadsThem()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    // Type and text are appended as arguments of their own, after the line is split, so a text
    // always reaches the parser whole.
    QStringList args = Args(kMessages) << QStringLiteral("--message-type") << type;
    if (!text.isEmpty())
        args << QStringLiteral("--message") << text;
    RunOptions o;
    QString message;
    QCOMPARE(ParseRunOptions(args, &o, &message), RunParse::Run);
    QTEST(o.messageType, "messageType");
    QTEST(o.message.gbk, "gbkText");
}

// Each terminal gets the test options, its own port and the name of its
// files; a link's sender knows its messages do not come back.
void TstRunOptions::severalPorts_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QStringList>("serialNos");   // of each terminal
    QTest::addColumn<bool>("namedByAddress");
    QTest::addColumn<QString>("links");            // "from>to," by index
    QTest::addColumn<QString>("senders");          // "1" for a link's sender, "0" otherwise

    QTest::newRow("one port stays one run") << kBase + "--serial-no A" << QStringList{"COM1"} << QStringList{"A"}
                                            << false << "" << "0";
    // Without a serial number a single port is still not marked for naming by address; that mark
    // belongs to runs over several ports, as the next row shows.
    QTest::newRow("one port without a serial number")
        << kBase << QStringList{"COM1"} << QStringList{""} << false << "" << "0";
    QTest::newRow("three ports named by address")
        << "--port COM1 --port /dev/ttyUSB0 --port com3 --test mixed --count 3"
        << QStringList{"COM1", "/dev/ttyUSB0", "COM3"}
        << QStringList{"", "", ""} << true << "" << "000";
    // Serial numbers go to ports by order of appearance. The link names its ends in its own order
    // and in either case: com2 is the second port, index 1, and COM1 is index 0, hence "1>0,". The
    // sender is therefore the second terminal, "01".
    QTest::newRow("serial numbers in the ports' order and a link")
        << "--port COM1 --serial-no A --port COM2 --serial-no B --test messages --count 3 --link com2:COM1 "
           "--min-delivery-rate 90 --max-latency-ms 500"
        << QStringList{"COM1", "COM2"} << QStringList{"A", "B"} << false << "1>0," << "01";
    // The path has a colon itself, so the link value has two. Cutting at the first would give
    // /dev/serial/by-path/pci-0 and 1:COM2, neither of them a given port; only the last colon
    // separates two that are.
    QTest::newRow("a device path with a colon")
        << "--port /dev/serial/by-path/pci-0:1 --port COM2 --test mixed --count 1 "
           "--link /dev/serial/by-path/pci-0:1:COM2"
        << QStringList{"/dev/serial/by-path/pci-0:1", "COM2"} << QStringList{"", ""} << true << "0>1," << "10";
}

void TstRunOptions::severalPorts()
{
    QFETCH(QString, line);
    QFETCH(QStringList, ports);
    QFETCH(QStringList, serialNos);
    QFETCH(QString, senders);
    RunOptions o;
    QString message;
    QCOMPARE(ParseRunOptions(Args(line), &o, &message), RunParse::Run);
    // More than one port is what makes a run a bench; one port stays an ordinary run even with a
    // serial number.
    QCOMPARE(o.IsBench(), ports.size() > 1);
    QTEST(o.serialNoFromAddress, "namedByAddress");
    QString links;
    // A link holds indices into the list of ports, not names. They are joined into one string so
    // that number, order and direction are compared at once; no links gives the empty string.
    for (const RunLink &link : o.links)
        links += QStringLiteral("%1>%2,").arg(link.from).arg(link.to);
    QTEST(links, "links");
    // Must hold before the loop, which indexes by the expected ports and asks TerminalOptions for
    // each of them.
    QCOMPARE(o.ports.size(), ports.size());
    for (int i = 0; i < ports.size(); ++i) {
        const RunOptions terminal = TerminalOptions(o, i);
        QCOMPARE(terminal.port, ports[i]);
        // The expected number comes from the name itself: COM3 without its first three characters
        // is 3, and a device path gives 0.
        QCOMPARE(terminal.portNumber, ports[i].startsWith(QLatin1String("COM")) ? ports[i].mid(3).toUInt() : 0u);
        QCOMPARE(terminal.serialNo.gbk, serialNos[i].toLatin1());
        // The string has one character per terminal, so a row with three ports needs three.
        QCOMPARE(terminal.sendsOnLink, senders[i] == QLatin1Char('1'));
        // Options that are not tied to one port have to reach each terminal unchanged.
        QCOMPARE(terminal.count, o.count);
        QCOMPARE(terminal.test, o.test);
    }
    // The figures below are those of the one row that gives link criteria. A new row with
    // --min-delivery-rate must use the same two values, or they need columns of their own.
    if (line.contains(QLatin1String("--min-delivery-rate"))) {
        QCOMPARE(o.minDeliveryRate.value_or(-1), 90.0);
        QCOMPARE(o.maxLatencyMs.value_or(-1), qint64(500));
    }
}

// Help comes back through the same parameter that carries error messages. The list is kept by
// hand, so a new option is checked only once it is added here; the last entry is not an option but
// the part of the help on exit codes.
void TstRunOptions::helpNamesEveryOption()
{
    RunOptions o;
    QString help;
    QCOMPARE(ParseRunOptions(Args(QStringLiteral("--help")), &o, &help), RunParse::ShowHelp);
    for (const char *option : {"--port", "--baud", "--test", "--period", "--count", "--duration", "--serial-no",
                               "--message-type", "--message", "--recipient", "--min-success-rate", "--max-response-ms",
                               "--link", "--min-delivery-rate", "--max-latency-ms",
                               "--report", "--junit", "--no-journal", "--json",
                               "--card-timeout", "--grace", "--port-wait", "Exit status"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
}

// What a user asks before anything runs: the text is printed as it stands,
// whatever else is on the line.
void TstRunOptions::helpAndVersion_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<RunParse>("outcome");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("holds");

    // Built from the program's version constant, so a new release needs no change here. The line
    // break is part of the expected start, so nothing may follow the number on that line.
    const QString version = QStringLiteral("corvane-run %1\n").arg(QLatin1String(kCorvaneVersion));
    const QString licence = QStringLiteral("License GPL-3.0-or-later <https://gnu.org/licenses/gpl.html>");
    QTest::newRow("--version") << "--version" << RunParse::ShowVersion << version << licence;
    // The rest of the line is a complete, valid run, yet the version request wins and no run is
    // reported.
    QTest::newRow("-v beside run options") << kBase + "-v" << RunParse::ShowVersion << version << "NO WARRANTY";
    QTest::newRow("--help-all, listed by --help") << "--help-all" << RunParse::ShowHelp << "Usage: "
                                                  << "--port-wait";
}

void TstRunOptions::helpAndVersion()
{
    QFETCH(QString, line);
    QFETCH(QString, start);
    QFETCH(QString, holds);
    RunOptions o;
    QString text;
    // This call also fills the text that the next two checks read, so it has to stay ahead of
    // them.
    QTEST(ParseRunOptions(Args(line), &o, &text), "outcome");
    QVERIFY2(text.startsWith(start), qPrintable(text));
    QVERIFY2(text.contains(holds), qPrintable(text));
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstRunOptions)
#include "tst_runoptions.moc"
