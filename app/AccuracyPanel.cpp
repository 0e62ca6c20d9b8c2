/*
 * Builds the accuracy view and keeps it in step with the position evidence held by the terminal. A
 * timer calls Refresh(), which first brings the reference note and boxes up to date, then compares
 * the accuracy data's version with the one last drawn and redraws figures, scatter and error
 * curves only when it differs. OnSet() and OnForget() change the reference in the evidence and in
 * the store kept by serial number, then call Refresh() themselves. ChartImages() also refreshes
 * first, so the report's pictures match the newest data.
 */
#include "AccuracyPanel.h"

#include "FixPoint.h"
#include "Gbk.h"
#include "ReferenceMemory.h"
#include "ReferencePoint.h"
#include "ScatterPlot.h"
#include "Terminal.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Two looks a second are cheap, since Refresh() returns early while the data's version stands
// still.
constexpr int kRefreshMs = 500;
// The report's pictures have fixed sizes, whatever size the panel has on the screen.
const QSize kReportScatterSize(640, 640);
const QSize kReportErrorsSize(900, 320);

QByteArray Png(const QImage &image)
{
    // QBuffer writes straight into png, so png is declared first and outlives the buffer.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Seven decimals of a degree are about 1 cm on the ground along a meridian, so a surveyed point
// keeps its accuracy when written back into the boxes.
QString Degrees(double degrees)
{
    return QString::number(degrees, 'f', 7);
}

// Two decimals with the unit, so 1.234 reads "1.23 m".
QString M(double metres)
{
    return QStringLiteral("%1 m").arg(metres, 0, 'f', 2);
}

QList<QPointF> SecondsOf(const CTimeSeries &series)
{
    QList<QPointF> points;
    // The series counts milliseconds, the axis seconds: a point at 1500 ms is drawn at x = 1.5, at
    // the mean of the values it stands for.
    for (const ChartPoint &p : series.Points())
        points << QPointF(double(p.ms) / 1000, p.mean);
    return points;
}

} // namespace

