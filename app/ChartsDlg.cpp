#include "ChartsDlg.h"

#include "ChartScale.h"
#include "ChartsPlace.h"
#include "ConsoleSettings.h"
#include "TestEvidence.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QStackedBarSeries>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QLineSeries>
#include <QPainter>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {

constexpr int kRefreshMs = 300;
constexpr int kBeamLevels = 4;
constexpr int kMaxDistributionBins = 40;
// Room a tick's label needs: "HH:mm:ss" and its gap on the time axis.
constexpr int kTimeTickPx = 80;
constexpr int kValueTickPx = 36;
const QMargins kShownMargins(2, 2, 2, 2);
// The last time tick's label is centred on the plot's right edge, and at
// the report's size reaches past the chart's.
const QMargins kReportMargins(4, 4, 16, 4);
const char kPlaceKey[] = "charts/geometry";
const QSize kReportImageSize(960, 480);

QStringList ResponseNames()
{
    return {CChartsDlg::tr("定位反馈"), CChartsDlg::tr("定位结果"), CChartsDlg::tr("通信反馈"),
            CChartsDlg::tr("通信回收")};
}

QStringList BeamNames()
{
    QStringList names;
    for (int beam = 1; beam <= 10; ++beam)
        names << QString::number(beam);
    return names;
}

QList<QLineSeries *> Lines(const QChart *chart)
{
    QList<QLineSeries *> lines;
    for (QAbstractSeries *series : chart->series()) {
        if (auto *line = qobject_cast<QLineSeries *>(series))
            lines << line;
    }
    return lines;
}

template <typename Axis> Axis *AxisOf(const QChart *chart, Qt::Orientation orientation)
{
    const QList<QAbstractAxis *> axes = chart->axes(orientation);
    return axes.isEmpty() ? nullptr : qobject_cast<Axis *>(axes.first());
}

struct Extent {
    bool any = false;
    double minX = 0;
    double maxX = 0;
    double maxY = 0;
};

Extent ExtentOf(const QChart *chart)
{
    Extent extent;
    for (const QLineSeries *line : Lines(chart)) {
        for (const QPointF &p : line->points()) {
            extent.minX = extent.any ? std::min(extent.minX, p.x()) : p.x();
            extent.maxX = extent.any ? std::max(extent.maxX, p.x()) : p.x();
            extent.maxY = extent.any ? std::max(extent.maxY, p.y()) : p.y();
            extent.any = true;
        }
    }
    return extent;
}

int TicksFor(double px, int tickPx)
{
    return std::max(2, int(px) / tickPx + 1);
}

// The plot's size without the labels, legend and title around it; a chart
// not laid out yet (or just resized for the report) is estimated.
QSizeF PlotSize(const QChart *chart)
{
    const QSizeF estimate = chart->size() - QSizeF(70, 90);
    const QSizeF laidOut = chart->plotArea().size();
    return laidOut.isEmpty() || laidOut.width() > chart->size().width() ? estimate : laidOut;
}

void SetValueAxis(QValueAxis *axis, const ValueScale &scale)
{
    axis->setRange(0, scale.max);
    axis->setTickCount(scale.Ticks());
    axis->setLabelFormat(QStringLiteral("%.0f"));
}

// An empty chart shows the minute from `fallbackMs` on.
void FitTimeAxis(QChart *chart, qint64 fallbackMs)
{
    const Extent extent = ExtentOf(chart);
    const qint64 from = extent.any ? qint64(extent.minX) : fallbackMs;
    const qint64 to = extent.any ? qint64(extent.maxX) : fallbackMs + 60000;
    const qint64 offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(from).offsetFromUtc()) * 1000;
    const TimeScale scale = ScaleForTimes(from, to, TicksFor(PlotSize(chart).width(), kTimeTickPx), offsetMs);
    auto *x = AxisOf<QDateTimeAxis>(chart, Qt::Horizontal);
    x->setRange(QDateTime::fromMSecsSinceEpoch(scale.fromMs), QDateTime::fromMSecsSinceEpoch(scale.toMs));
    x->setTickCount(scale.Ticks());
    x->setFormat(scale.Format());
}

