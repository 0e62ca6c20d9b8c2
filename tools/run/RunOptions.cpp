/*
 * Turns the command line into one RunOptions, or into a message saying why not. A table of options
 * feeds QCommandLineParser; a chain of reading steps then checks the values, stops at the first
 * that fails and leaves its message in the shared Reader. The steps fill one RunOptions in turn,
 * and later ones rely on what earlier ones stored, so their order matters. The caller's options
 * are replaced only when the whole chain has passed. For a run of several terminals,
 * TerminalOptions() then makes each one's own copy.
 */
#include "RunOptions.h"

#include "Gbk.h"
#include "HexText.h"
#include "LogRecord.h"
#include "NetPortAddress.h"
#include "ProgramVersion.h"
#include "ReferencePoint.h"
#include "Requests.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// The window's rate list.
const unsigned kBaudRates[] = {110,   300,   600,   1200,   2400,   4800,   9600,   14400,
                               19200, 38400, 57600, 115200, 230400, 460800, 921600};
constexpr std::uint32_t kLongestPeriodS = 86400;   // the scheduler holds longer ones at a day
constexpr std::int64_t kMostRequests = 1000000000;
// 31,622,400 s; a double because --duration takes fractions of a second.
constexpr double kLongestDurationS = 366.0 * 86400;
// Shared by --card-timeout, --grace and --port-wait, whose help texts write the 600 out: change
// them together.
constexpr unsigned kLongestWaitS = 600;
// The highest 24-bit value, 16777215, as the help of --recipient spells it out.
constexpr std::uint32_t kHighestAddress = 0xFFFFFF;
// One hour, the ceiling of both --max-response-ms and --max-latency-ms; their help texts repeat
// the number.
constexpr std::int64_t kLongestResponseMs = 3600000;

// The window's names, and ones that need no Chinese keyboard.
struct NamedType {
    // Needs fromUtf8() to compare, while the alias is plain ASCII and is compared as Latin-1.
    const char *name;   // UTF-8
    const char *alias;
    MessageType type;
};

// Matched exactly, case included: "mixed" is taken, "Mixed" is not. The default of --message-type
// in kOptions has to be one of these names, as it is looked up like a typed one.
const NamedType kMessageTypes[] = {
    {"汉字", "chinese", MessageType::Chinese},
    {"代码", "code", MessageType::Code},
    {"混发", "mixed", MessageType::Mixed},
};

QString HelpText()
{
    // The whole text is one source string for translation: after any edit, however small, an
    // existing translation no longer matches and the English shows until it is updated. The limits
    // and defaults named in it are not derived from the code either.
    return QCoreApplication::translate("corvane-run", R"(
Runs a continuous terminal test without a window: opens the port, sends the
card check (ICJC, asked up to three times within --card-timeout), waits for
the terminal's address and service frequency, then sends positioning
requests, message requests or both in turn at the test period, counts the
answers and appends the result logs as the console's window does. Ends after
--count requests or --duration seconds, on Ctrl+C, SIGTERM or SIGHUP, or
when the port goes away, and prints a summary once every file is written.

The test period is --period, else the service frequency plus one second; a
period below that is warned of.
The result logs "<serial-no>_定位结果.txt" and "<serial-no>_通信信息.txt" are
appended in the current folder; without --serial-no they are named by the
suffix alone, as the window names them when its serial-number box is empty.
The journal of every frame, "<serial-no>_journal_<start>.csv", is written
beside them as the window writes it, unless --no-journal is given.
--report and --junit make new files only: a name already taken is refused.

Response times run from a request's frame going out to the terminal's
feedback (FKXX), for positioning also to the position (DWXX), and for a
message to the terminal itself also to its return (TXXX); the summary gives
their count, median, 95th percentile and maximum, and the requests left
unanswered. --max-response-ms judges the 95th percentile of each of these
that the test waits for; one with no answer timed fails it.

Exit status: 0 the run ran as asked (its count or its duration), every file
was written and every criterion held; with no criterion given, every kind
of request made succeeded at least once. 1 otherwise: a criterion failed,
a kind of request never succeeded, a signal ended the run early, the port
went away for good or was away at the end, or a result log, the journal,
the report or the JUnit file could not be written; the summary's "reason"
says which. 2 bad usage, a report or JUnit file that cannot be made, a port
that cannot be opened, or no answer to the card check; with --json, one
object whose "reason" says why.

Several terminals: give --port once per terminal. They are tested side by
side in one process, each with the same test options, its own result logs
and journal, and its own verdict; the run ends when every one has ended. Give
--serial-no once per --port, in the same order, or not at all, and each
terminal's files are named after the address its card check returns (its
journal begins with that answer). A terminal that does not answer its card
check, or two that answer with one address and no serial numbers, end the
run before any test starts (exit status 2). Each line of progress begins
with its port; with several ports --report writes one page, a section
per terminal.
--link A:B (A and B as given to --port) makes A's messages go to B's
address, each tagged "#n" at the end of its text, and counts at B what
arrived, how late, twice or out of turn; A's test must send messages. After
the last request the run waits up to --grace seconds for messages still on
their way; those that never came are lost. A link with no criterion given
passes when at least one message was delivered; with any, when they hold.
A duplicated message always fails it. The run passes only when every
terminal and every link passes. --json prints one object with "terminals"
(each as a run of one port prints it) and "links"; --junit writes one test
suite per terminal and per link.)");
}

