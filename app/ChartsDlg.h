#pragma once
// The charts beside the main window: the ten beam levels as bars, and over
// time the beam levels, the success rates and the response times, with the
// response-time distribution. It redraws from the evidence a few times a
// second at most, so a flood of reports costs one redraw per tick.

#include "ChartCurve.h"
#include "ChartSeries.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QWidget>

class QChart;
class QTabWidget;
class QChartView;
class QBarSet;
class QLineSeries;
class CTestEvidence;

class CChartsDlg : public QWidget {
    Q_OBJECT

public:
    explicit CChartsDlg(const CTestEvidence &evidence, QWidget *parent = nullptr);
    ~CChartsDlg() override;
    // Shows the window where it was last left, else beside `mainWindow`
    // (or over it when the screen has no room beside it), wholly on the
    // screen; a window already shown is only raised.
    void ShowBeside(const QWidget *mainWindow);
    // Each chart as a PNG image, with its caption; a chart without data is
    // left out, its caption then saying what did not happen.
    QList<QPair<QString, QByteArray>> ChartImages();
    void Refresh();
    // A page of its own behind the charts (the positions' accuracy): the
    // window then shows its charts and the page as two tabs.
    void AddPage(QWidget *page, const QString &title);
    QTabWidget *Pages() const { return m_pPages; }
    // The curves of the beam levels over time, beams 1 to 10, and of the
    // response times, in ResponseKind's order.
    const QList<CChartCurve> &BeamCurves() const { return m_beamLines; }
    const QList<CChartCurve> &ResponseCurves() const { return m_responseLines; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    enum Chart { BeamBars, BeamLines, Rates, Responses, Distribution, kCharts };

    QChartView *AddView(QChart *chart, int row, int column, int columnSpan = 1);
    QChart *LineChart(const QString &title, const QStringList &names, QList<CChartCurve> &curves);
    QChart *BeamBarChart();
    void ShowDistribution();
    void FitAxes();
    void Resize(QChart *chart, const QSizeF &size);
    QString Missing(Chart chart) const;
    void RememberPlace();

    const CTestEvidence &m_evidence;
    QTabWidget *m_pPages = nullptr;   // made by the first AddPage
    QTimer m_refresh;
    quint64 m_shownVersion = ~0ull;
    QSize m_fittedSize;
    QList<QChartView *> m_views;
    QList<QBarSet *> m_beamBars;
    QList<CChartCurve> m_beamLines;
    QList<CChartCurve> m_rateLines;
    QList<CChartCurve> m_responseLines;
    QList<CChartCurve> m_distributionLines;
};
