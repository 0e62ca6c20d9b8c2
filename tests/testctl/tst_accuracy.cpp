// Accuracy against a surveyed point: how a $DWXX becomes a point, where it
// lies east, north and up of the point (against offsets computed another
// way: Vincenty's inverse geodesic on WGS-84, east = s·sin α, north =
// s·cos α, each scaled from the ellipsoid up to the point's height by its
// radius of curvature), the reference as typed, and the figures with their percentile
// rule at small counts.

#include "FixPoint.h"
#include "JournalLine.h"
#include "PositionAccuracy.h"
#include "ReferencePoint.h"

#include <QtTest>
#include <cmath>

namespace {

// Each part is cut to eight bits, so a table can pass values such as 10 tenths or 255 to reach the
// range checks, but anything above 255 would wrap round unnoticed.
Angle Dms(int degrees, int minutes, int seconds, int tenths)
{
    return Angle{std::uint8_t(degrees), std::uint8_t(minutes), std::uint8_t(seconds), std::uint8_t(tenths)};
}

// The expected angle in decimal degrees, worked out apart from the code under test: 39, 54, 27, 0
// gives 39 + 0.9 + 0.0075 = 39.9075. Dividing by 60.0 and 10.0 keeps integer division from
// dropping the fraction.
double Degrees(int degrees, int minutes, int seconds, int tenths)
{
    return degrees + minutes / 60.0 + (seconds + tenths / 10.0) / 3600;
}

// Latitude comes first, then longitude. Height and anomaly are cut to sixteen unsigned bits, so
// neither can be negative here; a fix below the reference is made with a smaller height instead.
PositionFix Fix(const Angle &latitude, const Angle &longitude, int height, int anomaly = 0)
{
    PositionFix fix;
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.height = std::uint16_t(height);
    fix.anomaly = std::uint16_t(anomaly);
    return fix;
}

// The same angles as the `lat` and `lon` of the tests below, at 60 m, so a fix there with height
// and anomaly adding up to 60 has no offset at all.
const GeodeticPoint kBeijing{Degrees(39, 54, 27, 0), Degrees(116, 23, 28, 0), 60};

} // namespace

// Lets the data tables carry these types: addColumn and QFETCH pass each value through Qt's
// meta-type system.
Q_DECLARE_METATYPE(GeodeticPoint)
Q_DECLARE_METATYPE(PositionFix)
Q_DECLARE_METATYPE(FixUnusable)

class TestAccuracy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(".*")); }
    void offsets_data();
    void offsets();
    void unusableFields_data();
    void unusableFields();
    void referenceTyped_data();
    void referenceTyped();
    void referenceRefused_data();
    void referenceRefused();
    void nearestRank_data();
    void nearestRank();
    void figuresAboutTheReference();
    void figuresAboutTheMean();
    void repeatedFixesWeigh();
    void clearAndNewReference();
    void journalCells_data();
    void journalCells();
};