// Joins the parser with the one message a failed parse reports. Whatever sets the message returns
// false, so a step can refuse and explain in a single return statement. The parser is held by
// reference and must outlive the reader.
class Reader {
public:
    explicit Reader(QCommandLineParser &parser) : m_parser(parser) {}

    // True only for an option that was typed; a default does not count. Checks such as
    // "--serve-linger needs --serve" depend on this, since --serve-linger has a default.
    bool Set(const char *name) const { return m_parser.isSet(QLatin1String(name)); }
    // The typed value, or the default from kOptions when there is none; of an option given several
    // times, the last.
    QString Value(const char *name) const { return m_parser.value(QLatin1String(name)); }
    // What was typed, in the order given. For an option without a default the list is empty when
    // it was not given, which the steps for serial numbers, references and links rely on.
    QStringList Values(const char *name) const { return m_parser.values(QLatin1String(name)); }

    // False, with the message set, unless the value is a whole number in range.
    bool Whole(const char *name, std::int64_t min, std::int64_t max, std::int64_t *value)
    {
        // Text that is no number leaves 0 in *value, and one out of range leaves that number, so
        // callers use it only after true.
        const QString text = Value(name);
        bool ok = false;
        *value = text.toLongLong(&ok, 10);
        // toLongLong() would take a leading "+", which is refused here: "+5" fails where "5"
        // passes.
        if (ok && !text.startsWith(QLatin1Char('+')) && *value >= min && *value <= max)
            return true;
        return Invalid(name, text,
                       QCoreApplication::translate("corvane-run", "a whole number from %1 to %2").arg(min).arg(max));
    }
    // With minExcluded the lower bound itself is refused: --duration 0 fails and 0.5 passes, while
    // a rate of 0 percent is allowed.
    bool Number(const char *name, double min, double max, bool minExcluded, double *value)
    {
        const QString text = Value(name);
        bool ok = false;
        *value = text.toDouble(&ok);
        if (ok && std::isfinite(*value) && (minExcluded ? *value > min : *value >= min) && *value <= max)
            return true;
        const QString bound = minExcluded
            ? QCoreApplication::translate("corvane-run", "a number above %1 and at most %2")
            : QCoreApplication::translate("corvane-run", "a number from %1 and at most %2");
        return Invalid(name, text, bound.arg(min).arg(max));
    }
    // Replaces any earlier message, so a caller can follow a failed Whole() with a more fitting
    // text, as ReadLine() does.
    bool Invalid(const char *name, const QString &text, const QString &expected)
    {
        // The three texts go in with one arg() call: a "%1" typed by the user stays as typed and
        // is not filled in by a later one. --count 0 gives "--count 0: expected a whole number
        // from 1 to 1000000000".
        m_strMessage = QCoreApplication::translate("corvane-run", "--%1 %2: expected %3")
                           .arg(QLatin1String(name), text, expected);
        return false;
    }
    // For refusals that concern a combination of options, or that need a wording of their own.
    bool Fail(const QString &message)
    {
        m_strMessage = message;
        return false;
    }
    QString Message() const { return m_strMessage; }

private:
    QCommandLineParser &m_parser;
    QString m_strMessage;
};

// Name, value name (none for a switch), default value and help of each
// option, in the order --help lists them.
struct OptionEntry {
    const char *name;
    // Null makes the option a switch, and its default is then not looked at.
    const char *valueName;
    const char *defaultValue;   // UTF-8
    const char *help;           // UTF-8, translated when shown
};