CAccuracyPanel::CAccuracyPanel(CTerminal &terminal, QWidget *parent) : QWidget(parent), m_terminal(terminal)
{
    setObjectName(QStringLiteral("AccuracyPanel"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    auto *title = new QLabel(tr("参考点（WGS-84，纬度北、经度东，可为度或度分秒）"), this);
    grid->addWidget(title, 0, 0, 1, 6);
    // One ASCII name serves as object name and as accessible description; the hint shows only
    // while the box is empty.
    const auto edit = [this](const char *name, const QString &hint) {
        auto *line = new QLineEdit(this);
        line->setObjectName(QLatin1String(name));
        line->setAccessibleDescription(QLatin1String(name));
        line->setPlaceholderText(hint);
        return line;
    };
    m_pLatitude = edit("AccuracyLatitude", QStringLiteral("39°54'27.0\""));
    m_pLongitude = edit("AccuracyLongitude", QStringLiteral("116.3911"));
    m_pHeight = edit("AccuracyHeight", tr("米"));
    grid->addWidget(new QLabel(tr("纬度"), this), 1, 0);
    grid->addWidget(m_pLatitude, 1, 1);
    grid->addWidget(new QLabel(tr("经度"), this), 1, 2);
    grid->addWidget(m_pLongitude, 1, 3);
    grid->addWidget(new QLabel(tr("高度"), this), 1, 4);
    grid->addWidget(m_pHeight, 1, 5);
    auto *set = new QPushButton(tr("设定"), this);
    set->setObjectName(QStringLiteral("AccuracySet"));
    auto *forget = new QPushButton(tr("清除参考点"), this);
    forget->setObjectName(QStringLiteral("AccuracyForget"));
    auto *zoomIn = new QPushButton(tr("放大"), this);
    auto *zoomOut = new QPushButton(tr("缩小"), this);
    auto *fit = new QPushButton(tr("全部"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {set, forget, zoomIn, zoomOut, fit})
        buttons->addWidget(button);
    buttons->addStretch();
    grid->addLayout(buttons, 2, 0, 1, 6);
    m_pReferenceNote = new QLabel(this);
    m_pReferenceNote->setObjectName(QStringLiteral("AccuracyReferenceNote"));
    m_pReferenceNote->setWordWrap(true);
    grid->addWidget(m_pReferenceNote, 3, 0, 1, 6);
    m_pFigures = new QLabel(this);
    m_pFigures->setObjectName(QStringLiteral("AccuracyFigures"));
    m_pFigures->setWordWrap(true);
    m_pFigures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(m_pFigures, 4, 0, 1, 6);
    m_pScatter = new CScatterPlot(this);
    m_pScatter->setObjectName(QStringLiteral("AccuracyScatter"));
    grid->addWidget(m_pScatter, 5, 0, 1, 6);
    // With row 6's stretch of 1, the scatter takes three parts of the spare height for each part
    // the error curves take.
    grid->setRowStretch(5, 3);

    // No title: the legend names the errors and their unit, and the plot
    // keeps the height.
    auto *chart = new QChart;
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->legend()->setAlignment(Qt::AlignTop);
    m_pHorizontal = new QLineSeries;
    m_pHorizontal->setName(tr("水平误差 (m)"));
    m_pVertical = new QLineSeries;
    m_pVertical->setName(tr("高程误差 (m)"));
    chart->addSeries(m_pHorizontal);
    chart->addSeries(m_pVertical);
    auto *seconds = new QValueAxis;
    seconds->setLabelFormat(QStringLiteral("%.0f"));
    auto *metres = new QValueAxis;
    metres->setLabelFormat(QStringLiteral("%.1f"));
    chart->addAxis(seconds, Qt::AlignBottom);
    chart->addAxis(metres, Qt::AlignLeft);
    // Qt attaches an axis only to a series already in the same chart, so the addSeries() and
    // addAxis() calls come before this loop. Both curves share one metre axis and can be compared
    // by eye.
    for (QLineSeries *series : {m_pHorizontal, m_pVertical}) {
        series->attachAxis(seconds);
        series->attachAxis(metres);
    }
    // The view takes ownership of the chart, and the chart owns its series and axes: m_pHorizontal
    // and m_pVertical live as long as m_pErrors.
    m_pErrors = new QChartView(chart, this);
    m_pErrors->setRenderHint(QPainter::Antialiasing);
    m_pErrors->setMinimumHeight(150);
    grid->addWidget(m_pErrors, 6, 0, 1, 6);
    grid->setRowStretch(6, 1);

    connect(set, &QPushButton::clicked, this, &CAccuracyPanel::OnSet);
    connect(forget, &QPushButton::clicked, this, &CAccuracyPanel::OnForget);
    connect(zoomIn, &QPushButton::clicked, m_pScatter, &CScatterPlot::ZoomIn);
    connect(zoomOut, &QPushButton::clicked, m_pScatter, &CScatterPlot::ZoomOut);
    connect(fit, &QPushButton::clicked, m_pScatter, &CScatterPlot::Fit);
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &CAccuracyPanel::Refresh);
    m_refresh.start();
    // Fills the panel at once instead of after the first 500 ms.
    Refresh();
}

// Parses the boxes in order and stops at the first that fails, so the message names that failure.
// A bad entry changes neither the reference in force nor the remembered one.
void CAccuracyPanel::OnSet()
{
    QString error;
    const auto latitude = ParseAngle(m_pLatitude->text(), AngleAxis::Latitude, &error);
    const auto longitude = latitude ? ParseAngle(m_pLongitude->text(), AngleAxis::Longitude, &error) : std::nullopt;
    const auto height = longitude ? ParseHeight(m_pHeight->text(), &error) : std::nullopt;
    // Each parse runs only if the one before it gave a value: a height therefore implies a
    // latitude and a longitude, and the dereferences below rely on that.
    if (!height) {
        m_pReferenceNote->setText(tr("参考点未设定：%1").arg(error));
        m_pReferenceNote->setStyleSheet(QStringLiteral("color:#b00"));
        return;
    }
    const GeodeticPoint point{*latitude, *longitude, *height};
    m_terminal.Evidence().SetReference(point, tr("操作员输入"));
    RememberReference(m_terminal.Session().Inputs().serialNo.gbk, point);
    // Forgetting what was shown makes ShowReference() write the note again even if the same point
    // is set twice; otherwise the red text of a failed entry in between would stay.
    m_shownReference.clear();
    Refresh();
}

void CAccuracyPanel::OnForget()
{
    m_terminal.Evidence().SetReference(std::nullopt);
    // Without this the point would still be stored for the serial number after it was dropped from
    // the evidence.
    RememberReference(m_terminal.Session().Inputs().serialNo.gbk, std::nullopt);
    for (QLineEdit *edit : {m_pLatitude, m_pLongitude, m_pHeight})
        edit->clear();
    m_shownReference.clear();
    Refresh();
}

// A reference set elsewhere (remembered for the serial number) fills the
// boxes, unless the operator is typing in them.
void CAccuracyPanel::ShowReference()
{
    const std::optional<GeodeticPoint> &reference = m_terminal.Evidence().Accuracy().Reference();
    // The reference's text form is the key for "already shown", so the timer doesn't rewrite the
    // boxes twice a second.
    const QString shown = reference ? ReferenceValue(*reference) : QString();
    if (shown == m_shownReference)
        return;
    m_shownReference = shown;
    // Takes off the red that a rejected entry left on the note.
    m_pReferenceNote->setStyleSheet(QString());
    if (!reference) {
        m_pReferenceNote->setText(tr("未设参考点：统计相对定位均值，为精度而非准确度。"));
        return;
    }
    const QString source = m_terminal.Evidence().ReferenceSource();
    // The two-argument arg() fills both places in one pass, so a percent sign in the source's text
    // is not taken for a placeholder.
    m_pReferenceNote->setText(tr("参考点 %1，来源：%2").arg(ReferenceText(*reference), source.isEmpty() ? tr("—") : source));
    const bool typing = m_pLatitude->hasFocus() || m_pLongitude->hasFocus() || m_pHeight->hasFocus();
    if (!typing) {
        m_pLatitude->setText(Degrees(reference->latitudeDeg));
        m_pLongitude->setText(Degrees(reference->longitudeDeg));
        // Ten significant digits without padding: 43.5 shows as "43.5".
        m_pHeight->setText(QString::number(reference->heightM, 'g', 10));
    }
}

QString CAccuracyPanel::FiguresText() const
{
    // The text grows by what the figures can support: the counts come first, the spread and height
    // errors need at least one usable fix, and the bias line appears only for figures taken about
    // a reference.
    const AccuracyFigures f = m_terminal.Evidence().Accuracy().Figures();
    QString text = tr("定位 %1 个%2，不可用 %3 个").arg(f.fixes).arg(f.HasFixes() && f.Few() ? tr("（少于10个，仅供参考）") : QString()).arg(f.unusable);
    if (!f.HasFixes())
        return text;
    text += QLatin1Char('\n') + tr("CEP50 %1　CEP95 %2　2DRMS %3　最大 %4").arg(M(f.cep50M), M(f.cep95M), M(f.drms2M), M(f.maxHorizontalM));
    if (f.AboutReference())
        text += QLatin1Char('\n') + tr("偏差 东 %1 北 %2（%3）").arg(M(f.biasEastM), M(f.biasNorthM), M(f.biasM));
    text += QLatin1Char('\n') + tr("高程误差 均值 %1　95% %2　最大 %3").arg(M(f.verticalMeanM), M(f.vertical95M), M(f.maxVerticalM));
    return text;
}

void CAccuracyPanel::Refresh()
{
    ShowReference();
    const CPositionAccuracy &accuracy = m_terminal.Evidence().Accuracy();
    // m_shownVersion starts at the largest quint64, so the first call draws unless the data
    // carries that very version.
    if (accuracy.Version() == m_shownVersion)
        return;
    m_shownVersion = accuracy.Version();
    const AccuracyFigures figures = accuracy.Figures();
    m_pFigures->setText(FiguresText());
    m_pScatter->SetData(accuracy.Scatter(), figures);
    const QList<QPointF> horizontal = SecondsOf(accuracy.HorizontalErrors());
    const QList<QPointF> vertical = SecondsOf(accuracy.VerticalErrors());
    m_pHorizontal->replace(horizontal);
    m_pVertical->replace(vertical);
    // Floors for the axes: without data they still cover 1 m and 60 s. Height errors can be
    // negative, so bottom follows them below zero; with a lowest error of -3 the axis starts at
    // -NiceSpan(3), and with none below zero it starts at 0.
    double top = 1, bottom = 0, last = 60;
    for (const QList<QPointF> *series : {&horizontal, &vertical}) {
        for (const QPointF &p : *series) {
            top = std::max(top, p.y());
            bottom = std::min(bottom, p.y());
            last = std::max(last, p.x());
        }
    }
    const auto axes = m_pErrors->chart()->axes();
    for (QAbstractAxis *axis : axes) {
        auto *value = qobject_cast<QValueAxis *>(axis);
        if (!value)
            continue;
        if (axis->orientation() == Qt::Horizontal)
            value->setRange(0, NiceSpan(last));
        else
            value->setRange(bottom < 0 ? -NiceSpan(-bottom) : 0, NiceSpan(top));
    }
}

QList<QPair<QString, QByteArray>> CAccuracyPanel::ChartImages()
{
    Refresh();
    const CPositionAccuracy &accuracy = m_terminal.Evidence().Accuracy();
    // With no fixes the list holds one entry, a sentence with empty image bytes, so the caller can
    // tell a reason from a picture.
    if (accuracy.Figures().fixes == 0)
        return {qMakePair(tr("本次测试无可用定位，无定位散点图。"), QByteArray())};
    QList<QPair<QString, QByteArray>> images;
    images << qMakePair(tr("定位散点图（东/北，米）"), Png(m_pScatter->Render(kReportScatterSize)));
    if (!accuracy.HorizontalErrors().IsEmpty()) {
        // The live view itself is resized for the picture, so its size is kept here and given back
        // after the grab.
        const QSize shown = m_pErrors->size();
        m_pErrors->resize(kReportErrorsSize);
        images << qMakePair(tr("定位误差随时间 (m，横轴为测试秒数)"), Png(m_pErrors->grab().toImage()));
        m_pErrors->resize(shown);
    }
    return images;
}
