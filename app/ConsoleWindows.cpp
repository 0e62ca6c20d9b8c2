#include "ConsoleWindows.h"

#include "BenchDlg.h"
#include "TerminalTestDlg.h"
#include "WindowPlace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QThread>

namespace {

qint64 MonotonicMs()
{
    // One clock for the whole process, started by the first call, so that all times the bench asks
    // for count from the same moment.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// Dialogs and menus open one inside another, at most.
constexpr int kMostNestedDialogs = 16;

bool TestRuns(CTerminalTestDlg *window)
{
    return window->Terminal().Session().Scheduler().Running() != TestMethod::Normal;
}

QRect AvailableAreaOf(const QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

} // namespace

CConsoleWindows::CConsoleWindows() : m_bench(MonotonicMs)
{
}

CConsoleWindows::~CConsoleWindows()
{
    // The bench window was built with a reference to this object, so it goes while the terminal
    // windows are still there. Deleting it is harmless if it was never opened, the pointer being
    // null.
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
    PlaceFirst(first);
    first->show();
    return first;
}

CTerminalTestDlg *CConsoleWindows::NewWindow()
{
    CTerminalTestDlg *window = AddWindow(m_bench.FreeNumber());
    window->setAttribute(Qt::WA_DeleteOnClose);
    PlaceAfterPrevious(window);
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
        // The ending window leaves both lists before the others are told the count: of two
        // windows, the one that stays hears that it is alone.
        m_bench.Remove(terminal);
        m_windows.removeAll(window);
        TellWindowsHowMany();
    });
    // Told after the append, so that the second window to open also changes the first one.
    TellWindowsHowMany();
    connect(&window->Menu(), &CConsoleMenu::newWindowRequested, this, &CConsoleWindows::NewWindow);
    connect(&window->Menu(), &CConsoleMenu::benchRequested, this, &CConsoleWindows::ShowBench);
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
    // The guarded pointer turns null if the bench window is destroyed, and the next call makes a
    // new one.
    if (!m_pBench)
        m_pBench = new CBenchDlg(*this);
    m_pBench->ShowBesideWindows();
}

// A dialog or menu that runs its own loop (an export dialog, the About box,
// the context menu, the question before the first window closes) is closed
// first, so that the signal is not held up by it.
void CConsoleWindows::EndAll()
{
    m_bEnding = true;
    CloseNestedDialogs();
    if (!m_windows.isEmpty() && m_windows.first())
        m_windows.first()->close();
}

void CConsoleWindows::CloseNestedDialogs()
{
    // Bounded: a widget that refused to close must not hold the end.
    for (int tries = 0; tries < kMostNestedDialogs; ++tries) {
        QWidget *open = QApplication::activePopupWidget();
        if (!open)
            open = QApplication::activeModalWidget();
        if (!open)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(open))
            dialog->reject();
        else
            open->close();
    }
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
    // Unlike StartAll, this also reaches windows whose port is not open.
    for (CTerminalTestDlg *window : Windows())
        window->SelectTestMethod(TestMethod::Normal);
}

// A fresh list in the order of opening, without windows already destroyed. Callers can delete
// windows while looping over it, although each deletion takes an entry out of m_windows.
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
    // A signal that came while the question was asked closed it: the end
    // was not the operator's to refuse.
    return answer == QMessageBox::Yes || m_bEnding;
}

// A dialog's loop still on the stack (a signal came while it ran) belongs
// to a window or the bench and holds its dialog there, made by Qt or by us:
// deleting the window would delete the dialog under its loop (twice, for one
// on the stack, and the console aborted). They are hidden then, and go with
// the rest once the console's loop has ended; the console's own loop is
// level 1.
void CConsoleWindows::CloseOthers()
{
    m_bEnding = true;
    const bool dialogLoopRuns = QThread::currentThread()->loopLevel() > 1;
    QList<QWidget *> others;
    if (m_pBench)
        others << m_pBench.data();
    for (CTerminalTestDlg *window : Windows()) {
        if (window->Number() != 1)
            others << window;
    }
    for (QWidget *other : std::as_const(others)) {
        if (dialogLoopRuns)
            other->hide();
        else
            delete other;
    }
}

// Left to itself, a dialog is centred by its client area: under a window
// manager its caption then sits above the top of a laptop's screen.
void CConsoleWindows::PlaceFirst(CTerminalTestDlg *first)
{
    const QSize frameSize = first->size().grownBy(FrameMargins(first));
    first->move(FirstWindowPlace(AvailableAreaOf(first), frameSize));
}

// Each further window a step down and right of the one opened before it,
// its caption just below that one's, within the screen: the step is the
// height of a caption as the window manager framed the window before.
void CConsoleWindows::PlaceAfterPrevious(CTerminalTestDlg *window)
{
    const QList<CTerminalTestDlg *> windows = Windows();
    if (windows.size() < 2)
        return;
    const QWidget *previous = windows[windows.size() - 2];
    const QMargins frame = FrameMargins(previous);
    const int stepPx = 32;
    const QSize step(stepPx, frame.top() > 0 ? frame.top() : stepPx);
    window->move(NextWindowPlace(AvailableAreaOf(previous), previous->frameGeometry(),
                                 window->size().grownBy(frame), step));
}
