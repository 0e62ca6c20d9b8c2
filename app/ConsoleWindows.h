#pragma once
// The console's terminal windows and its bench. The first window is the
// console as it always was; "新建终端窗口" adds another, each with its own
// terminal, numbered 2, 3 ... The bench window lists them all. Closing a
// further window ends its terminal only; closing the first ends the
// console, once the operator agrees to end the tests still running.

#include "Bench.h"
#include "TestScheduler.h"

#include <QList>
#include <QObject>
#include <QPointer>

class CBenchDlg;
class CTerminalTestDlg;

class CConsoleWindows : public QObject {
    Q_OBJECT

public:
    CConsoleWindows();
    ~CConsoleWindows() override;

    // Shows the first window; the console ends when it closes.
    CTerminalTestDlg *ShowFirst();
    CTerminalTestDlg *NewWindow();
    void ShowBench();
    // Ends the console without asking: a signal from the session.
    void EndAll();

    // As if the operator chose the method in every window with an open port.
    void StartAll(TestMethod method);
    void StopAll();

    CBench &Bench() { return m_bench; }
    QList<CTerminalTestDlg *> Windows() const;
    CTerminalTestDlg *Window(int number) const;
    CBenchDlg *BenchWindow() const;

signals:
    // The first window has closed and every other with it.
    void ended();

private:
    CTerminalTestDlg *AddWindow(int number);
    bool ApproveFirstClose();
    void CloseNestedDialogs();
    void CloseOthers();
    void PlaceFirst(CTerminalTestDlg *first);
    void PlaceAfterPrevious(CTerminalTestDlg *window);
    void TellWindowsHowMany();

    CBench m_bench;
    QList<QPointer<CTerminalTestDlg>> m_windows;
    QPointer<CBenchDlg> m_pBench;
    bool m_bEnding = false;
};