// The steps below look options up by these names as plain strings, so a name changed here alone is
// noticed only when the program runs. The defaults pass through the same range checks as typed
// values and must lie within them. QT_TRANSLATE_NOOP only marks the help texts for translation;
// AddOptions() does the translating, when a translator can already be installed.
const OptionEntry kOptions[] = {
    {"port", "port", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "COM1 to COM254 (as the window's port list finds them), a device path "
                                      "such as /dev/ttyUSB0, or a serial device server's port: "
                                      "socket://HOST:PORT (raw TCP) or rfc2217://HOST:PORT (RFC 2217). Required; "
                                      "once per terminal to test several.")},
    {"baud", "rate", "115200", QT_TRANSLATE_NOOP("corvane-run", "Line rate, one of the window's: 110 to 921600.")},
    {"test", "test", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "positioning, messages or mixed (positioning and messages in turn). "
                                      "Required.")},
    {"period", "s", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "Seconds between two requests, 1 to 86400. Default: the service frequency "
                                      "plus one second.")},
    {"count", "N", nullptr, QT_TRANSLATE_NOOP("corvane-run", "End after N requests (for mixed: N in all).")},
    {"duration", "s", nullptr, QT_TRANSLATE_NOOP("corvane-run", "End after s seconds of testing, up to 366 days.")},
    {"serial-no", "name", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "The terminal's serial number: names the result logs. With several "
                                      "--port: once per port, in their order.")},
    {"message-type", "type", "混发",
     QT_TRANSLATE_NOOP("corvane-run", "汉字 (or chinese), 代码 (code: hexadecimal digits) or 混发 (mixed).")},
    {"message", "text", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "The message text. Default with 混发: the built-in test text; needed with "
                                      "汉字 and 代码.")},
    {"recipient", "N", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "User address the messages go to, 0 to 16777215. Default: the terminal "
                                      "itself.")},
    {"min-success-rate", "percent", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "Pass only if the success rate of each kind of request run is at least "
                                      "this percentage.")},
    {"max-response-ms", "MS", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "Pass only if the 95th percentile of each response time the test waits for "
                                      "is at most MS milliseconds, 0 to 3600000.")},
    {"reference", "LAT,LON,HEIGHT", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "The surveyed point the antenna stands on: latitude and longitude in decimal "
                                      "degrees or degrees, minutes and seconds, height in metres above the WGS-84 "
                                      "ellipsoid. The positions' accuracy is judged about it, else about their "
                                      "mean. With several --port: once for all, or once per port in their order.")},
    {"max-cep50-m", "M", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "Pass only if half the positions lie within M metres of the reference "
                                      "horizontally (CEP50). Needs --reference.")},
    {"max-cep95-m", "M", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "Pass only if 95 % of the positions lie within M metres of the reference "
                                      "horizontally (CEP95). Needs --reference.")},
    {"max-vertical95-m", "M", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "Pass only if 95 % of the positions' heights lie within M metres of the "
                                      "reference's. Needs --reference.")},
    {"link", "A:B", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "Send A's messages to B and count their delivery (A and B as given to "
                                      "--port). May be repeated; a terminal sends on one link at most.")},
    {"min-delivery-rate", "percent", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "Pass a link only if at least this percentage of its messages was "
                                      "delivered.")},
    {"max-latency-ms", "MS", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "Pass a link only if the 95th percentile of its delivery times is at most "
                                      "MS milliseconds, 0 to 3600000.")},
    {"report", "file.html", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "Write the HTML test report to this new file (charts only in the "
                                      "console's report); with several ports, one section per terminal.")},
    {"junit", "file.xml", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "Write the verdict as a JUnit XML result to this new file.")},
    {"no-journal", nullptr, nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "Write no journal of the frames sent and received.")},
    {"json", nullptr, nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "Print the summary as one JSON object; progress goes to standard error.")},
    {"card-timeout", "s", "5",
     QT_TRANSLATE_NOOP("corvane-run", "Seconds to wait for the card check's answer, 1 to 600; it is asked up to "
                                      "three times in that time.")},
    {"grace", "s", "5",
     QT_TRANSLATE_NOOP("corvane-run", "Seconds to wait for the last answers after the last request, 0 to 600.")},
    {"port-wait", "s", "60",
     QT_TRANSLATE_NOOP("corvane-run", "Seconds to wait for a lost port's device to come back, 0 to 600; 0 ends "
                                      "the run at the loss.")},
    {"serve", "[addr:]port", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "Serve the bench read-only over HTTP while it runs: a live page, /api/bench "
                                      "(this JSON) and /metrics (Prometheus). On 127.0.0.1 unless an address is "
                                      "given; any other address needs a token.")},
    {"serve-token-file", "file", nullptr,
     QT_TRANSLATE_NOOP("corvane-run", "The token every client of --serve must show, on the file's first line. "
                                      "Default on an address other than the loopback: a new one, printed once.")},
    {"serve-linger", "s", "0",
     QT_TRANSLATE_NOOP("corvane-run", "Seconds to go on serving the final verdict once the summary is printed, "
                                      "0 to 86400; a signal ends it early.")},
};

void AddOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(HelpText());
    parser.addHelpOption();
    parser.addVersionOption();
    for (const OptionEntry &entry : kOptions) {
        const QString help = QCoreApplication::translate("corvane-run", entry.help);
        // A null default becomes a null string, which leaves the option without a default: Value()
        // is then empty and Values() has no entries.
        if (entry.valueName)
            parser.addOption(QCommandLineOption(QString::fromLatin1(entry.name), help,
                                                QString::fromLatin1(entry.valueName),
                                                QString::fromUtf8(entry.defaultValue)));
        else
            parser.addOption(QCommandLineOption(QString::fromLatin1(entry.name), help));
    }
}

