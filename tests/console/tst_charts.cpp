// The charts window as the operator reads it: ten beams in ten colours
// told apart, and a response-time curve broken where the test paused
// rather than drawn straight over the pause.

#include "ChartsDlg.h"
#include "FailOnWarnings.h"
#include "ScriptedRun.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QtTest>

#include <cmath>
#include <numeric>

namespace {

// CIE 1976 L*a*b* of an sRGB colour (D65), and the WCAG contrast ratio.
double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

std::array<double, 3> Lab(const QColor &c)
{
    const double r = Linear(c.redF()), g = Linear(c.greenF()), b = Linear(c.blueF());
    const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, 0.2126 * r + 0.7152 * g + 0.0722 * b,
                           (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
    double f[3];
    for (int i = 0; i < 3; ++i)
        f[i] = xyz[i] > 216.0 / 24389 ? std::cbrt(xyz[i]) : (24389.0 / 27 * xyz[i] + 16) / 116;
    return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

double Distance(const QColor &a, const QColor &b)
{
    const auto la = Lab(a), lb = Lab(b);
    return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

double Luminance(const QColor &c)
{
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The runs that hold points, as their lengths.
QList<int> DrawnRuns(const CChartCurve &curve)
{
    QList<int> lengths;
    for (const QLineSeries *line : curve.Runs()) {
        if (line->count() > 0)
            lengths << line->count();
    }
    return lengths;
}

int LegendEntries(const CChartCurve &curve)
{
    int shown = 0;
    for (QLineSeries *line : curve.Runs()) {
        for (const QLegendMarker *marker : line->chart()->legend()->markers(line))
            shown += marker->isVisible() ? 1 : 0;
    }
    return shown;
}

} // namespace

class TestCharts : public QObject {
    Q_OBJECT

private slots:
    void init() { FailOnQtWarnings(); }

    // Two beams that share a colour, or nearly, cannot be told apart in
    // the legend; a pale one vanishes on the white plot.
    void tenBeamsInTenColours()
    {
        ScriptedRun run;
        CChartsDlg charts(run.evidence);
        const QList<CChartCurve> &beams = charts.BeamCurves();
        QCOMPARE(beams.size(), 10);
        const QColor background = beams[0].Runs()[0]->chart()->backgroundBrush().color();
        for (int i = 0; i < beams.size(); ++i) {
            QCOMPARE(beams[i].Runs()[0]->pen().color(), beams[i].Colour());
            QVERIFY2(Contrast(beams[i].Colour(), background) >= 2.0, qPrintable(beams[i].Colour().name()));
            for (int j = 0; j < i; ++j)
                QVERIFY2(Distance(beams[i].Colour(), beams[j].Colour()) >= 25,
                         qPrintable(QStringLiteral("beams %1 and %2").arg(j + 1).arg(i + 1)));
        }
    }

    // Positions every 6 s, a pause of five minutes, then again: two runs
    // of the curve, one entry in the legend, one colour.
    void responseCurveBreaksAtAPause()
    {
        using namespace ScriptedFrames;
        ScriptedRun run;
        for (qint64 at : {1000, 7000, 13000, 19000, 25000, 325000, 331000, 337000}) {
            run.Position(at);
            run.Feed(at + 300, FeedbackReport("00", "DWSQ"));
            run.Feed(at + 800, PositionReport());
        }
        CChartsDlg charts(run.evidence);
        charts.show();
        charts.Refresh();
        for (ResponseKind kind : {ResponseKind::PosFeedback, ResponseKind::PosFix}) {
            const CChartCurve &curve = charts.ResponseCurves()[int(kind)];
            QCOMPARE(DrawnRuns(curve), (QList<int>{5, 3}));
            QCOMPARE(LegendEntries(curve), 1);
            for (const QLineSeries *line : curve.Runs())
                QCOMPARE(line->pen().color(), curve.Colour());
        }
        // The test goes on without a pause: the curve is whole again.
        for (qint64 at = 343000; at < 343000 + 60 * 6000; at += 6000) {
            run.Position(at);
            run.Feed(at + 300, FeedbackReport("00", "DWSQ"));
        }
        charts.Refresh();
        QCOMPARE(DrawnRuns(charts.ResponseCurves()[int(ResponseKind::PosFeedback)]), (QList<int>{5, 63}));
    }

    // Two answers a second apart, then nine seconds of none, 250 times: a
    // series per run would grow without bound; the oldest runs are joined
    // and no answer is lost from the curve.
    void aCurveBrokenVeryOftenStaysBounded()
    {
        using namespace ScriptedFrames;
        ScriptedRun run;
        for (qint64 pair = 0; pair < 250; ++pair) {
            for (qint64 at : {pair * 10000 + 1000, pair * 10000 + 2000}) {
                run.Position(at);
                run.Feed(at + 300, FeedbackReport("00", "DWSQ"));
            }
        }
        CChartsDlg charts(run.evidence);
        charts.Refresh();
        const QList<int> runs = DrawnRuns(charts.ResponseCurves()[int(ResponseKind::PosFeedback)]);
        QCOMPARE(runs.size(), 200);
        QCOMPARE(runs.first(), 2 * 51);
        QCOMPARE(std::accumulate(runs.begin(), runs.end(), 0), 500);
    }
};

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
