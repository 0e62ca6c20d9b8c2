#include "ConsoleWindows.h"

#include "BenchDlg.h"
#include "ServeDlg.h"
#include "TerminalTestDlg.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace {

qint64 MonotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

bool TestRuns(CTerminalTestDlg *window)
{
    return window->Terminal().Session().Scheduler().Running() != TestMethod::Normal;
}

} // namespace

CConsoleWindows::CConsoleWindows() : m_bench(MonotonicMs)
{
}

CConsoleWindows::~CConsoleWindows()
{
    // The server reads the terminals: it goes before them.
    delete m_pServe;
    delete m_pBench;
    // Each window takes itself off the list as it goes.
    for (CTerminalTestDlg *window : Windows())
        delete window;
}

CTerminalTestDlg *CConsoleWindows::ShowFirst()
{
    CTerminalTestDlg *first = AddWindow(1);
    first->SetCloseApproval([this] { return ApproveFirstClose(); });
    connect(first, &QDialog::finished, this, [this] {
        CloseOthers();
        emit ended();
    });
    first->show();
    return first;
}

CTerminalTestDlg *CConsoleWindows::NewWindow()
{
    CTerminalTestDlg *window = AddWindow(m_bench.FreeNumber());
    window->setAttribute(Qt::WA_DeleteOnClose);
    PlaceBesideFirst(window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

CTerminalTestDlg *CConsoleWindows::AddWindow(int number)
{
    auto *window = new CTerminalTestDlg;
    window->SetNumber(number);
    m_windows.append(window);
    m_bench.Add(number, &window->Terminal());
    // The second window to open with a serial number already in use is
    // refused before it writes a record into the other's logs.
    window->Terminal().SetOpenGuard(
        [this, terminal = &window->Terminal()](const TerminalPort &) { return m_bench.OpenRefusal(terminal); });
    // The terminal leaves the bench before it goes, with its links.
    connect(window, &CTerminalTestDlg::terminalEnding, this, [this, window](CTerminal *terminal) {
        m_bench.Remove(terminal);
        m_windows.removeAll(window);
        TellWindowsHowMany();
    });
    TellWindowsHowMany();
    connect(&window->Menu(), &CConsoleMenu::newWindowRequested, this, &CConsoleWindows::NewWindow);
    connect(&window->Menu(), &CConsoleMenu::benchRequested, this, &CConsoleWindows::ShowBench);
    connect(&window->Menu(), &CConsoleMenu::serveRequested, this, &CConsoleWindows::ShowServe);
    return window;
}

void CConsoleWindows::TellWindowsHowMany()
{
    const QList<CTerminalTestDlg *> windows = Windows();
    for (CTerminalTestDlg *window : windows)
        window->SetOneOfSeveral(windows.size() > 1);
}

void CConsoleWindows::ShowBench()
{
    if (!m_pBench)
        m_pBench = new CBenchDlg(*this);
    m_pBench->ShowBesideWindows();
}

CServeDlg *CConsoleWindows::ShowServe()
{
    // The verdict served is the one the bench window shows, with its
    // criterion while it is open.
    if (!m_pServe)
        m_pServe = new CServeDlg(m_bench, [this] { return m_pBench ? m_pBench->Criteria() : VerdictCriteria(); });
    m_pServe->show();
    m_pServe->raise();
    m_pServe->activateWindow();
    return m_pServe;
}

void CConsoleWindows::EndAll()
{
    m_bEnding = true;
    if (!m_windows.isEmpty() && m_windows.first())
        m_windows.first()->close();
}

void CConsoleWindows::StartAll(TestMethod method)
{
    for (CTerminalTestDlg *window : Windows()) {
        if (window->Terminal().State() == CTerminal::PortState::Open)
            window->SelectTestMethod(method);
    }
}

void CConsoleWindows::StopAll()
{
    for (CTerminalTestDlg *window : Windows())
        window->SelectTestMethod(TestMethod::Normal);
}

QList<CTerminalTestDlg *> CConsoleWindows::Windows() const
{
    QList<CTerminalTestDlg *> windows;
    for (const QPointer<CTerminalTestDlg> &window : m_windows) {
        if (window)
            windows.append(window.data());
    }
    return windows;
}

CBenchDlg *CConsoleWindows::BenchWindow() const
{
    return m_pBench.data();
}

CTerminalTestDlg *CConsoleWindows::Window(int number) const
{
    for (CTerminalTestDlg *window : Windows()) {
        if (window->Number() == number)
            return window;
    }
    return nullptr;
}

// Tests of further windows would end with the console unseen.
bool CConsoleWindows::ApproveFirstClose()
{
    if (m_bEnding)
        return true;
    int running = 0;
    for (CTerminalTestDlg *window : Windows())
        running += window->Number() != 1 && TestRuns(window) ? 1 : 0;
    if (running == 0)
        return true;
    const auto answer = QMessageBox::question(
        Windows().first(), QCoreApplication::applicationName(),
        tr("另有%1个终端窗口的测试正在运行。关闭本窗口将结束整个控制台和这些测试。\n仍要关闭吗？").arg(running),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

void CConsoleWindows::CloseOthers()
{
    m_bEnding = true;
    delete m_pBench;
    for (CTerminalTestDlg *window : Windows()) {
        if (window->Number() != 1)
            delete window;
    }
}

// Each further window a step down and right of the one before, within the
// screen, so that none hides another's caption.
void CConsoleWindows::PlaceBesideFirst(CTerminalTestDlg *window)
{
    const QList<CTerminalTestDlg *> windows = Windows();
    if (windows.size() < 2)
        return;
    const QWidget *first = windows.first();
    const QScreen *screen = first->screen() ? first->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    const int step = 32;
    const int turn = int(windows.size()) - 1;
    QPoint at = first->frameGeometry().topLeft() + QPoint(step * turn, step * turn);
    if (at.x() + size.width() > area.right())
        at.setX(area.left() + step * (turn % 8));
    if (at.y() + size.height() > area.bottom())
        at.setY(area.top() + step * (turn % 8));
    window->move(at);
}
