#pragma once
// The main window: the face of one terminal. The terminal (testctl/) holds
// the port, what the terminal said, the counts, the test methods and the
// evidence; the window shows its texts on its refresh and turns the
// operator's acts into calls. Its parts that are things of their own live
// in classes of their own: the raw receive box, the port panel and the
// context menu. Received bytes, control events and timer ticks all run on
// the window's thread.

#include "ConsoleMenu.h"
#include "StateView.h"
#include "Terminal.h"

#include <QByteArray>
#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QPointer>
#include <QString>

#include <functional>

class CDataPanel;
class CPortPanel;
class QLabel;
class QMessageBox;
class QTimer;

namespace Ui {
class CTerminalTestDlg;
}

class CTerminalTestDlg : public QDialog {
    Q_OBJECT

public:
    explicit CTerminalTestDlg(QWidget *pParent = nullptr);
    ~CTerminalTestDlg() override;

    CTerminal &Terminal() { return m_terminal; }
    CConsoleMenu &Menu() { return m_menu; }
    // The window's number among the console's terminal windows: the first
    // is captioned as ever, a further one "CorvaneV1.0.1 [n]".
    void SetNumber(int number);
    int Number() const { return m_nNumber; }
    // One of several terminal windows: while another has the operator's
    // attention this one shows what it received less often.
    void SetOneOfSeveral(bool several) { m_bOneOfSeveral = several; }
    // As if the operator chose `method` in the test method list.
    void SelectTestMethod(TestMethod method);
    // Asked before the window closes at the operator's wish; false keeps it.
    void SetCloseApproval(std::function<bool()> approve) { m_approveClose = std::move(approve); }
    // Shows at once what has changed since the last refresh; the window
    // does so by itself within kRefreshMs.
    void RefreshDisplays();

signals:
    // The window is going, its terminal still whole: whoever lists the
    // terminal lets go of it now.
    void terminalEnding(CTerminal *terminal);

protected:
    // ---- Start-up and lifecycle (app/TerminalTestDlg.cpp) ----------------
    bool event(QEvent *e) override;               // repaints at most every kRepaintMs
    void keyPressEvent(QKeyEvent *e) override;    // Enter and Escape never close; F1, F2
    void contextMenuEvent(QContextMenuEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void accept() override;                        // OnOK: does nothing
    void reject() override;                        // Escape does nothing; close box ends

private:
    // ---- Start-up and lifecycle (app/TerminalTestDlg.cpp) ----------------
    void OnInitDialog();
    void CreateFonts();
    void PaintTextControlsOpaque();
    void NameGroupBoxes();
    void ShowNotice(const QString &text);
    void BindSessionToView();
    void OnReceived(const QByteArray &bytes);   // shown in the raw receive box
    void QueueRefresh();
    void QueueRepaint();
    // Boxes open after the call that raised them has returned, one of each
    // kind at a time: a test that ticks on while the operator reads one
    // does not stack another on it.
    void OnCommError(const QString &text);   // the "Application Error" box
    void ShowRefusal(const QString &reason);

    // ---- The message map (app/MessageMap.cpp) ----------------------------
    // The one place that ties every control event to its handler.
    void ConnectHandlers();
    void ConnectInputs();   // what the operator types reaches the session
    // The surveyed point remembered for the serial number now typed, or none.
    void ApplyRememberedReference();
    void OnInputFilled(FilledInput input, const QByteArray &gbkText);

    // ---- Selection lists (app/WindowLists.cpp) ---------------------------
    void FillLists();
    void ReadChoices();   // beam, terminal baud rate, message type
    void OnTestMethodChange();
    void ShowTestMethodControls();

    // ---- State ------------------------------------------------------------
    Ui::CTerminalTestDlg *m_pUi = nullptr;
    QLabel *m_pNoticeLine = nullptr;
    QIcon m_hIcon;

    // The terminal outlives the view, which reads its session on every
    // refresh.
    CTerminal m_terminal;
    CTerminalSession &m_session;
    CStateView m_view;
    CConsoleMenu m_menu;
    CPortPanel *m_pPortPanel = nullptr;
    CDataPanel *m_pDataPanel = nullptr;

    int m_nNumber = 1;
    std::function<bool()> m_approveClose;

    QPointer<QMessageBox> m_pCommErrorBox;
    QPointer<QMessageBox> m_pRefusalBox;

    // What the window shows of the received data follows it this often:
    // gathered raw bytes and the session's texts, shown together. A flooded
    // line repaints no more often than that; the operator's own input may
    // repaint up to every kRepaintMs. A window in the background, and one
    // whose receive box fills faster than anyone reads, show it less often.
    static constexpr int kRefreshMs = 100;
    static constexpr int kSlowRefreshMs = 250;
    bool m_bOneOfSeveral = false;
    static constexpr int kRepaintMs = 40;
    QTimer *m_pRefreshTimer = nullptr;
    bool m_bRepaintQueued = false;
    QElapsedTimer m_lastRepaint;
};