// Accepts three forms. A COM name is put in upper case and its number kept; a device path and a
// network address stay as typed, without a number. PortIndex() tells COM ports from the rest by
// that number.
bool ReadPort(Reader &reader, const QString &given, RunPort *p)
{
    p->port = given;
    // No leading zero and at most three digits, so COM0 and COM01 do not match and the number
    // cannot overflow. "com3" is stored as "COM3" with number 3; COM255 fits the pattern but not
    // the limit, and is not taken as a COM port.
    const QRegularExpressionMatch com =
        QRegularExpression(QStringLiteral("^COM([1-9][0-9]{0,2})$"), QRegularExpression::CaseInsensitiveOption)
            .match(p->port);
    if (com.hasMatch() && com.captured(1).toUInt() <= 254) {
        p->port = p->port.toUpper();
        p->portNumber = com.captured(1).toUInt();
        return true;
    }
    // Only the form is looked at: whether the device exists shows when the port is opened.
    if (p->port.startsWith(QLatin1Char('/')))
        return true;
    // Something that looks like a network address is refused with the address parser's own reason,
    // which says more than the general list of forms below.
    if (IsNetPortAddress(p->port)) {
        QString why;
        if (ParseNetPortAddress(p->port, &why))
            return true;
        return reader.Invalid("port", p->port, why);
    }
    return reader.Invalid("port", p->port,
                          QCoreApplication::translate("corvane-run", "COM1 to COM254, a device path, "
                                                                     "socket://HOST:PORT or rfc2217://HOST:PORT"));
}

// The index of the port given as `name`; -1 when none is.
int PortIndex(const QList<RunPort> &ports, const QString &name)
{
    for (qsizetype i = 0; i < ports.size(); ++i) {
        // COM names compare without regard to case, so --link com3:COM4 finds ports given as COM3
        // and com4. Paths and network addresses have to match exactly.
        const bool com = ports[i].portNumber != 0;
        if (com ? ports[i].port.compare(name, Qt::CaseInsensitive) == 0 : ports[i].port == name)
            return int(i);
    }
    return -1;
}

bool ReadPorts(Reader &reader, RunOptions *o)
{
    if (!reader.Set("port"))
        return reader.Fail(QCoreApplication::translate("corvane-run", "--port is required"));
    for (const QString &given : reader.Values("port")) {
        RunPort port;
        if (!ReadPort(reader, given, &port))
            return false;
        // Looked up after ReadPort() has settled the case, so that "com3" and "COM3" count as the
        // same port.
        if (PortIndex(o->ports, port.port) >= 0)
            return reader.Fail(QCoreApplication::translate("corvane-run", "--port %1 is given twice").arg(port.port));
        o->ports.append(port);
    }
    // The first port also fills the single-port fields. --port was found set and each value added
    // an entry or ended the step, so the list is not empty here.
    o->port = o->ports.first().port;
    o->portNumber = o->ports.first().portNumber;
    return true;
}

bool ReadLine(Reader &reader, RunOptions *o)
{
    std::int64_t baud = 0;
    // The range is only a coarse first check; the list decides. 128000 passes the first and fails
    // the second. Either way the message becomes the list of rates, in place of the one Whole()
    // set.
    if (!reader.Whole("baud", 1, 4000000, &baud) || !std::count(std::begin(kBaudRates), std::end(kBaudRates), baud))
        return reader.Invalid("baud", reader.Value("baud"),
                              QCoreApplication::translate("corvane-run", "one of 110 300 600 1200 2400 4800 9600 "
                                                                         "14400 19200 38400 57600 115200 230400 "
                                                                         "460800 921600"));
    o->baud = unsigned(baud);
    return true;
}

bool ReadTest(Reader &reader, RunOptions *o)
{
    if (!reader.Set("test"))
        return reader.Fail(QCoreApplication::translate("corvane-run", "--test is required"));
    const QString name = reader.Value("test");
    // Compares with TestName() rather than with words of its own, so the accepted names and the
    // ones the program shows cannot drift apart.
    for (RunTest test : {RunTest::Positioning, RunTest::Messages, RunTest::Mixed}) {
        if (name == TestName(test)) {
            o->test = test;
            return true;
        }
    }
    return reader.Invalid("test", name, QCoreApplication::translate("corvane-run", "positioning, messages or mixed"));
}

bool ReadLength(Reader &reader, RunOptions *o)
{
    std::int64_t value = 0;
    // Without --period the field keeps its initial value: the period then depends on the service
    // frequency, known only once the terminal has answered.
    if (reader.Set("period")) {
        if (!reader.Whole("period", 1, kLongestPeriodS, &value))
            return false;
        o->periodS = std::uint32_t(value);
    }
    // Equal when both are given and when neither is, so one comparison refuses both cases.
    if (reader.Set("count") == reader.Set("duration"))
        return reader.Fail(QCoreApplication::translate("corvane-run", "give either --count or --duration"));
    if (reader.Set("count")) {
        if (!reader.Whole("count", 1, kMostRequests, &value))
            return false;
        o->count = value;
        return true;
    }
    return reader.Number("duration", 0, kLongestDurationS, true, &o->durationS);
}

