#include "SimOptions.h"

#include "ProgramVersion.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <limits>

namespace {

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
    unsigned long long min;
    unsigned long long max;
};

const NumberOption kAddress {"address", "User address, 0 to 16777215.", 0, 0xFFFFFF};
const NumberOption kServiceFreq {"service-freq", "Service frequency in seconds, 0 to 65535.", 0, 0xFFFF};
const NumberOption kSeed {"seed", "Seed of the fault injection.", 0, std::numeric_limits<std::uint32_t>::max()};
const NumberOption kBaud {"baud", "Pace the output at baud / 10 bytes per second.", 10, 4000000};

class OptionReader {
public:
    explicit OptionReader(QCommandLineParser &parser) : m_parser(parser) {}

    void Add(const NumberOption &o, const QString &defaultValue = QString())
    {
        m_parser.addOption(QCommandLineOption(Name(o.name), QString::fromLatin1(o.help), QStringLiteral("n"), defaultValue));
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

void AddOptions(QCommandLineParser &parser, OptionReader &reader, const SimOptions &defaults)
{
    parser.setApplicationDescription(QStringLiteral(
        "Plays a BeiDou RDSS terminal on a pseudo-terminal published as a COM port."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(QStringLiteral("port"), QStringLiteral("COM name to publish."),
                                        QStringLiteral("COMn"), defaults.portName));
    reader.Add(kAddress, QString::number(defaults.address));
    reader.Add(kServiceFreq, QString::number(defaults.serviceFreq));
    reader.Add(kSeed, QString::number(defaults.seed));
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
    for (const RateOption &r : kRateOptions) {
        parser.addOption(QCommandLineOption(OptionReader::Name(r.name),
                                            QString::fromLatin1(r.help) + QStringLiteral(" Probability 0 to 1."),
                                            QStringLiteral("p"), QStringLiteral("0")));
    }
}

bool ReadPort(OptionReader &reader, SimOptions *o)
{
    const QString text = reader.Value("port");
    const QString upper = text.toUpper();
    if (!QRegularExpression(QStringLiteral("^COM[1-9][0-9]{0,2}$")).match(upper).hasMatch())
        return reader.Invalid("port", text, QStringLiteral("COM1 to COM999"));
    o->portName = upper;
    return true;
}

bool ReadNumbers(OptionReader &reader, SimOptions *o)
{
    unsigned long long value = 0;
    if (!reader.Read(kAddress, &value))
        return false;
    o->address = std::uint32_t(value);
    if (!reader.Read(kServiceFreq, &value))
        return false;
    o->serviceFreq = unsigned(value);
    if (!reader.Read(kSeed, &value))
        return false;
    o->seed = std::uint32_t(value);
    if (reader.IsSet("baud")) {
        if (!reader.Read(kBaud, &value))
            return false;
        o->baud = unsigned(value);
    }
    return true;
}

bool ReadDuration(OptionReader &reader, SimOptions *o)
{
    if (!reader.IsSet("duration"))
        return true;
    const QString text = reader.Value("duration");
    bool ok = false;
    const double s = text.toDouble(&ok);
    if (!ok || !(s > 0) || s > 1e6)
        return reader.Invalid("duration", text, QStringLiteral("seconds above 0"));
    o->durationS = s;
    return true;
}

// Seconds above 0, up to a million.
bool ReadSeconds(OptionReader &reader, const char *name, const QString &text, double *seconds)
{
    bool ok = false;
    *seconds = text.toDouble(&ok);
    return (ok && *seconds > 0 && *seconds <= 1e6) || reader.Invalid(name, text, QStringLiteral("seconds above 0"));
}

bool ReadOutages(QCommandLineParser &parser, OptionReader &reader, SimOptions *o)
{
    const QStringList after = parser.values(QStringLiteral("outage-after"));
    const QStringList away = parser.values(QStringLiteral("outage-for"));
    if (after.size() != away.size())
        return reader.Invalid("outage-for", QString::number(away.size()) + QStringLiteral(" times"),
                              QStringLiteral("one for each --outage-after (%1)").arg(after.size()));
    for (int i = 0; i < after.size(); ++i) {
        Outage outage;
        if (!ReadSeconds(reader, "outage-after", after[i], &outage.afterS)
            || !ReadSeconds(reader, "outage-for", away[i], &outage.forS))
            return false;
        o->outages << outage;
    }
    return true;
}

bool ReadRates(OptionReader &reader, SimOptions *o)
{
    for (const RateOption &r : kRateOptions) {
        if (!reader.ReadRate(r, &(o->faults.*(r.field))))
            return false;
    }
    return true;
}

} // namespace

OptionsOutcome ParseSimOptions(const QStringList &arguments, SimOptions *options, QString *message)
{
    QCommandLineParser parser;
    OptionReader reader(parser);
    AddOptions(parser, reader, *options);
    if (!parser.parse(arguments)) {
        *message = parser.errorText();
        return OptionsOutcome::Error;
    }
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
    SimOptions parsed = *options;
    parsed.flood = parser.isSet(QStringLiteral("flood"));
    if (!ReadPort(reader, &parsed) || !ReadNumbers(reader, &parsed) || !ReadDuration(reader, &parsed)
        || !ReadOutages(parser, reader, &parsed) || !ReadRates(reader, &parsed)) {
        *message = reader.Message();
        return OptionsOutcome::Error;
    }
    *options = parsed;
    return OptionsOutcome::Run;
}
