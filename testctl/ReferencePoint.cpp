/*
 * Typed coordinates become checked numbers here, and numbers become text again. ParseReference
 * splits at the commas and hands the parts to ParseAngle twice and ParseHeight once, stopping at
 * the first that fails, so *error tells of that one. ParseAngle takes the hemisphere letter off
 * before SplitAngle sees the text, then checks the parts before it adds them up. ReferenceValue
 * writes the form ParseReference reads, while ReferenceText is for display.
 */
#include "ReferencePoint.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace {

// The texts are marked where they stand (QT_TRANSLATE_NOOP), so that
// lupdate finds them through this one call.
QString Tr(const char *text)
{
    // The context has to match the one in the QT_TRANSLATE_NOOP marks; otherwise the lookup fails
    // and the source text is returned.
    return QCoreApplication::translate("corvane-run", text);
}

// The hemisphere letter first or last, taken off the text; 0 when none.
QChar TakeHemisphere(QString *text)
{
    static const QString kLetters = QStringLiteral("NSEWnsew");
    // The front is tried first and one letter at most is taken: "N39S" leaves "39S", which
    // SplitAngle then refuses as a number.
    if (!text->isEmpty() && kLetters.contains(text->front()) && !text->front().isDigit()) {
        const QChar letter = text->front().toUpper();
        text->remove(0, 1);
        return letter;
    }
    // A trailing s is the seconds' mark ("27s"); S is south.
    if (!text->isEmpty() && kLetters.contains(text->back()) && text->back() != QLatin1Char('s')) {
        const QChar letter = text->back().toUpper();
        text->chop(1);
        return letter;
    }
    // A null QChar, which ParseAngle tells from a letter with isNull().
    return QChar();
}

// Degrees, then minutes and seconds when given; marks and blanks between.
std::optional<QList<double>> SplitAngle(const QString &text, bool *negative)
{
    // A run of marks counts as one separator and their kind is not checked, so "39:54:27" and
    // "39d54m27s" split alike.
    static const QRegularExpression kMarks(QStringLiteral("[\\s°º˚:dm'′\"″s]+"));
    QString body = text.trimmed();
    *negative = body.startsWith(QLatin1Char('-'));
    // The sign is kept apart from the degrees, since a 0 could not carry it: "-0 30" has to come
    // out as -0.5.
    if (*negative || body.startsWith(QLatin1Char('+')))
        body.remove(0, 1);
    QList<double> parts;
    for (const QString &part : body.split(kMarks, Qt::SkipEmptyParts)) {
        bool ok = false;
        const double value = part.toDouble(&ok);
        if (!ok || part.startsWith(QLatin1Char('-')) || part.startsWith(QLatin1Char('+')) || !std::isfinite(value))
            return std::nullopt;
        parts << value;
    }
    // Text made of marks alone gives no parts at all.
    if (parts.isEmpty() || parts.size() > 3)
        return std::nullopt;
    return parts;
}

} // namespace

