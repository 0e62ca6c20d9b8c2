#include "ConsoleMenu.h"

#include "AboutDlg.h"
#include "AccuracyPanel.h"
#include "BenchRows.h"
#include "ChartsDlg.h"
#include "ConsoleSettings.h"
#include "Gbk.h"
#include "MessageBoxes.h"
#include "Terminal.h"
#include "TestReport.h"

#include <QAction>
#include <QActionGroup>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

namespace {

// LoadSettings and the two setters must use the same key: under a changed one the operator's
// stored choice would no longer be found and the default, on, would come back.
const char kJournalKey[] = "evidence/journal";
const char kAutoReconnectKey[] = "port/autoReconnect";

} // namespace

CConsoleMenu::CConsoleMenu(CTerminal &terminal, QWidget *window)
    : m_terminal(terminal), m_pWindow(window)
{
}

// Applies the values to the terminal directly rather than through the setters, which would write
// them straight back. A key that was never stored counts as on.
void CConsoleMenu::LoadSettings()
{
    const QSettings settings = ConsoleSettings();
    m_terminal.Evidence().SetJournalOn(settings.value(QString::fromLatin1(kJournalKey), true).toBool());
    m_terminal.SetAwaitLostPort(settings.value(QString::fromLatin1(kAutoReconnectKey), true).toBool());
}

// There is no system menu a program can extend here: the About item lives
// in this menu (and on F1).
void CConsoleMenu::Exec(const QPoint &globalPos)
{
    QMenu menu(m_pWindow);
    QAction *journal = menu.addAction(tr("记录收发日志"));
    journal->setCheckable(true);
    journal->setChecked(m_terminal.Evidence().IsJournalOn());
    const QAction *charts = menu.addAction(tr("测试图表\tF2"));
    const QAction *report = menu.addAction(tr("导出测试报告…"));
    menu.addSeparator();
    const QAction *newWindow = menu.addAction(tr("新建终端窗口\tCtrl+N"));
    const QAction *bench = menu.addAction(tr("测试台\tF3"));
    const QAction *serve = menu.addAction(tr("远程查看…"));
    menu.addSeparator();
    const QAction *about = menu.addAction(tr("关于 Corvane(&A)..."));   // string 101
    QAction *reconnect = menu.addAction(tr("断开后自动重连"));
    reconnect->setCheckable(true);
    reconnect->setChecked(m_terminal.AwaitsLostPort());
    const QAction *networkPort = menu.addAction(tr("网络串口…"));
    AddLanguageMenu(menu);

    const QAction *chosen = menu.exec(globalPos);
    if (chosen == journal)
        SetJournalOn(journal->isChecked());
    else if (chosen == charts)
        ShowCharts();
    else if (chosen == report)
        ExportTestReport();
    else if (chosen == about)
        ShowAboutBox();
    else if (chosen == reconnect)
        SetAutoReconnect(reconnect->isChecked());
    else if (chosen == networkPort)
        emit networkPortRequested();
    else if (chosen == newWindow)
        emit newWindowRequested();
    else if (chosen == bench)
        emit benchRequested();
    else if (chosen == serve)
        emit serveRequested();
}

// The item and its choices read the same in either language, so that an
// operator who cannot read the one shown still finds the other.
void CConsoleMenu::AddLanguageMenu(QMenu &menu)
{
    QMenu *languages = menu.addMenu(QStringLiteral("语言 / Language"));
    auto *group = new QActionGroup(languages);
    // The mark follows the remembered choice, which differs from the language on the screen
    // between a switch and the next start.
    const UiLanguage chosen = RememberedLanguage().value_or(LanguageInUse());
    for (const auto &[name, language] : {std::pair{QStringLiteral("中文"), UiLanguage::Chinese},
                                         std::pair{QStringLiteral("English"), UiLanguage::English}}) {
        QAction *item = languages->addAction(name);
        item->setCheckable(true);
        item->setChecked(language == chosen);
        group->addAction(item);
        // The copy `language = language` is needed because a structured binding cannot be captured
        // by name in C++17, and the loop's variable is gone by the time the item is triggered.
        connect(item, &QAction::triggered, this, [this, language = language] { ChooseLanguage(language); });
    }
}