bool ReadWaits(Reader &reader, RunOptions *o)
{
    std::int64_t value = 0;
    // Read without asking Set(), as this and the next two have defaults: "5" from the table passes
    // the same check as a typed 5. At least 1 s here, while 0 is valid for the other two.
    if (!reader.Whole("card-timeout", 1, kLongestWaitS, &value))
        return false;
    o->cardTimeoutS = unsigned(value);
    if (!reader.Whole("grace", 0, kLongestWaitS, &value))
        return false;
    o->graceS = unsigned(value);
    if (!reader.Whole("port-wait", 0, kLongestWaitS, &value))
        return false;
    o->portWaitS = unsigned(value);
    // The two criteria have no default and are stored only when given, so the rest of the program
    // can tell that none was asked for.
    if (reader.Set("min-success-rate")) {
        double rate = 0;
        if (!reader.Number("min-success-rate", 0, 100, false, &rate))
            return false;
        o->minSuccessRate = rate;
    }
    if (reader.Set("max-response-ms")) {
        std::int64_t ms = 0;
        if (!reader.Whole("max-response-ms", 0, kLongestResponseMs, &ms))
            return false;
        o->maxResponseMs = ms;
    }
    return true;
}

// Metres from 0 to a thousand kilometres.
bool ReadMetres(Reader &reader, const char *name, std::optional<double> *metres)
{
    double value = 0;
    // Not given is no error: the optional stays empty, which means no limit, whereas a typed 0 is
    // a limit of zero metres.
    if (!reader.Set(name))
        return true;
    if (!reader.Number(name, 0, 1e6, false, &value))
        return false;
    *metres = value;
    return true;
}

// One reference for every terminal, or one per port. A criterion of accuracy
// without one would judge the fixes' spread about their own mean: precision,
// which a terminal 2 km off passes.
bool ReadAccuracy(Reader &reader, RunOptions *o)
{
    // The counts allowed are none, one, or one per port: for three ports, two references are
    // refused, as nothing says which terminal goes without.
    const QStringList given = reader.Values("reference");
    if (!given.isEmpty() && given.size() != 1 && given.size() != o->ports.size())
        return reader.Fail(QCoreApplication::translate("corvane-run", "--reference is given %1 times for %2 ports: "
                                                                      "give it once for all, or once per --port")
                               .arg(given.size())
                               .arg(o->ports.size()));
    for (qsizetype i = 0; i < given.size(); ++i) {
        QString error;
        const std::optional<GeodeticPoint> point = ParseReference(given[i], &error);
        if (!point)
            return reader.Fail(QStringLiteral("--reference: ") + error);
        for (qsizetype port = 0; port < o->ports.size(); ++port) {
            // A single reference goes to all ports; otherwise the i-th goes to the i-th port
            // alone. With three given, the pass with i = 1 sets only the second port.
            if (given.size() == 1 || port == i)
                o->ports[port].reference = point;
        }
    }
    // The single-port field again mirrors the first port; it stays empty when no reference was
    // given.
    o->reference = o->ports.first().reference;
    if (!ReadMetres(reader, "max-cep50-m", &o->maxCep50M) || !ReadMetres(reader, "max-cep95-m", &o->maxCep95M)
        || !ReadMetres(reader, "max-vertical95-m", &o->maxVertical95M))
        return false;
    // A reference without a limit is fine, with any test: it only sets the point the accuracy is
    // figured about.
    if (!o->maxCep50M && !o->maxCep95M && !o->maxVertical95M)
        return true;
    if (given.isEmpty())
        return reader.Fail(QCoreApplication::translate(
            "corvane-run", "--max-cep50-m, --max-cep95-m and --max-vertical95-m judge accuracy against a surveyed "
                           "point: give --reference (precision about the positions' mean is not accuracy)"));
    // A test of messages alone takes no positions, so a limit on them would have nothing to judge.
    return o->test != RunTest::Messages
           || reader.Fail(QCoreApplication::translate(
               "corvane-run", "--max-cep50-m, --max-cep95-m and --max-vertical95-m need --test positioning or mixed"));
}

bool ReadLinkCriteria(Reader &reader, RunOptions *o)
{
    if (reader.Set("min-delivery-rate")) {
        double rate = 0;
        if (!reader.Number("min-delivery-rate", 0, 100, false, &rate))
            return false;
        o->minDeliveryRate = rate;
    }
    if (reader.Set("max-latency-ms")) {
        std::int64_t ms = 0;
        if (!reader.Whole("max-latency-ms", 0, kLongestResponseMs, &ms))
            return false;
        o->maxLatencyMs = ms;
    }
    // Needs o->links as ReadLinks() left it, so this step has to come after that one.
    const bool criteria = o->minDeliveryRate || o->maxLatencyMs;
    return !criteria || !o->links.isEmpty()
           || reader.Fail(QCoreApplication::translate("corvane-run",
                                                      "--min-delivery-rate and --max-latency-ms judge links: give "
                                                      "--link"));
}

