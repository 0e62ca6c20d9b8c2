#pragma once
// The fixes east and north of the surveyed point (or of their mean), one
// metre the same length on both axes, the centre in the middle, the CEP50
// and CEP95 circles drawn and the bias marked. The view spans from a few
// centimetres to tens of kilometres: the wheel and the zoom buttons step it
// by 1-2-5, and "fit" brings every fix into view again.

#include "PositionAccuracy.h"

#include <QImage>
#include <QWidget>

#include <vector>

class CScatterPlot : public QWidget {
    Q_OBJECT

public:
    explicit CScatterPlot(QWidget *parent = nullptr);

    void SetData(const std::vector<ScatterPoint> &points, const AccuracyFigures &figures);
    // Metres from the centre to the nearer edge of the plot.
    double HalfSpanM() const { return m_fHalfSpanM; }
    void ZoomIn();
    void ZoomOut();
    // Every fix in view, with the circles; follows the data until zoomed.
    void Fit();
    bool IsFitting() const { return m_bFitting; }
    // Pixels per metre along each axis: equal, or the plot would lie.
    double PixelsPerMetreEast() const;
    double PixelsPerMetreNorth() const;
    QImage Render(const QSize &size);

    static constexpr double kSmallestHalfSpanM = 0.05;
    static constexpr double kLargestHalfSpanM = 50000;

signals:
    void zoomed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void Paint(QPainter &painter, const QRectF &area);
    QRectF PlotRect(const QRectF &area) const;
    double FittedHalfSpan() const;
    void SetHalfSpan(double metres);

    std::vector<ScatterPoint> m_points;
    AccuracyFigures m_figures;
    double m_fHalfSpanM = 10;
    bool m_bFitting = true;
};

// The 1-2-5 value at or above `metres`.
double NiceSpan(double metres);
