/*
 * Keeps a copy of the fixes and their accuracy figures and draws them about the centre of a square
 * plot, scaled by one half-span in metres. SetData recomputes that half-span only while fitting is
 * on. Zooming turns fitting off and Fit turns it on again; both go through SetHalfSpan, which
 * clamps, repaints and signals. The widget and Render share Paint, so an image covers the same
 * span as the screen.
 */
#include "ScatterPlot.h"

#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMarginPx = 34;          // room for the tick labels
constexpr double kGridLines = 4;       // lines from the centre to an edge, about
constexpr double kLabelPx = 48;        // room for one tick label along the bottom

QString MetresText(double metres)
{
    // The unit goes by size without the sign: -0.05 reads "-5 cm" and 1500 reads "1.5 km". Zero is
    // kept out of the centimetres and reads "0 m".
    const double magnitude = std::fabs(metres);
    if (magnitude >= 1000)
        return QStringLiteral("%1 km").arg(metres / 1000, 0, 'g', 4);
    if (magnitude > 0 && magnitude < 1)
        return QStringLiteral("%1 cm").arg(metres * 100, 0, 'g', 3);
    return QStringLiteral("%1 m").arg(metres, 0, 'g', 4);
}

// The previous and next 1-2-5 values.
double StepSpan(double metres, bool up)
{
    // The small addition keeps a power of ten in its own decade when its logarithm rounds to just
    // below a whole number. Otherwise 1000 would have mantissa 10, and a step up would return 1000
    // again.
    const double exponent = std::floor(std::log10(metres) + 1e-9);
    const double unit = std::pow(10.0, exponent);
    const double mantissa = metres / unit;
    // The bounds lie between 1, 2 and 5, not on them, so a rounding error in the mantissa cannot
    // pick the wrong step: 20 goes up to 50, and 10 goes down to 5.
    if (up)
        return mantissa < 1.5 ? 2 * unit : mantissa < 3.5 ? 5 * unit : 10 * unit;
    return mantissa > 7 ? 5 * unit : mantissa > 3 ? 2 * unit : mantissa > 1.5 ? unit : unit / 2;
}

} // namespace