QImage RenderImage(QChart *chart, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    chart->scene()->render(&painter, QRectF(QPointF(), size), QRectF(chart->scenePos(), size));
    return image;
}

QByteArray Png(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

CChartsDlg::CChartsDlg(const CTestEvidence &evidence, QWidget *parent)
    : QWidget(parent, Qt::Window), m_evidence(evidence)
{
    setWindowTitle(tr("测试图表"));
    setMinimumSize(kChartsMinimumSize);
    resize(kChartsPreferredSize);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);

    AddView(BeamBarChart(), 0, 0);
    AddView(LineChart(tr("波束电平变化（图例：波束）"), BeamNames(), m_beamLines), 1, 0, 2);
    AddView(LineChart(tr("成功率 (%)"), {tr("定位"), tr("通信")}, m_rateLines), 0, 1);
    AddView(LineChart(tr("应答时间 (ms)"), ResponseNames(), m_responseLines), 2, 0);
    AddView(LineChart(tr("应答时间分布 (ms)"), ResponseNames(), m_distributionLines), 2, 1);
    // The distribution's x is milliseconds of answer, not the clock.
    QChart *distribution = m_views[Distribution]->chart();
    distribution->removeAxis(AxisOf<QDateTimeAxis>(distribution, Qt::Horizontal));
    auto *answerMs = new QValueAxis;
    distribution->addAxis(answerMs, Qt::AlignBottom);
    for (const CChartCurve &curve : std::as_const(m_distributionLines)) {
        for (QLineSeries *line : curve.Runs())
            line->attachAxis(answerMs);
    }
    SetValueAxis(AxisOf<QValueAxis>(m_views[BeamLines]->chart(), Qt::Vertical), {kBeamLevels, 1});
    SetValueAxis(AxisOf<QValueAxis>(m_views[Rates]->chart(), Qt::Vertical), {100, 25});

    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &CChartsDlg::Refresh);
    m_refresh.start();
    Refresh();
}

// The charts move onto the first tab as they were laid out: the window
// has no room beside them for more on a laptop's screen.
void CChartsDlg::AddPage(QWidget *page, const QString &title)
{
    if (!m_pPages) {
        auto *grid = static_cast<QGridLayout *>(layout());
        auto *charts = new QWidget;
        auto *moved = new QGridLayout(charts);
        moved->setContentsMargins(grid->contentsMargins());
        moved->setSpacing(grid->spacing());
        while (grid->count() > 0) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(0, &row, &column, &rows, &columns);
            QLayoutItem *item = grid->takeAt(0);
            moved->addWidget(item->widget(), row, column, rows, columns);
            delete item;
        }
        delete grid;
        auto *pages = new QVBoxLayout(this);
        pages->setContentsMargins(2, 2, 2, 2);
        m_pPages = new QTabWidget(this);
        m_pPages->addTab(charts, windowTitle());
        pages->addWidget(m_pPages);
    }
    m_pPages->addTab(page, title);
}

CChartsDlg::~CChartsDlg()
{
    if (isVisible())
        RememberPlace();
}