// Each row holds a reference, a fix and the expected offset in metres. The shifts are a few
// seconds of arc, about 100 m or less, where the earth's curvature already shows in the fourth
// decimal.
void TestAccuracy::offsets_data()
{
    QTest::addColumn<GeodeticPoint>("reference");
    QTest::addColumn<PositionFix>("fix");
    QTest::addColumn<double>("east");
    QTest::addColumn<double>("north");
    QTest::addColumn<double>("up");

    const Angle lat = Dms(39, 54, 27, 0), lon = Dms(116, 23, 28, 0);
    // 4.2 seconds of longitude. The small north and up values are real: the parallel bends away
    // from the straight east line, and the ground falls below the level plane by about d²/2R, here
    // 99.76² / 12.7 million = 0.0008 m.
    QTest::newRow("due east") << kBeijing << Fix(lat, Dms(116, 23, 32, 2), 60) << 99.7614 << 0.0007 << -0.0008;
    QTest::newRow("due north") << kBeijing << Fix(Dms(39, 54, 30, 2), lon, 60) << 0.0 << 98.6968 << -0.0008;
    QTest::newRow("diagonal") << kBeijing << Fix(Dms(39, 54, 29, 3), Dms(116, 23, 31, 0), 60) << 71.2575 << 70.9387
                              << -0.0008;
    // The diagonal row mirrored. The figures differ by about a millimetre because the meridians
    // converge northwards, so the same 3 seconds of longitude are longer on the southern side.
    QTest::newRow("south-west") << kBeijing << Fix(Dms(39, 54, 24, 7), Dms(116, 23, 25, 0), 60) << -71.2588
                                << -70.9380 << -0.0008;
    // Only 1.1 seconds of latitude and 2.1 of longitude, but seconds, minutes and degrees all roll
    // over, so a slip in putting the fields together would show as a huge offset.
    QTest::newRow("across a degree")
        << GeodeticPoint{Degrees(39, 59, 59, 9), Degrees(116, 59, 59, 9), 60}
        << Fix(Dms(40, 0, 1, 0), Dms(117, 0, 2, 0), 60) << 49.8133 << 33.9277 << -0.0003;
    // The same 3.2 seconds both ways, yet east is longer than north: at the equator the ellipsoid
    // curves more tightly along the meridian than along the equator.
    QTest::newRow("at the equator") << GeodeticPoint{0, 100, 10} << Fix(Dms(0, 0, 3, 2), Dms(100, 0, 3, 2), 10)
                                    << 98.9508 << 98.2884 << -0.0015;
    // The longitude shift is twice the latitude shift, since a parallel at 60 degrees is about
    // half as long as the equator; both offsets come out near 99 m.
    QTest::newRow("at 60 north") << GeodeticPoint{60, 25, 30} << Fix(Dms(60, 0, 3, 2), Dms(25, 0, 6, 4), 30)
                                 << 99.1978 << 99.0349 << -0.0015;
    // H + h is the height above the ellipsoid.
    QTest::newRow("above, H + h") << kBeijing << Fix(lat, lon, 67, 8) << 0.0 << 0.0 << 15.0;
    // 37 + 8 = 45 m against the reference's 60 m gives 15 m down.
    QTest::newRow("below") << kBeijing << Fix(lat, lon, 37, 8) << 0.0 << 0.0 << -15.0;
    // 39.9075 is exactly 39°54'27", so north stays 0. The longitude as rounded lies about
    // 0.0000111 degrees west of the fix, which makes 0.95 m, and 60 - 52.5 gives 7.5 m up.
    QTest::newRow("reference in decimal degrees") << GeodeticPoint{39.9075, 116.3911, 52.5} << Fix(lat, lon, 60)
                                                  << 0.9501 << 0.0 << 7.5;
}

void TestAccuracy::offsets()
{
    QFETCH(GeodeticPoint, reference);
    QFETCH(PositionFix, fix);
    QFETCH(double, east);
    QFETCH(double, north);
    QFETCH(double, up);
    const FixPoint read = ReadFixPoint(fix);
    // The point is optional and is dereferenced next, so the test has to stop here when the fix
    // was refused.
    QVERIFY(read.point);
    const LocalOffset offset = OffsetAbout(reference, *read.point);
    // To half a millimetre: the two computations differ by far less than
    // that at a hundred metres.
    QVERIFY2(std::fabs(offset.eastM - east) < 5e-4, qPrintable(QString::number(offset.eastM, 'f', 5)));
    QVERIFY2(std::fabs(offset.northM - north) < 5e-4, qPrintable(QString::number(offset.northM, 'f', 5)));
    QVERIFY2(std::fabs(offset.upM - up) < 5e-4, qPrintable(QString::number(offset.upM, 'f', 5)));
}

