#pragma once
// The charts beside the main window: the ten beam levels as bars, and over
// time the beam levels, the success rates and the response times, with the
// response-time distribution. It redraws from the evidence a few times a
// second at most, so a flood of reports costs one redraw per tick.

#include "ChartSeries.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QWidget>

class QChart;
class QChartView;
class QBarSet;
class QLineSeries;
class CTestEvidence;

class CChartsDlg : public QWidget {
    Q_OBJECT

public:
    explicit CChartsDlg(const CTestEvidence &evidence, QWidget *parent = nullptr);
    // Each chart as a PNG image, with its caption.
    QList<QPair<QString, QByteArray>> ChartImages();
    void Refresh();

private:
    QChartView *AddView(QChart *chart, int row, int column);
    QChart *LineChart(const QString &title, int lines, const QStringList &names, QList<QLineSeries *> &series);

    const CTestEvidence &m_evidence;
    QTimer m_refresh;
    quint64 m_shownVersion = ~0ull;
    QList<QChartView *> m_views;
    QList<QBarSet *> m_beamBars;
    QList<QLineSeries *> m_beamLines;
    QList<QLineSeries *> m_rateLines;
    QList<QLineSeries *> m_responseLines;
    QList<QLineSeries *> m_distributionLines;
};