// A device path may hold a colon: the split is where both sides name ports.
bool ReadLink(Reader &reader, const QString &given, const RunOptions &o, RunLink *link)
{
    for (qsizetype colon = given.indexOf(QLatin1Char(':')); colon > 0;
         colon = given.indexOf(QLatin1Char(':'), colon + 1)) {
        const int from = PortIndex(o.ports, given.left(colon));
        const int to = PortIndex(o.ports, given.mid(colon + 1));
        if (from >= 0 && to >= 0) {
            *link = RunLink{from, to};
            return true;
        }
    }
    return reader.Invalid("link", given,
                          QCoreApplication::translate("corvane-run", "two of the ports given to --port, as A:B"));
}

// A link's sender addresses its recipient alone, and only a test that
// sends messages has anything to deliver.
bool ReadLinks(Reader &reader, RunOptions *o)
{
    // Repeats are taken in the order given, and the ports are held as indexes into o->ports, so
    // that list must not be reordered afterwards.
    for (const QString &given : reader.Values("link")) {
        RunLink link;
        if (!ReadLink(reader, given, *o, &link))
            return false;
        if (link.from == link.to)
            return reader.Fail(QCoreApplication::translate("corvane-run", "--link %1: a link joins two terminals")
                                   .arg(given));
        // Only the sender has to be unique, since its messages go to one address; several links
        // may end at the same terminal. A:B with B:A is allowed, A:B with A:C is not.
        for (const RunLink &earlier : std::as_const(o->links)) {
            if (earlier.from == link.from)
                return reader.Fail(QCoreApplication::translate("corvane-run", "--link %1: %2 already sends on a "
                                                                              "link")
                                       .arg(given, o->ports[link.from].port));
        }
        o->links.append(link);
    }
    // The rules below concern links alone: without one, a code message or a --recipient is fine.
    if (o->links.isEmpty())
        return true;
    if (o->test == RunTest::Positioning)
        return reader.Fail(QCoreApplication::translate("corvane-run", "--link needs --test messages or mixed: a "
                                                                      "positioning test sends no message"));
    // Hexadecimal digits leave no room for the "#n" tag.
    if (o->messageType == MessageType::Code)
        return reader.Fail(QCoreApplication::translate("corvane-run", "--link needs --message-type 汉字 or 混发: a "
                                                                      "code message cannot carry its number"));
    return !reader.Set("recipient")
           || reader.Fail(QCoreApplication::translate("corvane-run", "--recipient and --link cannot be given together: "
                                                                     "a link's messages go to its recipient"));
}

// Declared ahead of their definitions because ReadSerialNo() uses them first. The shorter form
// reads an option's own value; the longer takes the text, for an option given once per port.
bool ReadGbkText(Reader &reader, const char *name, COperatorText *text);
bool ReadGbkText(Reader &reader, const char *name, const QString &typed, COperatorText *text);

bool ReadFilePath(Reader &reader, const char *name, QString *path)
{
    // An option not given leaves the path empty, and one given as an empty text is refused. An
    // empty path therefore means that the file was not asked for.
    if (!reader.Set(name))
        return true;
    *path = reader.Value(name);
    return !path->isEmpty() || reader.Invalid(name, *path, QCoreApplication::translate("corvane-run", "a file name"));
}

bool ReadOutputs(Reader &reader, RunOptions *o)
{
    o->journal = !reader.Set("no-journal");
    if (!ReadFilePath(reader, "report", &o->reportPath) || !ReadFilePath(reader, "junit", &o->junitPath))
        return false;
    // Compared as absolute paths, so "out.xml" and the full path of the same file are found equal.
    // The test for an empty path comes first because two options left out would also compare
    // equal.
    const bool samePath = !o->reportPath.isEmpty()
                          && QFileInfo(o->reportPath).absoluteFilePath() == QFileInfo(o->junitPath).absoluteFilePath();
    return !samePath
           || reader.Fail(QCoreApplication::translate("corvane-run", "--report and --junit name the same file"));
}

// A serial number that cannot name a file would leave the run without its
// result logs and journal.
bool ReadSerialNo(Reader &reader, const QString &given, COperatorText *serialNo)
{
    if (!ReadGbkText(reader, "serial-no", given, serialNo))
        return false;
    // LogFileName() answers with an empty name when the serial number cannot be part of one.
    // Asking it here refuses the number before the port is opened, not when the first result is to
    // be written.
    return !LogFileName(serialNo->gbk, PositionLogSuffix()).isEmpty()
           || reader.Fail(QCoreApplication::translate("corvane-run", "--serial-no %1: cannot name a file (no “/”, “..” "
                                                                     "or zero byte)")
                              .arg(given));
}