double NiceSpan(double metres)
{
    // Written this way round so that NaN, like zero and negatives, gives 1 and never reaches the
    // logarithm.
    if (!(metres > 0))
        return 1;
    const double unit = std::pow(10.0, std::floor(std::log10(metres)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        // The tolerance lets a value a rounding error above a step keep that step. For 23 the unit
        // is 10, so 10 and 20 are too small and 50 is returned.
        if (m * unit >= metres * (1 - 1e-9))
            return m * unit;
    }
    return 10 * unit;
}

CScatterPlot::CScatterPlot(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(220, 220);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CScatterPlot::SetData(const std::vector<ScatterPoint> &points, const AccuracyFigures &figures)
{
    m_points = points;
    m_figures = figures;
    if (m_bFitting)
        m_fHalfSpanM = FittedHalfSpan();
    update();
}

double CScatterPlot::FittedHalfSpan() const
{
    // Starting from these keeps the CEP95 circle and the bias mark in view even when they reach
    // beyond the fixes.
    double farthest = std::max(m_figures.cep95M, m_figures.biasM);
    for (const ScatterPoint &p : m_points)
        farthest = std::max(farthest, std::hypot(p.eastM, p.northM));
    // A tenth is added before rounding up: a farthest distance of 9.5 asks for 10.45 and gets 20.
    // A distance of 0 gives 1.
    return std::clamp(NiceSpan(farthest * 1.1), kSmallestHalfSpanM, kLargestHalfSpanM);
}

void CScatterPlot::SetHalfSpan(double metres)
{
    m_fHalfSpanM = std::clamp(metres, kSmallestHalfSpanM, kLargestHalfSpanM);
    update();
    emit zoomed();
}

void CScatterPlot::ZoomIn()
{
    // Cleared before SetHalfSpan emits zoomed(), so that a slot asking IsFitting() gets the new
    // state.
    m_bFitting = false;
    SetHalfSpan(StepSpan(m_fHalfSpanM, false));
}

void CScatterPlot::ZoomOut()
{
    m_bFitting = false;
    SetHalfSpan(StepSpan(m_fHalfSpanM, true));
}

void CScatterPlot::Fit()
{
    m_bFitting = true;
    SetHalfSpan(FittedHalfSpan());
}

void CScatterPlot::wheelEvent(QWheelEvent *event)
{
    // One step per event, however large the delta; a purely sideways turn changes nothing.
    if (event->angleDelta().y() > 0)
        ZoomIn();
    else if (event->angleDelta().y() < 0)
        ZoomOut();
    event->accept();
}

// A square in the middle of the widget: the same metres across and up.
QRectF CScatterPlot::PlotRect(const QRectF &area) const
{
    // A 300 by 220 area gives a side of 220 - 68 = 152 pixels. The floor of 10 keeps the scale
    // positive when the area is smaller than its margins.
    const double side = std::max(10.0, std::min(area.width(), area.height()) - 2 * kMarginPx);
    return QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
}

double CScatterPlot::PixelsPerMetreEast() const
{
    return PlotRect(QRectF(rect())).width() / (2 * m_fHalfSpanM);
}

double CScatterPlot::PixelsPerMetreNorth() const
{
    return PlotRect(QRectF(rect())).height() / (2 * m_fHalfSpanM);
}

void CScatterPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Paint(painter, QRectF(rect()));
}

QImage CScatterPlot::Render(const QSize &size)
{
    // Margins, dots and line widths are in pixels and do not grow with the image; only the plot
    // does.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

void CScatterPlot::Paint(QPainter &painter, const QRectF &area)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, Qt::white);
    const QRectF plot = PlotRect(area);
    const QPointF centre = plot.center();
    const double perMetre = plot.width() / (2 * m_fHalfSpanM);
    // Qt's y grows downwards, so north is subtracted.
    const auto at = [&](double east, double north) { return QPointF(centre.x() + east * perMetre, centre.y() - north * perMetre); };

    // The grid, on 1-2-5 steps, labelled along the bottom and the left;
    // a label every other line when they would crowd each other.
    const double step = NiceSpan(m_fHalfSpanM / kGridLines);
    // A half-span of 10 gives 2.5, rounded up to a step of 5. In a 152-pixel plot the lines are
    // then 38 pixels apart, under 48, so only -10, 0 and 10 are labelled.
    const double labelStep = step * perMetre < kLabelPx ? 2 * step : step;
    painter.setPen(QPen(QColor(225, 225, 225), 1));
    QFont small = painter.font();
    // A font sized in pixels reports a point size of -1; the floor covers that too.
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
    painter.setFont(small);
    // Starting on a whole multiple of the step puts a line through the centre. Repeated adding
    // gathers rounding error, so the centre line is known by lying within half a step of zero and
    // is labelled as exactly 0.
    for (double m = -std::floor(m_fHalfSpanM / step) * step; m <= m_fHalfSpanM + 1e-9; m += step) {
        const QPointF x = at(m, 0), y = at(0, m);
        painter.setPen(QPen(std::fabs(m) < step / 2 ? QColor(150, 150, 150) : QColor(225, 225, 225), 1));
        painter.drawLine(QPointF(x.x(), plot.top()), QPointF(x.x(), plot.bottom()));
        painter.drawLine(QPointF(plot.left(), y.y()), QPointF(plot.right(), y.y()));
        const double labels = m / labelStep;
        if (std::fabs(labels - std::round(labels)) > 1e-6)
            continue;
        painter.setPen(Qt::darkGray);
        painter.drawText(QRectF(x.x() - 40, plot.bottom() + 2, 80, kMarginPx / 2.0), Qt::AlignHCenter | Qt::AlignTop,
                         MetresText(std::fabs(m) < step / 2 ? 0 : m));
        painter.drawText(QRectF(area.left(), y.y() - 8, plot.left() - area.left() - 3, 16),
                         Qt::AlignRight | Qt::AlignVCenter, MetresText(std::fabs(m) < step / 2 ? 0 : m));
    }
    painter.setPen(QPen(Qt::gray, 1));
    painter.drawRect(plot);
    painter.drawText(QRectF(plot.right() - 80, plot.top() - kMarginPx / 2.0 - 2, 80, kMarginPx / 2.0),
                     Qt::AlignRight | Qt::AlignBottom, tr("北↑ 东→"));

    painter.save();
    // When zoomed in, fixes and circles may lie outside the plot and would run over the labels.
    // The restore below lifts the clip before the legend is drawn.
    painter.setClipRect(plot);
    const QColor fixColour(20, 90, 200, 150);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fixColour);
    for (const ScatterPoint &p : m_points) {
        // A fix reported many times is drawn larger, up to three times.
        const double radius = 2.2 * std::min(3.0, 1 + std::log10(double(std::max<std::int64_t>(p.count, 1))));
        // One report gives a radius of 2.2 pixels, ten give 4.4, a hundred or more 6.6, at any
        // zoom.
        painter.drawEllipse(at(p.eastM, p.northM), radius, radius);
    }
    // Otherwise the circles would be filled with the fixes' colour.
    painter.setBrush(Qt::NoBrush);
    if (m_figures.HasFixes()) {
        painter.setPen(QPen(QColor(0, 140, 0), 1.6, Qt::DashLine));
        painter.drawEllipse(centre, m_figures.cep50M * perMetre, m_figures.cep50M * perMetre);
        painter.setPen(QPen(QColor(200, 0, 0), 1.6));
        painter.drawEllipse(centre, m_figures.cep95M * perMetre, m_figures.cep95M * perMetre);
    }
    if (m_figures.AboutReference() && m_figures.HasFixes()) {
        const QPointF bias = at(m_figures.biasEastM, m_figures.biasNorthM);
        painter.setPen(QPen(QColor(220, 120, 0), 2));
        painter.drawLine(centre, bias);
        painter.drawLine(bias + QPointF(-5, -5), bias + QPointF(5, 5));
        painter.drawLine(bias + QPointF(-5, 5), bias + QPointF(5, -5));
    }
    // The centre: the reference point, or the fixes' mean.
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(centre + QPointF(-7, 0), centre + QPointF(7, 0));
    painter.drawLine(centre + QPointF(0, -7), centre + QPointF(0, 7));
    painter.restore();

    // The legend above the plot.
    QString legend = m_figures.AboutReference() ? tr("中心：参考点") : tr("中心：定位均值（精度）");
    if (m_figures.HasFixes())
        legend += tr("　CEP50 %1（绿）　CEP95 %2（红）").arg(MetresText(m_figures.cep50M), MetresText(m_figures.cep95M));
    if (m_figures.AboutReference() && m_figures.HasFixes())
        legend += tr("　偏差 %1（橙）").arg(MetresText(m_figures.biasM));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(area.left() + 2, area.top(), area.width() - 36, kMarginPx - 4),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, legend);
}
