#pragma once
// The charts window's accuracy: the surveyed point typed by the operator
// (latitude and longitude in decimal degrees or degrees, minutes and
// seconds, height above the WGS-84 ellipsoid), the figures, the scatter of
// the fixes and their errors over time. It sets the terminal's reference
// and remembers it by the terminal's serial number.

#include <QImage>
#include <QList>
#include <QPair>
#include <QTimer>
#include <QWidget>

class QChartView;
class QLabel;
class QLineEdit;
class QLineSeries;
class CScatterPlot;
class CTerminal;

class CAccuracyPanel : public QWidget {
    Q_OBJECT

public:
    explicit CAccuracyPanel(CTerminal &terminal, QWidget *parent = nullptr);

    void Refresh();
    // The scatter and the error series as PNG images for the report.
    QList<QPair<QString, QByteArray>> ChartImages();
    CScatterPlot *Scatter() const { return m_pScatter; }

private:
    void OnSet();
    void OnForget();
    void ShowReference();
    QString FiguresText() const;

    CTerminal &m_terminal;
    QLineEdit *m_pLatitude = nullptr;
    QLineEdit *m_pLongitude = nullptr;
    QLineEdit *m_pHeight = nullptr;
    QLabel *m_pReferenceNote = nullptr;
    QLabel *m_pFigures = nullptr;
    CScatterPlot *m_pScatter = nullptr;
    QChartView *m_pErrors = nullptr;
    QLineSeries *m_pHorizontal = nullptr;
    QLineSeries *m_pVertical = nullptr;
    QTimer m_refresh;
    quint64 m_shownVersion = ~0ull;
    QString m_shownReference;
};