// One serial number per port, none shared: two terminals would write one
// pair of result logs.
bool ReadSerialNos(Reader &reader, RunOptions *o)
{
    const QStringList given = reader.Values("serial-no");
    // Without serial numbers, the files of several terminals are named by the addresses the card
    // checks return; with one port they keep the plain suffix names.
    if (given.isEmpty()) {
        o->serialNoFromAddress = o->IsBench();
        return true;
    }
    if (given.size() != o->ports.size())
        return reader.Fail(QCoreApplication::translate("corvane-run", "--serial-no is given %1 times for %2 ports: "
                                                                      "give it once per --port, or not at all")
                               .arg(given.size())
                               .arg(o->ports.size()));
    for (qsizetype i = 0; i < given.size(); ++i) {
        if (!ReadSerialNo(reader, given[i], &o->ports[i].serialNo))
            return false;
        // Each number is compared with the ones before it, which covers all pairs. The GBK bytes
        // are compared, the form that names the files.
        for (qsizetype j = 0; j < i; ++j) {
            if (o->ports[j].serialNo.gbk == o->ports[i].serialNo.gbk)
                return reader.Fail(QCoreApplication::translate("corvane-run", "--serial-no %1 is given for %2 and %3: "
                                                                              "each terminal needs its own")
                                       .arg(given[i], o->ports[j].port, o->ports[i].port));
        }
    }
    // Mirrors the first port for a run of one, as ReadPorts() does.
    o->serialNo = o->ports.first().serialNo;
    return true;
}

// A text GBK cannot hold would be sent with "?" in its place.
bool ReadGbkText(Reader &reader, const char *name, COperatorText *text)
{
    return ReadGbkText(reader, name, reader.Value(name), text);
}

// Line breaks become "\r\n" before the text is encoded, so each one typed as "\n" takes two bytes
// of the message's length limit.
bool ReadGbkText(Reader &reader, const char *name, const QString &typed, COperatorText *text)
{
    *text = COperatorText::FromUnicode(QString(typed).replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    if (text->Encodable())
        return true;
    return reader.Fail(QCoreApplication::translate("corvane-run", "--%1: character %2 (“%3”) cannot be written in GBK")
                           .arg(QLatin1String(name))
                           .arg(text->unencodable.position)
                           .arg(text->unencodable.character));
}

// The window reads a code text up to its first character that is not a
// digit and sends the rest of it nowhere; a run is told instead, before it
// sends a message that is not the one asked for.
bool ReadCodeDigits(Reader &reader, const QString &typed)
{
    // An empty text passes this loop and is left to the payload check in ReadMessage().
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        // The range test has to come before the cast to char, which would cut a wider character
        // down to a digit: U+0141 would become 0x41, "A". A value of 16 or more is how
        // HexDigitValue() marks a character that is no digit.
        if (c.unicode() > 0x7F || HexDigitValue(char(c.unicode())) >= 16)
            return reader.Fail(QCoreApplication::translate("corvane-run", "--message: 代码 takes hexadecimal digits "
                                                                          "only (0-9, A-F); character %1 (“%2”) is "
                                                                          "not one")
                                   .arg(i + 1)
                                   .arg(c));
    }
    return true;
}

// The message is checked as the request would build it, so that a run
// never starts with a message that every tick would refuse.
bool ReadMessage(Reader &reader, RunOptions *o)
{
    // Asks what was typed, so the default of --message-type does not make a positioning test look
    // as if message options had been given.
    const bool messageOptions = reader.Set("message-type") || reader.Set("message") || reader.Set("recipient");
    if (o->test == RunTest::Positioning)
        return !messageOptions
               || reader.Fail(QCoreApplication::translate(
                   "corvane-run", "--message-type, --message and --recipient need --test messages or mixed"));
    const QString type = reader.Value("message-type");
    const NamedType *chosen = nullptr;
    for (const NamedType &choice : kMessageTypes) {
        if (type == QString::fromUtf8(choice.name) || type == QLatin1String(choice.alias))
            chosen = &choice;
    }
    if (!chosen)
        return reader.Invalid(
            "message-type", type,
            QCoreApplication::translate("corvane-run", "汉字, 代码 or 混发 (chinese, code or mixed)"));
    o->messageType = chosen->type;
    // Without --message the text is empty, which is no error yet: whether the type can do without
    // one is decided by BuildMessagePayload() below.
    if (!ReadGbkText(reader, "message", &o->message))
        return false;
    // Looks at the typed text, before the payload is built, so that the message can name the very
    // character that is wrong.
    if (o->messageType == MessageType::Code && !ReadCodeDigits(reader, reader.Value("message")))
        return false;
    // Built only for its result and then dropped; the options keep the text itself.
    MessagePayload payload;
    // The switch has no default, so a compiler can warn when PayloadResult gains a value that is
    // not handled here.
    switch (BuildMessagePayload(o->messageType, o->message.gbk, &payload)) {
    case PayloadResult::Ok:
        break;
    case PayloadResult::EmptyText:
        return reader.Fail(
            QCoreApplication::translate("corvane-run", "--message is required with --message-type %1").arg(type));
    case PayloadResult::TooManyDigits:
        // Two hexadecimal digits make one byte, hence twice the capacity.
        return reader.Fail(
            QCoreApplication::translate("corvane-run", "--message: at most %1 code digits").arg(2 * kHexReadCapacity));
    case PayloadResult::FrameTooLong:
        return reader.Fail(
            QCoreApplication::translate("corvane-run", "--message: at most %1 bytes in GBK").arg(kMaxMessageContent));
    }
    if (reader.Set("recipient")) {
        std::int64_t recipient = 0;
        if (!reader.Whole("recipient", 0, kHighestAddress, &recipient))
            return false;
        // Stored as decimal text made from the number, not as typed: "007" becomes "7". Left empty
        // without the option, in which case the messages go to the terminal itself.
        o->recipient = QByteArray::number(qlonglong(recipient));
    }
    return true;
}

