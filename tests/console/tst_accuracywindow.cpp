// The charts window's accuracy as the operator uses it: the reference typed
// in either notation sets the terminal's, is remembered by the serial
// number, the figures follow the fixes, the scatter keeps one scale on both
// axes whatever the window's shape and zooms by 1-2-5 steps within its
// bounds, and the positioning counters' clear starts the figures again.

#include "AccuracyPanel.h"
#include "ChartsDlg.h"
#include "ConsoleFixture.h"
#include "ControlIds.h"
#include "ScatterPlot.h"
#include "TestFrames.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// A $DWXX at 39°54'27.0" N and 116°23'28.0" E plus `eastTenths` tenths of
// an arc-second of longitude, 52 m high with an anomaly of 8 m.
QByteArray Fix(int eastTenths)
{
    const int seconds = 28 + eastTenths / 10;
    const QByteArray content = QByteArray::fromHex("00000000" "0C1E2D32") + char(116) + char(23) + char(seconds)
        + char(eastTenths % 10) + char(39) + char(54) + char(27) + char(0) + QByteArray::fromHex("0034" "0008");
    return TestFrames::Report("DWXX", 0, content);
}

} // namespace

class TestAccuracyWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression("^(?!This plugin does not support).*")); }
    void referenceFiguresAndScale();
};

void TestAccuracyWindow::referenceFiguresAndScale()
{
    CShownWindow window;
    window.SetText(IDC_SERIAL_NO, QStringLiteral("ACC7"));
    window.dlg.Menu().ShowCharts();
    auto *panel = window.dlg.findChild<CAccuracyPanel *>();
    QVERIFY(panel);
    auto *charts = window.dlg.findChild<CChartsDlg *>();
    charts->Pages()->setCurrentWidget(panel);
    const auto edit = [panel](const char *name) { return panel->findChild<QLineEdit *>(QLatin1String(name)); };
    QTest::keyClicks(edit("AccuracyLatitude"), QString::fromUtf8("39°54'27\"N"));
    QTest::keyClicks(edit("AccuracyLongitude"), QStringLiteral("116 23 28"));
    QTest::keyClicks(edit("AccuracyHeight"), QStringLiteral("90"));   // 30 m above the fixes
    panel->findChild<QPushButton *>(QStringLiteral("AccuracySet"))->click();
    const CTestEvidence &evidence = window.dlg.Terminal().Evidence();
    QVERIFY(evidence.Accuracy().Reference());
    QCOMPARE(evidence.Accuracy().Reference()->latitudeDeg, 39.9075);
    QCOMPARE(evidence.Accuracy().Reference()->heightM, 90.0);

    window.Feed(Fix(0));
    window.Feed(Fix(42));   // 99.76 m east
    panel->Refresh();
    const QString figures = panel->findChild<QLabel *>(QStringLiteral("AccuracyFigures"))->text();
    QVERIFY2(figures.contains(QStringLiteral("CEP95 99.76 m")), qPrintable(figures));
    QVERIFY(figures.contains(QStringLiteral("均值 -30.00 m")));
    QVERIFY(figures.contains(QStringLiteral("少于10个")));

    // One metre as long across as up, wide window or tall.
    CScatterPlot *scatter = panel->Scatter();
    for (const QSize &size : {QSize(1300, 640), QSize(560, 740)}) {
        charts->resize(size);
        QCoreApplication::processEvents();
        QVERIFY(scatter->width() != scatter->height());
        QCOMPARE(scatter->PixelsPerMetreEast(), scatter->PixelsPerMetreNorth());
    }
    // Fitted, every fix is in view; zoom steps by 1-2-5 within its bounds.
    QCOMPARE(scatter->HalfSpanM(), 200.0);
    scatter->ZoomIn();
    QCOMPARE(scatter->HalfSpanM(), 100.0);
    scatter->ZoomIn();
    QCOMPARE(scatter->HalfSpanM(), 50.0);
    for (int i = 0; i < 20; ++i)
        scatter->ZoomIn();
    QCOMPARE(scatter->HalfSpanM(), CScatterPlot::kSmallestHalfSpanM);
    for (int i = 0; i < 40; ++i)
        scatter->ZoomOut();
    QCOMPARE(scatter->HalfSpanM(), CScatterPlot::kLargestHalfSpanM);
    scatter->Fit();
    QCOMPARE(scatter->HalfSpanM(), 200.0);

    // Remembered by serial number: another terminal has none, this one's
    // comes back.
    window.SetText(IDC_SERIAL_NO, QStringLiteral("OTHER"));
    QVERIFY(!evidence.Accuracy().Reference());
    window.SetText(IDC_SERIAL_NO, QStringLiteral("ACC7"));
    QVERIFY(evidence.Accuracy().Reference());
    QCOMPARE(evidence.Accuracy().Reference()->heightM, 90.0);

    QVERIFY(window.Click("IDC_POS_CLEAR"));
    QCOMPARE(evidence.Accuracy().Figures().fixes, 0);
}

QTEST_MAIN(TestAccuracyWindow)
#include "tst_accuracywindow.moc"
