#include "SimOptions.h"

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

bool ReadUnsignedValue(const QString &text, unsigned long long max, unsigned long long *value)
{
    bool ok = false;
    const unsigned long long v = text.toULongLong(&ok, 10);
    if (!ok || v > max)
        return false;
    *value = v;
    return true;
}

QString InvalidValue(const QString &option, const QString &text, const QString &expected)
{
    return QStringLiteral("--%1 %2: expected %3").arg(option, text, expected);
}

} // namespace

OptionsOutcome ParseSimOptions(const QStringList &arguments, SimOptions *options, QString *message)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays a BeiDou RDSS terminal on a pseudo-terminal published as a COM port."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("COM name to publish."),
                                  QStringLiteral("COMn"), options->portName);
    const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("User address, 0 to 16777215."),
                                     QStringLiteral("n"), QString::number(options->address));
    const QCommandLineOption freq(QStringLiteral("service-freq"),
                                  QStringLiteral("Service frequency in seconds, 0 to 65535."),
                                  QStringLiteral("s"), QString::number(options->serviceFreq));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the fault injection."),
                                  QStringLiteral("n"), QString::number(options->seed));
    const QCommandLineOption baud(QStringLiteral("baud"),
                                  QStringLiteral("Pace the output at baud / 10 bytes per second."),
                                  QStringLiteral("n"));
    const QCommandLineOption flood(QStringLiteral("flood"),
                                   QStringLiteral("Send $DWXX and $TXXX without pause (paced; 115200 by default)."));
    const QCommandLineOption duration(QStringLiteral("duration"), QStringLiteral("End after s seconds."),
                                      QStringLiteral("s"));
    parser.addOptions({port, address, freq, seed, baud, flood, duration});
    QList<QCommandLineOption> rateOptions;
    for (const RateOption &r : kRateOptions) {
        rateOptions.append(QCommandLineOption(QString::fromLatin1(r.name),
                                              QString::fromLatin1(r.help) + QStringLiteral(" Probability 0 to 1."),
                                              QStringLiteral("p"), QStringLiteral("0")));
        parser.addOption(rateOptions.last());
    }

    if (!parser.parse(arguments)) {
        *message = parser.errorText();
        return OptionsOutcome::Error;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        *message = parser.helpText();
        return OptionsOutcome::ShowHelp;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *message = QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
        return OptionsOutcome::Error;
    }

    SimOptions parsed = *options;
    const QString portText = parser.value(port).toUpper();
    if (!QRegularExpression(QStringLiteral("^COM([1-9][0-9]{0,2})$")).match(portText).hasMatch()) {
        *message = InvalidValue(QStringLiteral("port"), parser.value(port), QStringLiteral("COM1 to COM999"));
        return OptionsOutcome::Error;
    }
    parsed.portName = portText;

    unsigned long long value = 0;
    if (!ReadUnsignedValue(parser.value(address), 0xFFFFFF, &value)) {
        *message = InvalidValue(QStringLiteral("address"), parser.value(address), QStringLiteral("0 to 16777215"));
        return OptionsOutcome::Error;
    }
    parsed.address = std::uint32_t(value);
    if (!ReadUnsignedValue(parser.value(freq), 0xFFFF, &value)) {
        *message = InvalidValue(QStringLiteral("service-freq"), parser.value(freq), QStringLiteral("0 to 65535"));
        return OptionsOutcome::Error;
    }
    parsed.serviceFreq = unsigned(value);
    if (!ReadUnsignedValue(parser.value(seed), std::numeric_limits<std::uint32_t>::max(), &value)) {
        *message = InvalidValue(QStringLiteral("seed"), parser.value(seed), QStringLiteral("0 to 4294967295"));
        return OptionsOutcome::Error;
    }
    parsed.seed = std::uint32_t(value);
    if (parser.isSet(baud)) {
        if (!ReadUnsignedValue(parser.value(baud), 4000000, &value) || value < 10) {
            *message = InvalidValue(QStringLiteral("baud"), parser.value(baud), QStringLiteral("10 to 4000000"));
            return OptionsOutcome::Error;
        }
        parsed.baud = unsigned(value);
    }
    parsed.flood = parser.isSet(flood);
    if (parser.isSet(duration)) {
        bool ok = false;
        const double s = parser.value(duration).toDouble(&ok);
        if (!ok || !(s > 0) || s > 1e6) {
            *message = InvalidValue(QStringLiteral("duration"), parser.value(duration),
                                    QStringLiteral("seconds above 0"));
            return OptionsOutcome::Error;
        }
        parsed.durationS = s;
    }
    for (int i = 0; i < rateOptions.size(); ++i) {
        bool ok = false;
        const QString text = parser.value(rateOptions[i]);
        const double p = text.toDouble(&ok);
        if (!ok || !(p >= 0 && p <= 1)) {
            *message = InvalidValue(QString::fromLatin1(kRateOptions[i].name), text,
                                    QStringLiteral("a probability from 0 to 1"));
            return OptionsOutcome::Error;
        }
        parsed.faults.*(kRateOptions[i].field) = p;
    }
    *options = parsed;
    return OptionsOutcome::Run;
}
