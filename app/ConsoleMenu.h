#pragma once
// The window's context menu and what its items open: the journal switched
// on or off, the charts (also on F2), the test report, the About box (also
// on F1), whether a lost port is awaited and the console's language. The
// switches and the language are remembered between runs.

#include "TestReport.h"
#include "UiLanguage.h"

#include <QObject>
#include <QString>

class CAccuracyPanel;
class CChartsDlg;
class CTerminal;
class QMenu;
class QPoint;
class QWidget;

class CConsoleMenu : public QObject {
    Q_OBJECT

public:
    CConsoleMenu(CTerminal &terminal, QWidget *window);

    // The two switches as the operator last left them.
    void LoadSettings();
    void Exec(const QPoint &globalPos);

    // "断开后自动重连": a lost port is awaited and reopened.
    void SetAutoReconnect(bool on);
    void SetJournalOn(bool on);
    // "语言 / Language": remembered at once, read in from the next start,
    // which a box says when it differs from the language shown now.
    void ChooseLanguage(UiLanguage language);
    void ShowCharts();
    void ShowAboutBox();
    void ExportTestReport();
    // Writes the report to the file the operator chose, and says on the
    // notice line where it went (its whole path) or why it did not.
    void ExportTestReportTo(const QString &path);
    // Writes the report with the charts' images; an empty text when it went,
    // else why not.
    QString WriteTestReport(const QString &path);

    // The facts of the test report, the charts' images with them.
    ReportFacts ReportFactsWithCharts();

signals:
    // "新建终端窗口" (Ctrl+N) and "测试台" (F3): the console's, not this
    // window's, to open.
    void newWindowRequested();
    void benchRequested();
    // "网络串口…": the port panel's to bind.
    void networkPortRequested();
    // "远程查看…": the console's, which serves the whole bench.
    void serveRequested();

private:
    CChartsDlg *Charts();
    void AddLanguageMenu(QMenu &menu);

    CTerminal &m_terminal;
    QWidget *m_pWindow;
    CChartsDlg *m_pCharts = nullptr;   // made when first asked for
    CAccuracyPanel *m_pAccuracy = nullptr;   // in the charts window
};
