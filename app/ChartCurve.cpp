#include "ChartCurve.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>

namespace {

// A lone value, or a few far apart, would draw no line at all.
constexpr int kFewPoints = 30;
// Each run is a series of its own: a terminal answering at random for a
// day could break a curve thousands of times. Past this many runs the
// oldest are drawn joined.
constexpr int kMostRuns = 200;

} // namespace

QColor CurveColour(int index)
{
    static const QRgb kPalette[kCurveColours] = {0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd,
                                                 0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf};
    return QColor(kPalette[((index % kCurveColours) + kCurveColours) % kCurveColours]);
}

CChartCurve::CChartCurve(QChart *chart, const QString &name, const QColor &colour)
    : m_pChart(chart), m_colour(colour)
{
    Run(0)->setName(name);
}

// A run past the ones made so far joins the chart on its axes of the
// moment, in the curve's colour, without a legend entry of its own.
QLineSeries *CChartCurve::Run(int index)
{
    while (m_runs.size() <= index) {
        auto *line = new QLineSeries;
        m_pChart->addSeries(line);
        for (QAbstractAxis *axis : m_pChart->axes())
            line->attachAxis(axis);
        QPen pen = line->pen();
        pen.setColor(m_colour);
        pen.setWidthF(2);
        line->setPen(pen);
        if (!m_runs.isEmpty()) {
            for (QLegendMarker *marker : m_pChart->legend()->markers(line))
                marker->setVisible(false);
        }
        m_runs << line;
    }
    return m_runs[index];
}

void CChartCurve::Show(const CTimeSeries &series, qint64 runStartMs, bool atSecondsEnd)
{
    QList<QList<QPointF>> runs;
    for (const std::vector<ChartPoint> &run : CurveRuns(series.Points())) {
        QList<QPointF> points;
        points.reserve(qsizetype(run.size()));
        for (const ChartPoint &p : run)
            points << QPointF(double(runStartMs + p.ms), atSecondsEnd ? p.last : p.mean);
        runs << points;
    }
    if (runs.size() > kMostRuns) {
        QList<QList<QPointF>> kept{QList<QPointF>()};
        for (qsizetype i = 0; i < runs.size(); ++i) {
            if (i <= runs.size() - kMostRuns)
                kept.first() += runs[i];
            else
                kept << runs[i];
        }
        runs = kept;
    }
    ShowRuns(runs, true);
}

void CChartCurve::ShowJoined(const QList<QPointF> &points)
{
    ShowRuns({points}, false);
}

// Runs no longer needed are emptied, not removed: the next gap may want
// them again, and the first keeps the legend's entry.
void CChartCurve::ShowRuns(const QList<QList<QPointF>> &runs, bool markFewPoints)
{
    for (int i = 0; i < std::max(int(runs.size()), int(m_runs.size())); ++i) {
        const QList<QPointF> points = i < runs.size() ? runs[i] : QList<QPointF>();
        QLineSeries *line = Run(i);
        line->setPointsVisible(markFewPoints && !points.isEmpty() && points.size() < kFewPoints);
        line->replace(points);
    }
}
