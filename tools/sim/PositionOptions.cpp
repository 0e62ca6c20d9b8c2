#include "PositionOptions.h"

#include <QCommandLineParser>
#include <QStringList>
#include <cmath>

namespace {

struct MetresOption {
    const char *name;
    const char *help;
    double PositionModelOptions::*field;
    double max;
};

const MetresOption kMetres[] = {
    {"horizontal-sigma-m", "Standard deviation of the error east and of the error north, metres.",
     &PositionModelOptions::horizontalSigmaM, 100000},
    {"vertical-sigma-m", "Standard deviation of the height's error, metres.", &PositionModelOptions::verticalSigmaM,
     10000},
    {"outlier-m", "How far an outlier lies from where the fix would have been, metres.",
     &PositionModelOptions::outlierM, 1000000},
};

QString Name(const char *name)
{
    return QString::fromLatin1(name);
}

bool Invalid(const QString &name, const QString &text, const QString &expected, QString *message)
{
    *message = QStringLiteral("--%1 %2: expected %3").arg(name, text, expected);
    return false;
}

std::optional<double> Number(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The frame has no hemisphere: a terminal the simulator plays stands east
// and north.
bool ReadTruth(const QString &text, PositionModelOptions *o, QString *message)
{
    const QStringList parts = text.split(QLatin1Char(','));
    const QString expected = QStringLiteral("LAT,LON,HEIGHT in decimal degrees north (0 to 90) and east (0 to 180) "
                                            "and metres above the WGS-84 ellipsoid (0 to 10000)");
    if (parts.size() != 3)
        return Invalid(QStringLiteral("position"), text, expected, message);
    const auto lat = Number(parts[0]), lon = Number(parts[1]), height = Number(parts[2]);
    if (!lat || !lon || !height || *lat < 0 || *lat > 90 || *lon < 0 || *lon > 180 || *height < 0 || *height > 10000)
        return Invalid(QStringLiteral("position"), text, expected, message);
    o->truth = PositionTruth{*lat, *lon, *height};
    return true;
}

bool ReadBias(const QString &text, PositionModelOptions *o, QString *message)
{
    const QStringList parts = text.split(QLatin1Char(','));
    const QString expected = QStringLiteral("EAST,NORTH in metres");
    if (parts.size() != 2)
        return Invalid(QStringLiteral("bias-m"), text, expected, message);
    const std::optional<double> east = Number(parts[0]);
    const std::optional<double> north = Number(parts[1]);
    if (!east || !north || std::fabs(*east) > 1e6 || std::fabs(*north) > 1e6)
        return Invalid(QStringLiteral("bias-m"), text, expected, message);
    o->biasEastM = *east;
    o->biasNorthM = *north;
    return true;
}

} // namespace

void AddPositionOptions(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(
        QStringLiteral("position"),
        QStringLiteral("Stand on this point (decimal degrees north and east, metres above the WGS-84 ellipsoid) and "
                       "scatter the fixes about it; the counts then end with the accuracy of the fixes sent."),
        QStringLiteral("LAT,LON,HEIGHT")));
    for (const MetresOption &m : kMetres)
        parser.addOption(QCommandLineOption(Name(m.name), QString::fromLatin1(m.help), QStringLiteral("m")));
    parser.addOption(QCommandLineOption(QStringLiteral("bias-m"),
                                        QStringLiteral("A constant offset of every fix east and north, metres."),
                                        QStringLiteral("EAST,NORTH")));
    parser.addOption(QCommandLineOption(QStringLiteral("outlier-rate"),
                                        QStringLiteral("Fixes thrown --outlier-m away in a random direction. "
                                                       "Probability 0 to 1."),
                                        QStringLiteral("p")));
}

bool ReadPositionOptions(const QCommandLineParser &parser, PositionModelOptions *options, QString *message)
{
    PositionModelOptions o = *options;
    if (parser.isSet(QStringLiteral("position")) && !ReadTruth(parser.value(QStringLiteral("position")), &o, message))
        return false;
    for (const MetresOption &m : kMetres) {
        if (!parser.isSet(Name(m.name)))
            continue;
        const QString text = parser.value(Name(m.name));
        const auto metres = Number(text);
        if (!metres || *metres < 0 || *metres > m.max)
            return Invalid(Name(m.name), text, QStringLiteral("metres from 0 to %1").arg(m.max), message);
        o.*(m.field) = *metres;
    }
    if (parser.isSet(QStringLiteral("bias-m")) && !ReadBias(parser.value(QStringLiteral("bias-m")), &o, message))
        return false;
    if (parser.isSet(QStringLiteral("outlier-rate"))) {
        const QString text = parser.value(QStringLiteral("outlier-rate"));
        const auto rate = Number(text);
        if (!rate || *rate < 0 || *rate > 1)
            return Invalid(QStringLiteral("outlier-rate"), text, QStringLiteral("a probability from 0 to 1"), message);
        o.outlierRate = *rate;
    }
    const bool modelled = o.horizontalSigmaM > 0 || o.verticalSigmaM > 0 || o.biasEastM != 0 || o.biasNorthM != 0
        || o.outlierRate > 0 || o.outlierM > 0;
    if (modelled && !o.truth) {
        *message = QStringLiteral("the position model's options need --position LAT,LON,HEIGHT");
        return false;
    }
    *options = o;
    return true;
}
