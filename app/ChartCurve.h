#pragma once
// One named curve of a chart, in a colour of its own, drawn as one line
// series per run of its points (see CurveRuns): the first series carries
// the legend's entry, the others only its colour, so that a gap in the
// data stays a gap on the screen.

#include "ChartSeries.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

class QChart;
class QLineSeries;

// Ten colours told apart at a glance and readable on the charts' white
// (matplotlib's and d3's "category10" palette): the ten beams each get
// one, and each chart's curves take them in order.
QColor CurveColour(int index);
inline constexpr int kCurveColours = 10;

class CChartCurve {
public:
    CChartCurve(QChart *chart, const QString &name, const QColor &colour);

    // x is the clock's milliseconds, so that the axis reads as the journal does.
    void Show(const CTimeSeries &series, qint64 runStartMs, bool atSecondsEnd);
    // Points joined in one run (a distribution's steps).
    void ShowJoined(const QList<QPointF> &points);

    QColor Colour() const { return m_colour; }
    // Every series the curve draws, the legend's first; some may be empty.
    const QList<QLineSeries *> &Runs() const { return m_runs; }

private:
    QLineSeries *Run(int index);
    void ShowRuns(const QList<QList<QPointF>> &runs, bool markFewPoints);

    QChart *m_pChart;
    QColor m_colour;
    QList<QLineSeries *> m_runs;
};
