// The simulator's position model: its options, fixes that scatter as asked
// (held loosely against theory: CEP50 ≈ 1.1774 σ for a circular Gaussian,
// a little more once quantised), and the statistics it prints of the fixes
// it sent intact, and of no other.

#include "PositionModel.h"
#include "SentPositions.h"
#include "SimCounts.h"
#include "SimOptions.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// The latitude falls on the frame's grid of tenths of an arc-second (39.9075 × 36000 = 1436670),
// but the longitude does not (116.3911 × 36000 = 4190079.6). Even a fix without scatter is
// therefore a fraction of a step off in the east.
const PositionTruth kTruth {39.9075, 116.3911, 60};

// Feeds the model's fixes straight into the statistics, with no frames or simulator process
// between. `options.truth` must be set, since it is dereferenced here.
QJsonObject StatisticsOf(const PositionModelOptions &options, int fixes)
{
    CPositionModel model(options, 7);
    CSentPositions sent(*options.truth);
    for (int i = 0; i < fixes; ++i)
        sent.Add(model.Next());
    return sent.ToJson();
}

} // namespace

class TstSimPosition : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(".*")); }
    void options_data();
    void options();
    void scatterAsAsked_data();
    void scatterAsAsked();
    void onlyIntactFixesCount();
};

void TstSimPosition::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    // When not empty, a fragment the parser's message must contain, so the rest of the wording may
    // change freely.
    QTest::addColumn<QString>("error");   // empty: accepted
    // The accepting branch of options() compares against this row's 60, -1.5 and 500; a second
    // accepted row would have to carry the same values.
    QTest::newRow("the whole model")
        << QStringList{"--position", "39.9075,116.3911,60", "--horizontal-sigma-m", "5", "--vertical-sigma-m", "2",
                       "--bias-m", "3,-1.5", "--outlier-rate", "0.01", "--outlier-m", "500"}
        << QString();
    QTest::newRow("a sigma without a position") << QStringList{"--horizontal-sigma-m", "5"} << "need --position";
    QTest::newRow("no hemisphere in the frame") << QStringList{"--position", "-33.8,151.2,10"} << "--position";
    QTest::newRow("two numbers") << QStringList{"--position", "39.9,116.4"} << "LAT,LON,HEIGHT";
    QTest::newRow("a negative sigma") << QStringList{"--position", "39.9,116.4,60", "--horizontal-sigma-m", "-1"}
                                      << "--horizontal-sigma-m -1";
    QTest::newRow("a bias of one number") << QStringList{"--position", "39.9,116.4,60", "--bias-m", "3"}
                                          << "EAST,NORTH";
    QTest::newRow("a rate above 1") << QStringList{"--position", "39.9,116.4,60", "--outlier-rate", "2"}
                                    << "probability";
}

void TstSimPosition::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    SimOptions options;
    QString message;
    // The argument list begins with the program's name, as a real command line does.
    const OptionsOutcome outcome = ParseSimOptions(QStringList{"corvane-sim"} + arguments, &options, &message);
    if (error.isEmpty()) {
        QCOMPARE(outcome, OptionsOutcome::Run);
        // Ends the test if there is no truth, before the next line dereferences it.
        QVERIFY(options.position.truth);
        QCOMPARE(options.position.truth->heightM, 60.0);
        QCOMPARE(options.position.biasNorthM, -1.5);
        QCOMPARE(options.position.outlierM, 500.0);
        return;
    }
    QCOMPARE(outcome, OptionsOutcome::Error);
    QVERIFY2(message.contains(error), qPrintable(message));
}

void TstSimPosition::scatterAsAsked_data()
{
    QTest::addColumn<double>("sigma");
    QTest::addColumn<double>("biasEast");
    QTest::addColumn<double>("outlierRate");
    // The expected radius combines the asked sigma with the rounding: for sigma 5, √(5² + 0.8²) is
    // about 5.07, and 1.1774 times that is about 5.97 m.
    QTest::addColumn<double>("cep50");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<double>("maxHorizontal");   // 0: not checked
    // The frame's tenth of an arc-second is 2.4 m east and 3.1 m north
    // here: its rounding adds some 0.8 m to σ on each axis.
    QTest::newRow("sigma 5") << 5.0 << 0.0 << 0.0 << 1.1774 * 5.07 << 0.4 << 0.0;
    // Beside a sigma of 20 the rounding vanishes (√(20² + 0.8²) ≈ 20.02), so the plain theory
    // serves.
    QTest::newRow("sigma 20") << 20.0 << 0.0 << 0.0 << 1.1774 * 20.0 << 1.2 << 0.0;
    // With no scatter, the median distance is just the length of the bias after rounding to the
    // grid, hence a value near 100 and not a multiple of sigma.
    QTest::newRow("a bias alone, quantised") << 0.0 << 100.0 << 0.0 << 99.8 << 1.3 << 0.0;
    // One fix in ten is thrown about 1000 m out. That hardly moves the median, which stays near
    // 1.1774 × √(1² + 0.8²), but it sets the maximum.
    QTest::newRow("outliers") << 1.0 << 0.0 << 0.1 << 1.1774 * 1.3 << 0.4 << 1005.0;
}