std::optional<double> ParseAngle(const QString &typed, AngleAxis axis, QString *error)
{
    const bool latitude = axis == AngleAxis::Latitude;
    const double limit = latitude ? 90 : 180;
    QString text = typed.trimmed();
    const QChar hemisphere = TakeHemisphere(&text);
    bool negative = false;
    const std::optional<QList<double>> parts = SplitAngle(text, &negative);
    const QString what = latitude ? Tr(QT_TRANSLATE_NOOP("corvane-run", "latitude")) : Tr(QT_TRANSLATE_NOOP("corvane-run", "longitude"));
    if (!parts) {
        *error = Tr(QT_TRANSLATE_NOOP("corvane-run", "%1 \"%2\": expected decimal degrees or degrees, minutes and seconds")).arg(what, typed);
        return std::nullopt;
    }
    const QList<double> &p = *parts;
    // "39 54.45" passes and gives 39.9075; "39.5 30" does not, as its half degree and its minutes
    // would overlap.
    for (int i = 0; i + 1 < p.size(); ++i) {
        if (p[i] != std::floor(p[i])) {
            *error = Tr(QT_TRANSLATE_NOOP("corvane-run", "%1 \"%2\": only the last number may have a fraction")).arg(what, typed);
            return std::nullopt;
        }
    }
    // SplitAngle lets no negative part through, so the upper bound is enough.
    if ((p.size() > 1 && p[1] >= 60) || (p.size() > 2 && p[2] >= 60)) {
        *error = Tr(QT_TRANSLATE_NOOP("corvane-run", "%1 \"%2\": minutes and seconds are below 60")).arg(what, typed);
        return std::nullopt;
    }
    const QString allowed = latitude ? QStringLiteral("NS") : QStringLiteral("EW");
    // A letter of the other axis is refused, and so is a sign beside a letter: "-33 S" could be
    // read either way.
    if (!hemisphere.isNull() && (!allowed.contains(hemisphere) || negative)) {
        *error = Tr(QT_TRANSLATE_NOOP("corvane-run", "%1 \"%2\": the hemisphere is %3 or %4, without a sign")).arg(what, typed, allowed.left(1), allowed.mid(1));
        return std::nullopt;
    }
    // 39 54 27 gives 39 + 0.9 + 0.0075 = 39.9075.
    double degrees = p[0] + (p.size() > 1 ? p[1] / 60 : 0) + (p.size() > 2 ? p[2] / 3600 : 0);
    if (negative || hemisphere == QLatin1Char('S') || hemisphere == QLatin1Char('W'))
        degrees = -degrees;
    // Tested on the sum, so 90 0 0 is a latitude and 90 0 1 is not; the limit itself is allowed.
    if (std::fabs(degrees) > limit) {
        *error = Tr(QT_TRANSLATE_NOOP("corvane-run", "%1 \"%2\": beyond %3°")).arg(what, typed).arg(limit);
        return std::nullopt;
    }
    return degrees;
}

std::optional<double> ParseHeight(const QString &typed, QString *error)
{
    QString text = typed.trimmed();
    if (text.endsWith(QLatin1Char('m')))
        text.chop(1);
    bool ok = false;
    const double height = text.trimmed().toDouble(&ok);
    // From the deepest mine to above the highest mountain.
    if (!ok || !std::isfinite(height) || height < -5000 || height > 20000) {
        *error = Tr(QT_TRANSLATE_NOOP("corvane-run", "height \"%1\": expected metres above the WGS-84 ellipsoid, -5000 to 20000")).arg(typed);
        return std::nullopt;
    }
    return height;
}

std::optional<GeodeticPoint> ParseReference(const QString &text, QString *error)
{
    // Empty parts are kept, so "39,116," still has three and fails on its height. A decimal comma
    // adds a part and is refused by the count.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3) {
        *error = Tr(QT_TRANSLATE_NOOP("corvane-run", "reference \"%1\": expected LAT,LON,HEIGHT")).arg(text);
        return std::nullopt;
    }
    const auto latitude = ParseAngle(parts[0], AngleAxis::Latitude, error);
    if (!latitude)
        return std::nullopt;
    const auto longitude = ParseAngle(parts[1], AngleAxis::Longitude, error);
    if (!longitude)
        return std::nullopt;
    const auto height = ParseHeight(parts[2], error);
    if (!height)
        return std::nullopt;
    return GeodeticPoint{*latitude, *longitude, *height};
}

QString ReferenceText(const GeodeticPoint &p)
{
    // The letter carries the sign, so the figure is absolute: -33.8568 shows as 33.8568000°S. Zero
    // counts as N or E. Seven decimals of a degree are about a centimetre.
    return QStringLiteral("%1°%2 %3°%4 %5 m (WGS-84)")
        .arg(std::fabs(p.latitudeDeg), 0, 'f', 7)
        .arg(p.latitudeDeg < 0 ? QLatin1Char('S') : QLatin1Char('N'))
        .arg(std::fabs(p.longitudeDeg), 0, 'f', 7)
        .arg(p.longitudeDeg < 0 ? QLatin1Char('W') : QLatin1Char('E'))
        .arg(p.heightM, 0, 'f', 2);
}

QString ReferenceValue(const GeodeticPoint &p)
{
    // Signed and without letters. QString::number writes a decimal point in any locale, so the
    // commas here do nothing but separate. Twelve digits leave nine decimals to a longitude above
    // 100°.
    return QStringLiteral("%1,%2,%3")
        .arg(QString::number(p.latitudeDeg, 'g', 12), QString::number(p.longitudeDeg, 'g', 12),
             QString::number(p.heightM, 'g', 10));
}
