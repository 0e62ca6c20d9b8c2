// The test evidence in the window's context menu: the journal switched on
// or off (remembered between runs), the charts and the report.

#include "TerminalTestDlg.h"

#include "ChartsDlg.h"
#include "ConsoleSettings.h"
#include "TestReport.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMenu>

namespace {

const char kJournalKey[] = "evidence/journal";
const char kJournalItem[] = "记录收发日志";
// QMenu shows what follows the tab in its shortcut column; the text itself binds no key.
const char kChartsItem[] = "测试图表\tF2";
const char kReportItem[] = "导出测试报告…";

} // namespace

void CTerminalTestDlg::LoadEvidenceSettings()
{
    // With nothing stored yet, the default of true starts the journal switched on.
    m_evidence.SetJournalOn(ConsoleSettings().value(QString::fromLatin1(kJournalKey), true).toBool());
}

void CTerminalTestDlg::AddEvidenceItems(QMenu &menu)
{
    QAction *journal = menu.addAction(QString::fromUtf8(kJournalItem));
    journal->setCheckable(true);
    // Set before toggled is connected, so that merely building the menu neither switches the
    // journal nor writes the setting.
    journal->setChecked(m_evidence.IsJournalOn());
    connect(journal, &QAction::toggled, this, [this](bool on) {
        m_evidence.SetJournalOn(on);
        ConsoleSettings().setValue(QString::fromLatin1(kJournalKey), on);
    });
    connect(menu.addAction(QString::fromUtf8(kChartsItem)), &QAction::triggered, this, &CTerminalTestDlg::ShowCharts);
    connect(menu.addAction(QString::fromUtf8(kReportItem)), &QAction::triggered, this,
            &CTerminalTestDlg::ExportTestReport);
    menu.addSeparator();
}

// Beside the main window, whose place and size stay as they are.
void CTerminalTestDlg::ShowCharts()
{
    // Created on first use and then kept. As a child of this window it is deleted with it.
    if (!m_pCharts)
        m_pCharts = new CChartsDlg(m_evidence, this);
    m_pCharts->ShowBeside(this);
}

void CTerminalTestDlg::ExportTestReport()
{
    const QString path = QFileDialog::getSaveFileName(this, QString::fromUtf8(kReportItem), QString(),
                                                      QStringLiteral("HTML (*.html)"));
    // A cancelled file dialog returns an empty path.
    if (path.isEmpty())
        return;
    const QString failure = WriteTestReport(path);
    if (!failure.isEmpty())
        m_session.ShowNotice(failure);
}

// Returns an empty string on success, otherwise the text to show the operator.
QString CTerminalTestDlg::WriteTestReport(const QString &path)
{
    // The report takes its chart images from this dialog, so it is created here even if the charts
    // were never opened.
    if (!m_pCharts)
        m_pCharts = new CChartsDlg(m_evidence, this);
    ReportFacts facts = ReportFactsOf(m_session, m_evidence);
    facts.charts = m_pCharts->ChartImages();
    facts.port = PortText(m_terminal.DeviceName(), m_terminal.Port().baud);
    QFile file(path);
    // QFile buffers what it writes, so a full disk may show only at flush(); without that test a
    // cut-off report could pass for a complete one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(TestReportHtml(facts).toUtf8()) < 0
        || !file.flush())
        return QStringLiteral("测试报告未能写入文件“%1”：%2").arg(path, file.errorString());
    return QString();
}