// One set per beam, holding that beam's bar alone, in the colour of the
// beam's curve: a bar and its curve read as one beam.
QChart *CChartsDlg::BeamBarChart()
{
    auto *bars = new QStackedBarSeries;
    for (int beam = 0; beam < 10; ++beam) {
        auto *set = new QBarSet(tr("电平"));
        for (int category = 0; category < 10; ++category)
            *set << 0;
        set->setColor(CurveColour(beam));
        set->setBorderColor(CurveColour(beam));
        bars->append(set);
        m_beamBars << set;
    }
    auto *chart = new QChart;
    chart->setTitle(tr("波束电平"));
    chart->addSeries(bars);
    auto *categories = new QBarCategoryAxis;
    categories->append(BeamNames());
    // A category's label gets a tenth of the axis less padding: "10" needs
    // a smaller font to show whole beside a laptop's console.
    QFont small = categories->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    categories->setLabelsFont(small);
    chart->addAxis(categories, Qt::AlignBottom);
    bars->attachAxis(categories);
    auto *levels = new QValueAxis;
    chart->addAxis(levels, Qt::AlignLeft);
    bars->attachAxis(levels);
    SetValueAxis(levels, {kBeamLevels, 1});
    chart->legend()->hide();
    return chart;
}

QChart *CChartsDlg::LineChart(const QString &title, const QStringList &names, QList<CChartCurve> &curves)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->addAxis(new QDateTimeAxis, Qt::AlignBottom);
    chart->addAxis(new QValueAxis, Qt::AlignLeft);
    for (int i = 0; i < names.size(); ++i)
        curves << CChartCurve(chart, names[i], CurveColour(i));
    // Below the plot the legend has the chart's whole width.
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// Narrow margins and a smaller legend leave the labels their room beside
// a 788 px wide console on a laptop's screen.
QChartView *CChartsDlg::AddView(QChart *chart, int row, int column, int columnSpan)
{
    chart->setMargins(kShownMargins);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    QFont legendFont = chart->legend()->font();
    legendFont.setPointSizeF(legendFont.pointSizeF() * 0.9);
    chart->legend()->setFont(legendFont);
    auto *view = new QChartView(chart, this);
    view->setRenderHint(QPainter::Antialiasing);
    static_cast<QGridLayout *>(layout())->addWidget(view, row, column, 1, columnSpan);
    m_views << view;
    return view;
}

void CChartsDlg::Refresh()
{
    const ChartSeries &charts = m_evidence.Charts();
    // A resized window gets the ticks its new size has room for.
    if (charts.version == m_shownVersion && size() == m_fittedSize)
        return;
    m_shownVersion = charts.version;
    m_fittedSize = size();
    const qint64 runStartMs = m_evidence.RunStart().isValid() ? m_evidence.RunStart().toMSecsSinceEpoch() : 0;
    for (int beam = 0; beam < 10; ++beam) {
        m_beamBars[beam]->replace(beam, charts.beamNow[std::size_t(beam)]);
        m_beamLines[beam].Show(charts.beams[std::size_t(beam)], runStartMs, false);
    }
    m_rateLines[0].Show(charts.posRate, runStartMs, true);
    m_rateLines[1].Show(charts.msgRate, runStartMs, true);
    for (int kind = 0; kind < kResponseKinds; ++kind)
        m_responseLines[kind].Show(charts.response[std::size_t(kind)], runStartMs, false);
    ShowDistribution();
    FitAxes();
}

// Steps over bins sized to the largest answer of any kind, so that the
// kinds read against one scale.
void CChartsDlg::ShowDistribution()
{
    const ChartSeries &charts = m_evidence.Charts();
    qint64 largest = 0;
    for (const CHistogram &histogram : charts.distribution)
        largest = std::max(largest, histogram.MaxMs());
    for (int kind = 0; kind < kResponseKinds; ++kind) {
        const CHistogram &histogram = charts.distribution[std::size_t(kind)];
        QList<QPointF> steps;
        if (histogram.Total() > 0) {
            const HistogramBins bins = histogram.Binned(kMaxDistributionBins, largest);
            for (std::size_t bin = 0; bin < bins.counts.size(); ++bin) {
                const double from = double(qint64(bin) * bins.binMs);
                steps << QPointF(from, bins.counts[bin]) << QPointF(from + double(bins.binMs), bins.counts[bin]);
            }
        }
        m_distributionLines[kind].ShowJoined(steps);
    }
}