bool ReadServe(Reader &reader, RunOptions *o)
{
    if (!reader.Set("serve")) {
        // Refused rather than ignored, so that a forgotten --serve does not pass unnoticed.
        for (const char *name : {"serve-token-file", "serve-linger"}) {
            if (reader.Set(name))
                return reader.Fail(QCoreApplication::translate("corvane-run", "--%1 needs --serve").arg(QLatin1String(name)));
        }
        return true;
    }
    QString error;
    // Empty when the address cannot be read; the parser's reason then becomes the message.
    o->serve = ParseServeAddress(reader.Value("serve"), &error);
    if (!o->serve)
        return reader.Fail(QCoreApplication::translate("corvane-run", "--serve %1").arg(error));
    // Only the file's name is kept; it is not opened in this step.
    o->serveTokenFile = reader.Value("serve-token-file");
    std::int64_t linger = 0;
    if (!reader.Whole("serve-linger", 0, 86400, &linger))
        return false;
    o->serveLingerS = unsigned(linger);
    return true;
}

} // namespace

// *message is filled for help, version and error, and left alone for Run; *options changes for Run
// only.
RunParse ParseRunOptions(const QStringList &arguments, RunOptions *options, QString *message)
{
    QCommandLineParser parser;
    AddOptions(parser);
    // parse(), unlike process(), does not print or end the program itself, so what to show and the
    // exit status stay with the caller. An unknown option fails here, before --help is looked at.
    if (!parser.parse(arguments)) {
        *message = parser.errorText();
        return RunParse::Error;
    }
    // addHelpOption() lists --help-all too; with no Qt options of its own
    // to add, it shows the same text.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        *message = parser.helpText();
        return RunParse::ShowHelp;
    }
    // Help and version are answered before the options are checked, so they work without --port
    // and --test.
    if (parser.isSet(QStringLiteral("version"))) {
        *message = ProgramVersionText("corvane-run");
        return RunParse::ShowVersion;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *message = QCoreApplication::translate("corvane-run", "unexpected argument %1")
                       .arg(parser.positionalArguments().first());
        return RunParse::Error;
    }
    RunOptions o;
    Reader reader(parser);
    // The order carries dependencies: the ports come first because serial numbers, links and
    // references are stored or looked up by port; the test is read before the message, link and
    // accuracy steps that ask for it; ReadMessage() sets the message type that ReadLinks() checks.
    // With several mistakes on one command line, the first step to fail decides which is reported.
    const bool ok = ReadPorts(reader, &o) && ReadLine(reader, &o) && ReadTest(reader, &o) && ReadLength(reader, &o)
                    && ReadWaits(reader, &o) && ReadOutputs(reader, &o) && ReadSerialNos(reader, &o)
                    && ReadMessage(reader, &o) && ReadLinks(reader, &o) && ReadLinkCriteria(reader, &o)
                    && ReadServe(reader, &o)
                    && ReadAccuracy(reader, &o);
    if (!ok) {
        *message = reader.Message();
        return RunParse::Error;
    }
    o.json = parser.isSet(QStringLiteral("json"));
    *options = o;
    return RunParse::Run;
}

// Makes the options of one terminal out of those of the whole run: the port's own fields replace
// the single-port ones and everything else is copied, the full lists of ports and links included.
// `index` must be a valid place in options.ports, as it is not checked here.
RunOptions TerminalOptions(const RunOptions &options, int index)
{
    RunOptions terminal = options;
    const RunPort &port = options.ports[index];
    terminal.port = port.port;
    terminal.portNumber = port.portNumber;
    terminal.serialNo = port.serialNo;
    terminal.reference = port.reference;
    // Set when any link starts at this terminal. With the single link 0 to 1, terminal 0 gets
    // true, while terminal 1, which only receives, keeps the value copied from the options.
    for (const RunLink &link : options.links)
        terminal.sendsOnLink = terminal.sendsOnLink || link.from == index;
    return terminal;
}

// A switch without a default, so a new RunTest can draw a compiler warning; the return after it
// only serves a value outside the enum.
TestMethod TestMethodOf(RunTest test)
{
    switch (test) {
    case RunTest::Positioning: return TestMethod::ContinuousPositioning;
    case RunTest::Messages: return TestMethod::ContinuousMessage;
    case RunTest::Mixed: return TestMethod::Mixed;
    }
    return TestMethod::Normal;
}

// ReadTest() accepts exactly these words, so changing one changes the command line too. They are
// not translated.
QString TestName(RunTest test)
{
    switch (test) {
    case RunTest::Positioning: return QStringLiteral("positioning");
    case RunTest::Messages: return QStringLiteral("messages");
    case RunTest::Mixed: return QStringLiteral("mixed");
    }
    return QString();
}
