#include "ChartsDlg.h"

#include "TestEvidence.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>

namespace {

constexpr int kRefreshMs = 300;

QStringList ResponseNames()
{
    return {CChartsDlg::tr("定位反馈"), CChartsDlg::tr("定位结果"), CChartsDlg::tr("通信反馈"),
            CChartsDlg::tr("通信回收")};
}

QStringList BeamNames()
{
    QStringList names;
    for (int beam = 1; beam <= 10; ++beam)
        names << CChartsDlg::tr("波束%1").arg(beam);
    return names;
}

void Show(QLineSeries *line, const CTimeSeries &series)
{
    QList<QPointF> points;
    for (const ChartPoint &p : series.Points())
        points << QPointF(double(p.ms) / 1000.0, p.mean);
    line->replace(points);
}

void FitAxes(QChart *chart)
{
    double maxX = 1;
    double maxY = 1;
    for (QAbstractSeries *series : chart->series()) {
        for (const QPointF &p : static_cast<QLineSeries *>(series)->points()) {
            maxX = std::max(maxX, p.x());
            maxY = std::max(maxY, p.y());
        }
    }
    chart->axes(Qt::Horizontal).first()->setRange(0, maxX);
    chart->axes(Qt::Vertical).first()->setRange(0, maxY * 1.1);
}

// The report's charts have one size, however small the charts window is
// or whether it was ever shown: a cramped chart cuts its axis labels short.
QImage ReportImage(QChart *chart)
{
    const QSize size(960, 480);
    const QSizeF shown = chart->size();
    chart->resize(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    chart->scene()->render(&painter, QRectF(QPointF(), size), QRectF(chart->scenePos(), size));
    painter.end();
    chart->resize(shown);
    return image;
}

} // namespace

CChartsDlg::CChartsDlg(const CTestEvidence &evidence, QWidget *parent)
    : QWidget(parent, Qt::Window), m_evidence(evidence)
{
    setWindowTitle(tr("测试图表"));
    resize(600, 740);
    new QGridLayout(this);

    auto *bars = new QBarSeries;
    auto *set = new QBarSet(tr("电平"));
    for (int beam = 0; beam < 10; ++beam)
        *set << 0;
    bars->append(set);
    m_beamBars << set;
    auto *beamChart = new QChart;
    beamChart->setTitle(tr("波束电平"));
    beamChart->addSeries(bars);
    auto *categories = new QBarCategoryAxis;
    for (int beam = 1; beam <= 10; ++beam)
        categories->append(QString::number(beam));
    beamChart->addAxis(categories, Qt::AlignBottom);
    bars->attachAxis(categories);
    auto *levels = new QValueAxis;
    levels->setRange(0, 4);
    beamChart->addAxis(levels, Qt::AlignLeft);
    bars->attachAxis(levels);
    beamChart->legend()->hide();
    AddView(beamChart, 0, 0);

    AddView(LineChart(tr("波束电平变化 (s)"), 10, BeamNames(), m_beamLines), 0, 1);
    AddView(LineChart(tr("成功率 % (s)"), 2, {tr("定位"), tr("通信")}, m_rateLines),
            1, 0);
    AddView(LineChart(tr("应答时间 ms (s)"), 4, ResponseNames(), m_responseLines), 1, 1);
    AddView(LineChart(tr("应答时间分布 (ms)"), 4, ResponseNames(), m_distributionLines), 2, 0);

    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &CChartsDlg::Refresh);
    m_refresh.start();
    Refresh();
}

QChart *CChartsDlg::LineChart(const QString &title, int lines, const QStringList &names, QList<QLineSeries *> &series)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    auto *x = new QValueAxis;
    auto *y = new QValueAxis;
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (int i = 0; i < lines; ++i) {
        auto *line = new QLineSeries;
        line->setName(names.value(i));
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
        series << line;
    }
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

QChartView *CChartsDlg::AddView(QChart *chart, int row, int column)
{
    auto *view = new QChartView(chart, this);
    view->setRenderHint(QPainter::Antialiasing);
    static_cast<QGridLayout *>(layout())->addWidget(view, row, column);
    m_views << view;
    return view;
}

void CChartsDlg::Refresh()
{
    const ChartSeries &charts = m_evidence.Charts();
    if (charts.version == m_shownVersion)
        return;
    m_shownVersion = charts.version;
    for (int beam = 0; beam < 10; ++beam) {
        m_beamBars[0]->replace(beam, charts.beamNow[std::size_t(beam)]);
        Show(m_beamLines[beam], charts.beams[std::size_t(beam)]);
    }
    Show(m_rateLines[0], charts.posRate);
    Show(m_rateLines[1], charts.msgRate);
    for (int kind = 0; kind < kResponseKinds; ++kind) {
        Show(m_responseLines[kind], charts.response[std::size_t(kind)]);
        QList<QPointF> bins;
        const auto &counts = charts.distribution[std::size_t(kind)].Bins();
        for (int bin = 0; bin < CHistogram::kBins; ++bin)
            bins << QPointF(bin * CHistogram::kBinMs, counts[std::size_t(bin)]);
        m_distributionLines[kind]->replace(bins);
    }
    for (int i = 1; i < m_views.size(); ++i)
        FitAxes(m_views[i]->chart());
}

QList<QPair<QString, QByteArray>> CChartsDlg::ChartImages()
{
    Refresh();
    QList<QPair<QString, QByteArray>> images;
    for (QChartView *view : m_views) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ReportImage(view->chart()).save(&buffer, "PNG");
        images << qMakePair(view->chart()->title(), png);
    }
    return images;
}