// Ticks as many as the labels have room for at the chart's present size.
void CChartsDlg::FitAxes()
{
    const qint64 fallbackMs = m_evidence.RunStart().isValid() ? m_evidence.RunStart().toMSecsSinceEpoch()
                                                              : QDateTime::currentMSecsSinceEpoch();
    for (Chart chart : {BeamLines, Rates, Responses})
        FitTimeAxis(m_views[chart]->chart(), fallbackMs);
    QChart *responses = m_views[Responses]->chart();
    SetValueAxis(AxisOf<QValueAxis>(responses, Qt::Vertical),
                 ScaleFor(ExtentOf(responses).maxY, TicksFor(PlotSize(responses).height(), kValueTickPx)));
    QChart *distribution = m_views[Distribution]->chart();
    const Extent extent = ExtentOf(distribution);
    SetValueAxis(AxisOf<QValueAxis>(distribution, Qt::Horizontal),
                 ScaleFor(extent.maxX, TicksFor(PlotSize(distribution).width(), kValueTickPx + 10)));
    SetValueAxis(AxisOf<QValueAxis>(distribution, Qt::Vertical),
                 ScaleFor(extent.maxY, TicksFor(PlotSize(distribution).height(), kValueTickPx)));
}

QString CChartsDlg::Missing(Chart chart) const
{
    const ChartSeries &charts = m_evidence.Charts();
    switch (chart) {
    case BeamBars:
    case BeamLines:
        return charts.beamCount == 0 ? tr("本次测试无自检（波束）报告。") : QString();
    case Rates:
        return charts.posRate.IsEmpty() && charts.msgRate.IsEmpty() ? tr("本次测试无已有结果的申请，无成功率。")
                                                                    : QString();
    case Responses:
    case Distribution:
        return std::all_of(charts.response.begin(), charts.response.end(),
                           [](const CTimeSeries &series) { return series.IsEmpty(); })
            ? tr("本次测试未收到应答，无应答时间。")
            : QString();
    case kCharts: break;
    }
    return QString();
}

// The report's charts have one size, however small the charts window is
// or whether it was ever shown: a cramped chart cuts its axis labels short.
QList<QPair<QString, QByteArray>> CChartsDlg::ChartImages()
{
    Refresh();
    QList<QPair<QString, QByteArray>> images;
    for (int chart = 0; chart < kCharts; ++chart) {
        const QString missing = Missing(Chart(chart));
        if (!missing.isEmpty()) {
            if (images.isEmpty() || images.last().first != missing)
                images << qMakePair(missing, QByteArray());
            continue;
        }
        QChart *shown = m_views[chart]->chart();
        const QSizeF size = shown->size();
        shown->setMargins(kReportMargins);
        Resize(shown, kReportImageSize);
        images << qMakePair(shown->title(), Png(RenderImage(shown, kReportImageSize)));
        shown->setMargins(kShownMargins);
        Resize(shown, size);
    }
    return images;
}

// The chart lays itself out only when the event loop next runs: the image
// is taken before then, so the layout is made now, and the ticks fitted to
// the plot it gives.
void CChartsDlg::Resize(QChart *chart, const QSizeF &size)
{
    chart->resize(size);
    chart->layout()->activate();
    FitAxes();
    chart->layout()->activate();
}

void CChartsDlg::ShowBeside(const QWidget *mainWindow)
{
    if (!isVisible())
        setGeometry(PlaceBeside(mainWindow, kChartsPreferredSize, kChartsMinimumSize,
                                ConsoleSettings().value(QString::fromLatin1(kPlaceKey)).toRect()));
    show();
    raise();
    activateWindow();
}

void CChartsDlg::hideEvent(QHideEvent *event)
{
    RememberPlace();
    QWidget::hideEvent(event);
}

void CChartsDlg::RememberPlace()
{
    ConsoleSettings().setValue(QString::fromLatin1(kPlaceKey), frameGeometry());
}