// The window's texts, the lists' entries and the lines the terminal has
// already put on the screen were all made in the language in use: a switch
// at the next start gives a window in one language throughout.
void CConsoleMenu::ChooseLanguage(UiLanguage language)
{
    // Has to be worked out before RememberLanguage overwrites the value it compares with.
    const bool changes = language != RememberedLanguage().value_or(LanguageInUse());
    RememberLanguage(language);
    // Running in Chinese with nothing stored, choosing English opens the box; choosing English
    // again changes nothing and stays silent; going back to Chinese is a change, but the window
    // already shows it, so there is nothing to announce.
    if (!changes || language == LanguageInUse())
        return;
    OpenMessageBox(m_pWindow, language == UiLanguage::English
                                  ? QStringLiteral("下次启动 Corvane 时界面将使用英文。\n"
                                                   "Corvane will be in English from its next start.")
                                  : QStringLiteral("下次启动 Corvane 时界面将使用中文。\n"
                                                   "Corvane will be in Chinese from its next start."));
}

// Takes effect at once on this window's terminal; terminals of other open windows keep their
// present setting.
void CConsoleMenu::SetAutoReconnect(bool on)
{
    ConsoleSettings().setValue(QString::fromLatin1(kAutoReconnectKey), on);
    m_terminal.SetAwaitLostPort(on);
}

void CConsoleMenu::SetJournalOn(bool on)
{
    ConsoleSettings().setValue(QString::fromLatin1(kJournalKey), on);
    m_terminal.Evidence().SetJournalOn(on);
}

// Beside the main window, whose place and size stay as they are.
void CConsoleMenu::ShowCharts()
{
    Charts()->ShowBeside(m_pWindow);
}

void CConsoleMenu::ShowAboutBox()
{
    CAboutDlg about(m_pWindow);
    about.exec();
}

void CConsoleMenu::ExportTestReport()
{
    // A name to start from, and the page's suffix when the operator gives none.
    const COperatorText &typed = m_terminal.Session().Inputs().serialNo;
    const QString serialNo = typed.Encodable() ? Gbk::ToUnicode(typed.gbk) : QString();
    const QString suggested = QStringLiteral("%1%2report_%3.html")
                                  .arg(serialNo, serialNo.isEmpty() ? QString() : QStringLiteral("_"),
                                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString path = QFileDialog::getSaveFileName(m_pWindow, tr("导出测试报告…"), suggested, tr("HTML (*.html)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) && !path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        path += QLatin1String(".html");
    ExportTestReportTo(path);
}

void CConsoleMenu::ExportTestReportTo(const QString &path)
{
    const QString whole = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QString failure = WriteTestReport(whole);
    if (failure.isEmpty())
        m_terminal.Session().ShowNotice(tr("测试报告已写入：%1").arg(whole), CTerminalSession::NoticeTone::Done);
    else
        m_terminal.Session().ShowNotice(failure);
}

ReportFacts CConsoleMenu::ReportFactsWithCharts()
{
    ReportFacts facts = ReportFactsOf(m_terminal.Session(), m_terminal.Evidence());
    facts.charts = Charts()->ChartImages();
    facts.charts += m_pAccuracy->ChartImages();   // made with the charts window
    facts.port = PortText(m_terminal.DeviceName(), m_terminal.Port().baud, m_terminal.Port().IsNetwork());
    // The run as it stands, judged without criteria as the bench judges it
    // when none is set.
    facts.verdict = TerminalVerdictNow(m_terminal, VerdictCriteria{});
    return facts;
}

QString CConsoleMenu::WriteTestReport(const QString &path)
{
    const ReportFacts facts = ReportFactsWithCharts();
    QFile file(path);
    // Checked from left to right: open, write, flush. QFile buffers what it is given, so a full
    // disk may come to light only at the flush, and errorString() is read while the file object
    // still holds the error.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(TestReportHtml(facts).toUtf8()) < 0
        || !file.flush())
        return tr("测试报告未能写入文件“%1”：%2").arg(path, file.errorString());
    return QString();
}

CChartsDlg *CConsoleMenu::Charts()
{
    if (!m_pCharts) {
        m_pCharts = new CChartsDlg(m_terminal.Evidence(), m_pWindow);
        m_pAccuracy = new CAccuracyPanel(m_terminal, m_pCharts);
        m_pCharts->AddPage(m_pAccuracy, tr("定位精度"));
    }
    return m_pCharts;
}