// The rows stand on both sides of each limit, and `why` names the one reason expected, with None
// for a fix that can be used.
void TestAccuracy::unusableFields_data()
{
    QTest::addColumn<PositionFix>("fix");
    QTest::addColumn<FixUnusable>("why");

    const Angle lat = Dms(39, 54, 27, 0), lon = Dms(116, 23, 28, 0);
    QTest::newRow("fraction 9") << Fix(lat, Dms(116, 23, 28, 9), 60) << FixUnusable::None;
    QTest::newRow("fraction 10") << Fix(lat, Dms(116, 23, 28, 10), 60) << FixUnusable::Fraction;
    QTest::newRow("latitude fraction 255") << Fix(Dms(39, 54, 27, 255), lon, 60) << FixUnusable::Fraction;
    QTest::newRow("minute 60") << Fix(Dms(39, 60, 0, 0), lon, 60) << FixUnusable::Minutes;
    QTest::newRow("second 60") << Fix(lat, Dms(116, 23, 60, 0), 60) << FixUnusable::Seconds;
    // The limit itself is allowed: exactly 180 degrees passes, and a tenth of a second more is
    // refused. The pole rows do the same for latitude at 90.
    QTest::newRow("longitude 180 exactly") << Fix(lat, Dms(180, 0, 0, 0), 60) << FixUnusable::None;
    QTest::newRow("longitude past 180") << Fix(lat, Dms(180, 0, 0, 1), 60) << FixUnusable::Degrees;
    QTest::newRow("longitude degrees 200") << Fix(lat, Dms(200, 0, 0, 0), 60) << FixUnusable::Degrees;
    QTest::newRow("the pole") << Fix(Dms(90, 0, 0, 0), lon, 60) << FixUnusable::None;
    QTest::newRow("past the pole") << Fix(Dms(90, 0, 0, 1), lon, 60) << FixUnusable::Degrees;
    // Degrees, minutes, seconds and fraction are all out of range at once, so this row fixes which
    // reason wins: changing the order of the checks would break it.
    QTest::newRow("every field at its top") << Fix(Dms(255, 255, 255, 255), Dms(255, 255, 255, 255), 65535, 65535)
                                            << FixUnusable::Fraction;
}

void TestAccuracy::unusableFields()
{
    QFETCH(PositionFix, fix);
    QFETCH(FixUnusable, why);
    const FixPoint read = ReadFixPoint(fix);
    QCOMPARE(read.unusable, why);
    // A point is there exactly when no reason against it is given, so callers may test either one.
    QCOMPARE(bool(read.point), why == FixUnusable::None);

    // Counted and named, never dropped silently.
    CPositionAccuracy accuracy;
    accuracy.SetReference(kBeijing);
    const FixAccuracy judged = accuracy.Add(fix, 0);
    QCOMPARE(judged.unusable, why);
    const AccuracyFigures f = accuracy.Figures();
    QCOMPARE(f.unusable, why == FixUnusable::None ? 0 : 1);
    // Only a refused fix has a reason to look up in the counts; for None the totals above and
    // below say enough.
    if (why != FixUnusable::None)
        QCOMPARE(f.unusableBy[std::size_t(why)], 1);
    QCOMPARE(f.fixes, why == FixUnusable::None ? 1 : 0);
}

// Different ways of typing a reference, each with the signed decimal degrees and metres it must
// give.
void TestAccuracy::referenceTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("height");

    const double lat = Degrees(39, 54, 27, 0), lon = Degrees(116, 23, 28, 0);
    QTest::newRow("decimal") << "39.9075,116.3911111,60" << 39.9075 << 116.3911111 << 60.0;
    QTest::newRow("signs") << "-33.8568,-151.2153,-12.5" << -33.8568 << -151.2153 << -12.5;
    // S and W stand in for the minus sign, and the height may carry its unit.
    QTest::newRow("decimal with letters") << "33.8568S, 151.2153W, 12 m" << -33.8568 << -151.2153 << 12.0;
    QTest::newRow("degree marks") << QString::fromUtf8("39°54'27.0\"N,116°23'28\"E,60") << lat << lon << 60.0;
    QTest::newRow("primes, letter first") << QString::fromUtf8("N39°54′27″,E116°23′28″,60") << lat << lon << 60.0;
    QTest::newRow("blanks") << "39 54 27.0, 116 23 28, 60" << lat << lon << 60.0;
    QTest::newRow("colons") << "39:54:27,116:23:28.0,60" << lat << lon << 60.0;
    // The trailing s marks seconds. Read as south it would turn the latitude negative, and the
    // comparison would fail.
    QTest::newRow("d m s, the s no south") << "39d54m27s,116d23m28s,60" << lat << lon << 60.0;
    // 54.45 minutes are 54 minutes 27 seconds, so this is the same latitude as in the rows above.
    QTest::newRow("degrees and minutes") << "39 54.45,116 23.4666667,60" << lat << 116 + 23.4666667 / 60 << 60.0;
}