void TstSimPosition::scatterAsAsked()
{
    QFETCH(double, sigma);
    QFETCH(double, biasEast);
    QFETCH(double, outlierRate);
    QFETCH(double, cep50);
    QFETCH(double, tolerance);
    QFETCH(double, maxHorizontal);
    PositionModelOptions options;
    options.truth = kTruth;
    options.horizontalSigmaM = sigma;
    options.verticalSigmaM = 2;
    options.biasEastM = biasEast;
    options.outlierRate = outlierRate;
    options.outlierM = 1000;
    const QJsonObject s = StatisticsOf(options, 4000);
    QCOMPARE(s["fixes"].toInt(), 4000);
    QVERIFY2(std::fabs(s["cep50_m"].toDouble() - cep50) < tolerance, qPrintable(QString::number(s["cep50_m"].toDouble())));
    // The allowance is 1.5 m for the grid plus a tenth of sigma: 2 m at sigma 5, 3.5 m at sigma
    // 20.
    QVERIFY2(std::fabs(s["bias_east_m"].toDouble() - biasEast) < 1.5 + sigma / 10,
             qPrintable(QString::number(s["bias_east_m"].toDouble())));
    // Whole metres of a Gaussian of σ 2: 95 % lie within 4 m.
    QCOMPARE(s["vertical95_m"].toDouble(), 4.0);
    QVERIFY(std::fabs(s["vertical_mean_m"].toDouble()) < 0.2);
    if (maxHorizontal > 0) {
        QVERIFY(std::fabs(s["max_horizontal_m"].toDouble() - maxHorizontal) < 10);
        // Outliers are a tenth of the fixes, more than the twentieth beyond the 95th percentile,
        // so that percentile must itself lie among them.
        QVERIFY(s["cep95_m"].toDouble() > 900);
    }
}

// Counts two frames that differ in longitude and in the intact flag. Were the spoiled one
// included, there would be two fixes and a maximum of over 2 km, since 1000 tenths of an
// arc-second is 100 seconds of longitude.
void TstSimPosition::onlyIntactFixesCount()
{
    // A truth on the frame's grid: 39°54'27.0" N, 116°23'28.0" E.
    const std::int64_t latitudeTenths = ((39 * 60 + 54) * 60 + 27) * 10;
    const std::int64_t longitudeTenths = ((116 * 60 + 23) * 60 + 28) * 10;
    CSimCounts counts;
    // Dividing tenths of an arc-second by 36000 gives degrees. Starting from whole tenths keeps
    // the truth on the grid, which is why the horizontal error below can be compared with exactly
    // zero.
    counts.WatchPositions({latitudeTenths / 36000.0, longitudeTenths / 36000.0, 60});
    TerminalReports::Fix onTruth;
    onTruth.latitudeTenths = latitudeTenths;
    onTruth.longitudeTenths = longitudeTenths;
    // Height and anomaly add up to the truth's 60 m (52 + 8), so the vertical error is zero;
    // changing one means changing the other.
    onTruth.height = 52;
    onTruth.anomaly = 8;
    TerminalReports::Fix far = onTruth;
    far.longitudeTenths += 1000;
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    OutFrame sent {TerminalReports::PositionReport(1, utc, onTruth), "DWXX", true, -1, -1};
    OutFrame spoiled {TerminalReports::PositionReport(1, utc, far), "DWXX", false, -1, -1};
    counts.CountWritten(sent);
    counts.CountWritten(spoiled);
    const QJsonObject accuracy = QJsonDocument::fromJson(counts.ToJsonLine()).object()["accuracy"].toObject();
    QCOMPARE(accuracy["fixes"].toInt(), 1);
    QCOMPARE(accuracy["max_horizontal_m"].toDouble(), 0.0);
    QCOMPARE(accuracy["vertical_mean_m"].toDouble(), 0.0);
    // Without a truth there is nothing to tell.
    QVERIFY(!QJsonDocument::fromJson(CSimCounts().ToJsonLine()).object().contains("accuracy"));
}

QTEST_GUILESS_MAIN(TstSimPosition)
#include "tst_simposition.moc"
