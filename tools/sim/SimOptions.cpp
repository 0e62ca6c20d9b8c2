/*
 * Turns the command line into a SimPlan: the settings of each terminal, the network's rules and
 * the duration. ParseSimPlan parses the whole line once for help, version, stray arguments and the
 * options of the whole run; ReadTerminals then splits it at each --port and parses the groups
 * again, each on top of the options before the first --port. AddOptions declares the same options
 * on every parser, so a group is understood just as the whole line is. The caller's plan is
 * written only once everything has passed.
 */
#include "SimOptions.h"

#include "NetPortAddress.h"
#include "PositionOptions.h"
#include "ProgramVersion.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <limits>

namespace {

// A probability option and the FaultRates member it sets, so that one loop can declare the whole
// table and another read it. A null field means that the caller names the target itself.
struct RateOption {
    const char *name;
    const char *help;
    double FaultRates::*field;
};

const RateOption kRateOptions[] = {
    {"crc-error-rate", "Messages delivered with CRC flag 0x01.", &FaultRates::crcError},
    {"fail-rate", "Requests answered with feedback 0x01 (failed).", &FaultRates::fail},
    {"suppress-rate", "Requests answered with feedback 0x07 (suppressed).", &FaultRates::suppress},
    {"no-fix-rate", "Positioning requests accepted without a $DWXX.", &FaultRates::noFix},
    {"corrupt-rate", "Outgoing frames with one byte changed.", &FaultRates::corrupt},
    {"drop-rate", "Requests left without any answer.", &FaultRates::drop},
};

// The whole-number options and their ranges.
struct NumberOption {
    const char *name;
    const char *help;
    // Both ends are allowed. Each max used below fits the 32-bit type its value is later cast to,
    // so those casts cut nothing off.
    unsigned long long min;
    unsigned long long max;
    const char *valueName = "n";
};

const NumberOption kAddress {"address", "User address, 0 to 16777215.", 0, 0xFFFFFF};
const NumberOption kServiceFreq {"service-freq", "Service frequency in seconds, 0 to 65535.", 0, 0xFFFF};
const NumberOption kSeed {"seed", "Seed of the fault injection.", 0, std::numeric_limits<std::uint32_t>::max()};
const NumberOption kBaud {"baud", "Pace the output at baud / 10 bytes per second.", 10, 4000000};
const NumberOption kNetworkDelay {"network-delay",
                                  "Milliseconds a message takes from one terminal to another, up to an hour "
                                  "(default 500).",
                                  0, 3600000, "ms"};
// Declared without a default, because the default depends on the delay; ReadNetwork works it out.
const NumberOption kNetworkJitter {"network-jitter",
                                   "Up to this many milliseconds more or less, evenly spread, never below 0 "
                                   "(default: a fifth of the delay).",
                                   0, 3600000, "ms"};
// Kept out of kRateOptions, because ReadRates would follow its null field; ReadNetwork passes the
// target instead.
const RateOption kNetworkLoss {"network-loss", "Messages between terminals lost on the way.", nullptr};

// Declares options on a parser and reads them back with a range check, keeping the message of the
// last failure. It holds the parser by reference: the parser must outlive it, and must have parsed
// before a value is read.
class OptionReader {
public:
    explicit OptionReader(QCommandLineParser &parser) : m_parser(parser) {}

    void Add(const NumberOption &o, const QString &defaultValue = QString())
    {
        m_parser.addOption(
            QCommandLineOption(Name(o.name), QString::fromLatin1(o.help), QString::fromLatin1(o.valueName), defaultValue));
    }
    // False, with the message set, when the value is no number in range.
    bool Read(const NumberOption &o, unsigned long long *value)
    {
        const QString text = m_parser.value(Name(o.name));
        bool ok = false;
        *value = text.toULongLong(&ok, 10);
        if (ok && *value >= o.min && *value <= o.max)
            return true;
        return Invalid(o.name, text, QStringLiteral("%1 to %2").arg(o.min).arg(o.max));
    }
    bool ReadRate(const RateOption &r, double *rate)
    {
        const QString text = m_parser.value(Name(r.name));
        bool ok = false;
        *rate = text.toDouble(&ok);
        return (ok && *rate >= 0 && *rate <= 1) || Invalid(r.name, text, QStringLiteral("a probability from 0 to 1"));
    }
    bool Invalid(const char *name, const QString &text, const QString &expected)
    {
        m_strMessage = QStringLiteral("--%1 %2: expected %3").arg(Name(name), text, expected);
        return false;
    }
    bool IsSet(const char *name) const { return m_parser.isSet(Name(name)); }
    QString Value(const char *name) const { return m_parser.value(Name(name)); }
    QString Message() const { return m_strMessage; }