void TestAccuracy::referenceTyped()
{
    QFETCH(QString, text);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, height);
    QString error;
    const std::optional<GeodeticPoint> point = ParseReference(text, &error);
    QVERIFY2(point, qPrintable(error));
    // A billionth of a degree is about a tenth of a millimetre on the ground.
    QVERIFY(std::fabs(point->latitudeDeg - latitude) < 1e-9);
    QVERIFY(std::fabs(point->longitudeDeg - longitude) < 1e-9);
    QCOMPARE(point->heightM, height);
    // What the outputs print reads back as the same point.
    const std::optional<GeodeticPoint> again = ParseReference(ReferenceValue(*point), &error);
    // The check for a value comes first in the condition, so a text that fails to read back fails
    // the test instead of dereferencing an empty optional.
    QVERIFY(again && std::fabs(again->latitudeDeg - latitude) < 1e-9 && std::fabs(again->longitudeDeg - longitude) < 1e-9);
}

// `says` is a piece of the error message that must appear, so rewording those pieces in the parser
// means changing this table too.
void TestAccuracy::referenceRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("says");
    QTest::newRow("two parts") << "39.9,116.4" << "LAT,LON,HEIGHT";
    QTest::newRow("latitude past 90") << "90.5,116.4,60" << "beyond 90";
    QTest::newRow("longitude past 180") << "39,180.01,60" << "beyond 180";
    QTest::newRow("minutes of 60") << "39 60 0,116,60" << "below 60";
    QTest::newRow("seconds of 60") << "39 54 60,116,60" << "below 60";
    // Only the last number of an angle may have decimals; 39.5 degrees followed by 30 minutes
    // would state the minutes twice.
    QTest::newRow("a fraction before the last") << "39.5 30,116,60" << "last number";
    QTest::newRow("east for a latitude") << "39E,116,60" << "N or S";
    QTest::newRow("a sign and a letter") << "-39S,116,60" << "without a sign";
    QTest::newRow("words") << "here,116,60" << "expected decimal degrees";
    QTest::newRow("no height") << "39,116,high" << "height";
    QTest::newRow("four numbers") << "39 54 27 5,116,60" << "expected decimal degrees";
}

void TestAccuracy::referenceRefused()
{
    QFETCH(QString, text);
    QFETCH(QString, says);
    QString error;
    QVERIFY(!ParseReference(text, &error));
    QVERIFY2(error.contains(says), qPrintable(error));
}

// The rank is percent times count over 100, rounded up, and the value at that rank is taken as it
// is, with no interpolation: 95 % of 21 is 19.95, so the 20th.
void TestAccuracy::nearestRank_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("value");   // of the values 1, 2 ... count
    QTest::newRow("one fix, 50") << 1 << 50 << 1.0;
    QTest::newRow("one fix, 95") << 1 << 95 << 1.0;
    QTest::newRow("two, 50: the first") << 2 << 50 << 1.0;
    QTest::newRow("two, 95: the second") << 2 << 95 << 2.0;
    QTest::newRow("three, 50: the middle") << 3 << 50 << 2.0;
    QTest::newRow("ten, 50") << 10 << 50 << 5.0;
    QTest::newRow("ten, 95: the largest") << 10 << 95 << 10.0;
    // 95 % of 20 is exactly 19. A rounding error upwards in the product would give the 20th, which
    // this row catches.
    QTest::newRow("twenty, 95: the 19th") << 20 << 95 << 19.0;
    QTest::newRow("twenty-one, 95: the 20th") << 21 << 95 << 20.0;
}

void TestAccuracy::nearestRank()
{
    QFETCH(int, count);
    QFETCH(int, percent);
    QFETCH(double, value);
    // Pairs of a value and how often it occurs, in ascending order; here each occurs once.
    std::vector<std::pair<double, std::int64_t>> values;
    for (int i = 1; i <= count; ++i)
        values.emplace_back(double(i), 1);
    QCOMPARE(NearestRank(values, percent), value);
}