    static QString Name(const char *name) { return QString::fromLatin1(name); }

private:
    QCommandLineParser &m_parser;
    QString m_strMessage;
};

void AddOptions(QCommandLineParser &parser, OptionReader &reader)
{
    const SimOptions defaults;
    parser.setApplicationDescription(QStringLiteral(
        "Plays a BeiDou RDSS terminal on a pseudo-terminal published as a COM port,\n"
        "or behind a network port that it listens on (raw TCP or RFC 2217).\n"
        "\n"
        "Several terminals: give --port once for each. Options before the first --port\n"
        "apply to every terminal, options after a --port to that terminal alone;\n"
        "--duration, --network-delay, --network-jitter and --network-loss apply to the\n"
        "whole run, wherever they stand. A message one terminal sends to another's\n"
        "address reaches that one as $TXXX after the network delay, unless the network\n"
        "loses it or nobody has its line open; one for an address not played here is\n"
        "accepted and goes nowhere. The network draws from the --seed given before the\n"
        "first --port. Each terminal draws its faults from its seed and its place on\n"
        "the command line, so that no two fail in step; the first draws as a lone\n"
        "terminal with that seed."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(QStringLiteral("port"), QStringLiteral("COM name to publish, or socket://HOST:PORT or rfc2217://HOST:PORT to listen on as a serial device server; repeat for more terminals."),
                                        QStringLiteral("COMn"), defaults.portName));
    reader.Add(kAddress, QString::number(defaults.address));
    reader.Add(kServiceFreq, QString::number(defaults.serviceFreq));
    reader.Add(kSeed, QString::number(defaults.seed));
    // No default here: ReadNumbers reads the baud only when it is given, and otherwise keeps what
    // the terminal already has.
    reader.Add(kBaud);
    parser.addOption(QCommandLineOption(QStringLiteral("flood"),
                                        QStringLiteral("Send $DWXX and $TXXX without pause (paced; 115200 by default).")));
    parser.addOption(QCommandLineOption(QStringLiteral("duration"), QStringLiteral("End after s seconds."),
                                        QStringLiteral("s")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("outage-after"),
        QStringLiteral("Take the line away s seconds after it came (back); repeatable, paired in turn with "
                       "--outage-for."),
        QStringLiteral("s")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("outage-for"),
        QStringLiteral("Bring it back on the same COM name after s seconds (a new pseudo-terminal)."),
        QStringLiteral("s")));
    // The default "0" never overwrites a terminal's rate, because ReadRates skips an option that
    // was not given.
    for (const RateOption &r : kRateOptions) {
        parser.addOption(QCommandLineOption(OptionReader::Name(r.name),
                                            QString::fromLatin1(r.help) + QStringLiteral(" Probability 0 to 1."),
                                            QStringLiteral("p"), QStringLiteral("0")));
    }
    AddPositionOptions(parser);
    reader.Add(kNetworkDelay, QString::number(NetworkRules().delayMs));
    reader.Add(kNetworkJitter);
    parser.addOption(QCommandLineOption(OptionReader::Name(kNetworkLoss.name),
                                        QString::fromLatin1(kNetworkLoss.help) + QStringLiteral(" Probability 0 to 1."),
                                        QStringLiteral("p"), QStringLiteral("0")));
}

// Only the options given change `o`: a terminal keeps what the options
// before the first --port set, unless it says otherwise.
bool ReadPort(OptionReader &reader, SimOptions *o)
{
    if (!reader.IsSet("port"))
        return true;
    const QString text = reader.Value("port");
    if (IsNetPortAddress(text)) {
        QString why;
        if (!ParseNetPortAddress(text, &why))
            return reader.Invalid("port", text, why);
        o->portName = text;
        return true;
    }
    // "com12" becomes "COM12"; the pattern takes 1 to 999 without a leading zero, so "COM0" and
    // "COM1000" fail. The single spelling also lets CheckDistinct see com3 and COM3 as one port.
    const QString upper = text.toUpper();
    if (!QRegularExpression(QStringLiteral("^COM[1-9][0-9]{0,2}$")).match(upper).hasMatch())
        return reader.Invalid("port", text, QStringLiteral("COM1 to COM999, socket://HOST:PORT or rfc2217://HOST:PORT"));
    o->portName = upper;
    return true;
}

bool ReadNumber(OptionReader &reader, const NumberOption &option, unsigned long long *value)
{
    // An option that is absent counts as success and leaves *value as the caller set it, which is
    // how inherited numbers survive.
    return !reader.IsSet(option.name) || reader.Read(option, value);
}

bool ReadNumbers(OptionReader &reader, SimOptions *o)
{
    // These start from the current values, so an option not given is written back unchanged.
    // Nothing is stored until all four have passed.
    unsigned long long address = o->address;
    unsigned long long serviceFreq = o->serviceFreq;
    unsigned long long seed = o->seed;
    unsigned long long baud = o->baud;
    if (!ReadNumber(reader, kAddress, &address) || !ReadNumber(reader, kServiceFreq, &serviceFreq)
        || !ReadNumber(reader, kSeed, &seed) || !ReadNumber(reader, kBaud, &baud))
        return false;
    o->address = std::uint32_t(address);
    o->serviceFreq = unsigned(serviceFreq);
    o->seed = std::uint32_t(seed);
    o->baud = unsigned(baud);
    return true;
}

bool ReadDuration(OptionReader &reader, double *durationS)
{
    if (!reader.IsSet("duration"))
        return true;
    const QString text = reader.Value("duration");
    bool ok = false;
    const double s = text.toDouble(&ok);
    // Written as !(s > 0) so that "nan" is turned away too; the upper limit does the same for
    // "inf".
    if (!ok || !(s > 0) || s > 1e6)
        return reader.Invalid("duration", text, QStringLiteral("seconds above 0"));
    *durationS = s;
    return true;
}

// Seconds above 0, up to a million.
bool ReadSeconds(OptionReader &reader, const char *name, const QString &text, double *seconds)
{
    bool ok = false;
    *seconds = text.toDouble(&ok);
    return (ok && *seconds > 0 && *seconds <= 1e6) || reader.Invalid(name, text, QStringLiteral("seconds above 0"));
}

// Pairs the options by position among their own kind: --outage-after 10 --outage-for 2
// --outage-after 30 --outage-for 5 gives 10 s up, 2 s away, 30 s up, 5 s away. The two counts must
// match, or some outage would lack its start or its length.
bool ReadOutages(QCommandLineParser &parser, OptionReader &reader, SimOptions *o)
{
    const QStringList after = parser.values(QStringLiteral("outage-after"));
    const QStringList away = parser.values(QStringLiteral("outage-for"));
    if (after.size() != away.size())
        return reader.Invalid("outage-for", QString::number(away.size()) + QStringLiteral(" times"),
                              QStringLiteral("one for each --outage-after (%1)").arg(after.size()));
    if (after.isEmpty())
        return true;
    QList<Outage> outages;
    for (int i = 0; i < after.size(); ++i) {
        Outage outage;
        if (!ReadSeconds(reader, "outage-after", after[i], &outage.afterS)
            || !ReadSeconds(reader, "outage-for", away[i], &outage.forS))
            return false;
        outages << outage;
    }
    // Replaces the inherited list instead of adding to it. A terminal that gives no outages of its
    // own has returned above and keeps the inherited ones.
    o->outages = outages;
    return true;
}

bool ReadRates(OptionReader &reader, SimOptions *o)
{
    for (const RateOption &r : kRateOptions) {
        if (reader.IsSet(r.name) && !reader.ReadRate(r, &(o->faults.*(r.field))))
            return false;
    }
    return true;
}

bool ReadNetwork(OptionReader &reader, NetworkRules *rules)
{
    unsigned long long delay = 0;
    // Read directly, not through ReadNumber: the parser holds a default for the delay, and
    // skipping an absent option would leave the 0 above in its place.
    if (!reader.Read(kNetworkDelay, &delay))
        return false;
    rules->delayMs = unsigned(delay);
    // A fifth in whole milliseconds: a delay of 500 gives 100, one of 4 gives 0. The delay must
    // therefore be read first.
    unsigned long long jitter = delay / 5;
    if (!ReadNumber(reader, kNetworkJitter, &jitter))
        return false;
    rules->jitterMs = unsigned(jitter);
    return reader.ReadRate(kNetworkLoss, &rules->loss);
}

// One group of the command line read over `base`.
bool ReadTerminal(const QStringList &arguments, const SimOptions &base, SimOptions *terminal, QString *message)
{
    QCommandLineParser parser;
    OptionReader reader(parser);
    AddOptions(parser, reader);
    if (!parser.parse(arguments)) {
        *message = parser.errorText();
        return false;
    }
    // The options go into a copy, so *terminal stays untouched when one of them fails.
    SimOptions parsed = base;
    // The flag has no "off" form, so --flood before the first --port holds for every terminal.
    parsed.flood = base.flood || parser.isSet(QStringLiteral("flood"));
    if (!ReadPort(reader, &parsed) || !ReadNumbers(reader, &parsed) || !ReadOutages(parser, reader, &parsed)
        || !ReadRates(reader, &parsed)) {
        *message = reader.Message();
        return false;
    }
    if (!ReadPositionOptions(parser, &parsed.position, message))
        return false;
    *terminal = parsed;
    return true;
}

bool IsPortOption(const QString &argument)
{
    // The "=" keeps a longer option name that merely begins with --port from starting a group.
    return argument == QLatin1String("--port") || argument.startsWith(QLatin1String("--port="));
}

// The program name, then the options before the first --port; then one
// group for each --port, from it to the next. Each group keeps the program
// name, as the parser expects.
QList<QStringList> SplitAtPorts(const QStringList &arguments)
{
    // "sim --seed 7 --port COM3 --port COM4" becomes "sim --seed 7", "sim --port COM3" and "sim
    // --port COM4". The first group is there even when nothing stands before the first --port, so
    // the terminals start at index 1.
    QList<QStringList> groups {QStringList {arguments.value(0)}};
    for (int i = 1; i < arguments.size(); ++i) {
        if (IsPortOption(arguments[i]))
            groups << QStringList {arguments.value(0)};
        groups.last() << arguments[i];
    }
    return groups;
}

// One --port keeps the whole line one group, exactly as before there were
// several terminals. The network's dice take the seed of the options before
// the first --port, so that one seed there makes the whole run again.
bool ReadTerminals(const QStringList &arguments, SimPlan *plan, QString *message)
{
    QList<SimOptions> *terminals = &plan->terminals;
    const QList<QStringList> groups = SplitAtPorts(arguments);
    // One group means no --port, two mean a single one. The unsplit arguments are read, so options
    // on either side of the --port apply to the lone terminal, and its seed serves the network
    // too.
    if (groups.size() <= 2) {
        SimOptions only;
        if (!ReadTerminal(arguments, SimOptions(), &only, message))
            return false;
        *terminals = {only};
        plan->network.seed = only.seed;
        return true;
    }
    // The first group only supplies the base for the others and is no terminal itself: three
    // groups make two terminals.
    SimOptions defaults;
    if (!ReadTerminal(groups.first(), SimOptions(), &defaults, message))
        return false;
    plan->network.seed = defaults.seed;
    for (int i = 1; i < groups.size(); ++i) {
        SimOptions terminal;
        if (!ReadTerminal(groups[i], defaults, &terminal, message))
            return false;
        *terminals << terminal;
    }
    return true;
}

// Two terminals on one COM name could not both publish it; two with one
// address would leave the network unable to tell who a message is for.
bool CheckDistinct(const QList<SimOptions> &terminals, QString *message)
{
    for (int i = 0; i < terminals.size(); ++i) {
        // Compares each pair once. Terminals inherit the address set before the first --port, or
        // the built-in one, so among several at most one can do without an --address of its own.
        for (int j = 0; j < i; ++j) {
            if (terminals[i].portName == terminals[j].portName) {
                *message = QStringLiteral("--port %1: given for two terminals").arg(terminals[i].portName);
                return false;
            }
            if (terminals[i].address == terminals[j].address) {
                *message = QStringLiteral("--address %1: given to both %2 and %3")
                               .arg(terminals[i].address)
                               .arg(terminals[j].portName, terminals[i].portName);
                return false;
            }
        }
    }
    return true;
}

} // namespace

OptionsOutcome ParseSimPlan(const QStringList &arguments, SimPlan *plan, QString *message)
{
    QCommandLineParser parser;
    OptionReader reader(parser);
    AddOptions(parser, reader);
    // parse() reports a bad line back, where process() would print the message and end the program
    // itself.
    if (!parser.parse(arguments)) {
        *message = parser.errorText();
        return OptionsOutcome::Error;
    }
    // Answered before any value is checked, so --help works even beside a number out of range; an
    // unknown option has already failed above.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        *message = parser.helpText();
        return OptionsOutcome::ShowHelp;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        *message = ProgramVersionText("corvane-sim");
        return OptionsOutcome::ShowVersion;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *message = QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
        return OptionsOutcome::Error;
    }
    SimPlan parsed;
    // Taken from the parse of the whole line, because these count for the run wherever they stand.
    // If one is repeated, the parser hands back the last value.
    if (!ReadDuration(reader, &parsed.durationS) || !ReadNetwork(reader, &parsed.network)) {
        *message = reader.Message();
        return OptionsOutcome::Error;
    }
    if (!ReadTerminals(arguments, &parsed, message) || !CheckDistinct(parsed.terminals, message))
        return OptionsOutcome::Error;
    // ReadTerminal accepts --duration but does not store it, so each terminal receives the run's
    // value here.
    for (SimOptions &terminal : parsed.terminals)
        terminal.durationS = parsed.durationS;
    *plan = parsed;
    return OptionsOutcome::Run;
}

// Parses and checks the whole plan, then hands over the first terminal alone. The list cannot be
// empty at that point: ReadTerminals stores at least one terminal whenever it succeeds. On any
// other outcome *options stays as it was.
OptionsOutcome ParseSimOptions(const QStringList &arguments, SimOptions *options, QString *message)
{
    SimPlan plan;
    const OptionsOutcome outcome = ParseSimPlan(arguments, &plan, message);
    if (outcome == OptionsOutcome::Run)
        *options = plan.terminals.first();
    return outcome;
}