// Three fixes: on the point 15 m low, 100 m east level, 100 m north 10 m
// high; the offsets are the table's above.
void TestAccuracy::figuresAboutTheReference()
{
    CPositionAccuracy accuracy;
    accuracy.SetReference(kBeijing);
    const Angle lat = Dms(39, 54, 27, 0), lon = Dms(116, 23, 28, 0);
    // 37 + 8 = 45 m, 15 m below the reference. The next two fixes reach 60 m and 70 m in the same
    // way.
    accuracy.Add(Fix(lat, lon, 37, 8), 0);
    const FixAccuracy east = accuracy.Add(Fix(lat, Dms(116, 23, 32, 2), 52, 8), 1000);
    accuracy.Add(Fix(Dms(39, 54, 30, 2), lon, 62, 8), 2000);
    // Ten tenths of a second make this fix unusable: it must raise `unusable` and leave every
    // other figure alone.
    accuracy.Add(Fix(lat, Dms(116, 23, 28, 10), 60), 3000);
    QVERIFY(east.error);
    QVERIFY(std::fabs(east.error->horizontalM - 99.7614) < 1e-3);
    // Exactly 0, although the table has -0.0008 m up for this shift: the vertical error is the
    // difference in height, without the fall of the ground below the level plane.
    QCOMPARE(east.error->verticalM, 0.0);

    const AccuracyFigures f = accuracy.Figures();
    QVERIFY(f.AboutReference());
    QCOMPARE(f.fixes, 3);
    QCOMPARE(f.unusable, 1);
    QVERIFY(f.Few());
    // The offsets are the table's to 5 mm: the heights differ here.
    const auto near = [](double actual, double expected) { return std::fabs(actual - expected) < 5e-3; };
    // The sorted horizontal errors are 0, 98.696 and 99.761. Half of three rounds up to rank 2,
    // and 95 % to rank 3, which is also the maximum.
    QVERIFY2(near(f.cep50M, 98.6959), qPrintable(QString::number(f.cep50M)));
    QVERIFY(near(f.cep95M, 99.7605));
    QVERIFY(near(f.maxHorizontalM, 99.7605));
    // The bias is the mean offset: 99.7605 / 3 east and 98.6967 / 3 north, which together make
    // 46.7775 m.
    QVERIFY(near(f.biasEastM, 33.2535));
    QVERIFY(near(f.biasNorthM, 32.8989));
    QVERIFY(near(f.biasM, 46.7775));
    // Twice the root mean square of the horizontal errors: 2 · √((0 + 98.696² + 99.761²) / 3) =
    // 162.04.
    QVERIFY2(near(f.drms2M, 162.0413), qPrintable(QString::number(f.drms2M)));
    // The mean keeps the signs, (-15 + 0 + 10) / 3, while the two vertical figures below go by
    // size, so the fix 15 m low counts as 15.
    QVERIFY(near(f.verticalMeanM, -5.0 / 3));
    QCOMPARE(f.vertical95M, 15.0);
    QCOMPARE(f.maxVerticalM, 15.0);
    QCOMPARE(accuracy.HorizontalErrors().Points().size(), std::size_t(3));
}

// Without a reference the figures are about the fixes' mean: no bias, and
// the spread alone. Two fixes 100 m apart lie 50 m from their mean.
void TestAccuracy::figuresAboutTheMean()
{
    CPositionAccuracy accuracy;
    const Angle lat = Dms(39, 54, 27, 0);
    accuracy.Add(Fix(lat, Dms(116, 23, 28, 0), 50), 0);
    const FixAccuracy second = accuracy.Add(Fix(lat, Dms(116, 23, 32, 2), 70), 1000);
    // With no reference a single fix has no error to report; only the figures over all fixes can
    // be given.
    QVERIFY(!second.error);
    const AccuracyFigures f = accuracy.Figures();
    QVERIFY(!f.AboutReference());
    QCOMPARE(f.fixes, 2);
    QCOMPARE(f.biasM, 0.0);
    QCOMPARE(f.verticalMeanM, 0.0);
    QVERIFY2(std::fabs(f.cep50M - 99.76 / 2) < 5e-3, qPrintable(QString::number(f.cep50M)));
    QVERIFY2(std::fabs(f.drms2M - 99.76) < 5e-3, qPrintable(QString::number(f.drms2M)));
    // Heights of 50 and 70 m lie 10 m either side of their mean.
    QCOMPARE(f.vertical95M, 10.0);
    QVERIFY(accuracy.HorizontalErrors().IsEmpty());
    const std::vector<ScatterPoint> scatter = accuracy.Scatter();
    QCOMPARE(scatter.size(), std::size_t(2));
    // Scatter points are relative to the mean, so two fixes lie opposite each other and their east
    // offsets cancel.
    QVERIFY(std::fabs(scatter[0].eastM + scatter[1].eastM) < 1e-9);
}

// Equal fixes are kept once and weigh by their count: 19 on the point and
// one 100 m east put CEP95 on the point, and the 20th fix is its maximum.
void TestAccuracy::repeatedFixesWeigh()
{
    CPositionAccuracy accuracy;
    accuracy.SetReference(kBeijing);
    const Angle lat = Dms(39, 54, 27, 0);
    for (int i = 0; i < 19; ++i)
        accuracy.Add(Fix(lat, Dms(116, 23, 28, 0), 60), i);
    accuracy.Add(Fix(lat, Dms(116, 23, 32, 2), 60), 19);
    const AccuracyFigures f = accuracy.Figures();
    QCOMPARE(f.fixes, 20);
    QVERIFY(!f.Few());
    // 95 % of 20 is rank 19, the last of the fixes on the point.
    QVERIFY(f.cep95M < 1e-6);
    QVERIFY(std::fabs(f.maxHorizontalM - 99.7605) < 1e-3);
    QCOMPARE(accuracy.Scatter().size(), std::size_t(2));
    // With 21 fixes the rank becomes 20, the first of the two fixes in the east, so CEP95 jumps
    // from 0 to about 100 m.
    accuracy.Add(Fix(lat, Dms(116, 23, 32, 2), 60), 20);
    QVERIFY(std::fabs(accuracy.Figures().cep95M - 99.7605) < 1e-3);
}

void TestAccuracy::clearAndNewReference()
{
    CPositionAccuracy accuracy;
    const Angle lat = Dms(39, 54, 27, 0);
    accuracy.Add(Fix(lat, Dms(116, 23, 32, 2), 60), 0);
    accuracy.Add(Fix(lat, Dms(116, 23, 28, 10), 60), 0);
    // A reference given later judges the fixes so far about it.
    accuracy.SetReference(kBeijing);
    AccuracyFigures f = accuracy.Figures();
    QVERIFY(f.AboutReference());
    QVERIFY(std::fabs(f.cep50M - 99.7605) < 1e-3);
    // Clearing drops the fixes and the count of unusable ones but keeps the reference, so the next
    // run is judged about the same point.
    accuracy.Clear();
    f = accuracy.Figures();
    QCOMPARE(f.fixes, 0);
    QCOMPARE(f.unusable, 0);
    QVERIFY(f.AboutReference());
    QVERIFY(accuracy.Scatter().empty());
}

// The journal's last three cells, to the millimetre as printf's "%.3f"
// writes them (but for a negative zero).
void TestAccuracy::journalCells_data()
{
    QTest::addColumn<double>("horizontal");
    QTest::addColumn<double>("vertical");
    QTest::addColumn<QByteArray>("cells");
    QTest::newRow("on the point") << 0.0 << 0.0 << QByteArray("0.000,0.000,");
    QTest::newRow("rounded to the millimetre") << 99.76149 << -15.0 << QByteArray("99.761,-15.000,");
    QTest::newRow("half a millimetre up") << 0.0125 << 2.0005 << QByteArray("0.013,2.001,");
    // Rounds to zero and must be written without a minus sign.
    QTest::newRow("below half a millimetre below") << 1234.5 << -0.0004 << QByteArray("1234.500,0.000,");
    QTest::newRow("far") << 20037508.3427 << 9000.0 << QByteArray("20037508.343,9000.000,");
}

void TestAccuracy::journalCells()
{
    QFETCH(double, horizontal);
    QFETCH(double, vertical);
    QFETCH(QByteArray, cells);
    JournalLine line;
    line.horizontalErrorM = horizontal;
    line.verticalErrorM = vertical;
    // The comma in front makes the match start at a cell's edge, so 0.000 cannot pass as the tail
    // of 10.000. The cells' own last comma leaves the third cell, the reason, empty.
    QVERIFY2(JournalRecord(line, 0).endsWith("," + cells + "\r\n"), JournalRecord(line, 0).constData());
    // An unusable fix has a reason and no errors: both error cells must then be empty, not zero,
    // which would read as a perfect fix.
    line.fixUnusable = UnusableName(FixUnusable::Minutes);
    line.horizontalErrorM.reset();
    line.verticalErrorM.reset();
    QVERIFY(JournalRecord(line, 0).endsWith(",,,minutes of 60 or more\r\n"));
}

// Runs with a core application only, so this test needs no display or platform plugin.
QTEST_GUILESS_MAIN(TestAccuracy)
#include "tst_accuracy.moc"
