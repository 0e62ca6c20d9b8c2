#pragma once
// The main window: the view of one terminal session. It holds its controls,
// its handlers and the session it shows; the session (testctl/) holds what
// the terminal said, the counts, the test methods and the result logs.
// Received bytes, control events and timer ticks all run on the window's
// thread. The operations are split across files by concern; each group
// below names the file that holds it.

#include "ControlIds.h"
#include "PortReturnWatch.h"
#include "SerialPort.h"
#include "StateView.h"
#include "TerminalSession.h"
#include "TestEvidence.h"
#include "TestTimers.h"

#include <QByteArray>
#include <QDialog>
#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringDecoder>
#include <cstdint>

class QLabel;
class QMenu;
class QTimer;
class QWidget;

namespace Ui {
class CTerminalTestDlg;
}

class CTerminalTestDlg : public QDialog {
    Q_OBJECT

public:
    explicit CTerminalTestDlg(QWidget *pParent = nullptr);
    ~CTerminalTestDlg() override;

    // ---- Received data (console/RawDisplay.cpp) --------------------------
    // One received byte: shown in the raw receive box, then handed to the
    // session, whose assembler passes intact frames to the decoders.
    void OnCommRxByte(std::uint8_t b, unsigned portnr);

    // What the window shows, for tests and the benchmarks.
    CTerminalSession &Session() { return m_session; }
    const CQtTestTimers &Timers() const { return m_timers; }
    CSerialPort &Port() { return m_Port; }
    // Shows at once what the session changed since the last refresh.
    void RefreshDisplays();

    // ---- Reconnection (console/PortReconnect.cpp) -------------------------
    // Whether a lost port is awaited and reopened ("断开后自动重连"); kept
    // between runs.
    bool AutoReconnect() const { return m_bAutoReconnect; }
    void SetAutoReconnect(bool on);
    bool IsAwaitingPort() const { return m_portReturn.IsAwaiting(); }

protected:
    // ---- Start-up and lifecycle (app/TerminalTestDlg.cpp) ----------------
    bool event(QEvent *e) override;               // serial worker events
    void keyPressEvent(QKeyEvent *e) override;    // Enter and Escape never close
    void contextMenuEvent(QContextMenuEvent *e) override; // About, 断开后自动重连
    void closeEvent(QCloseEvent *e) override;
    void accept() override;                        // OnOK: does nothing
    void reject() override;                        // Escape does nothing; close box ends

private:
    friend class CTerminalTestDlgProbe; // tests call handlers through it

    // ---- Start-up and lifecycle (app/TerminalTestDlg.cpp) ----------------
    void OnInitDialog();
    void CreateFonts();
    void PaintTextControlsOpaque();
    void NameGroupBoxes();
    void BindSessionToView();
    void ShowAboutBox();
    // ---- Test evidence: journal, charts, report (app/EvidenceMenu.cpp) ----
    void AddEvidenceItems(QMenu &menu);
    void LoadEvidenceSettings();
    void ShowCharts();
    void ExportTestReport();
    // Writes the report with the charts' images; an empty text when it went.
    QString WriteTestReport(const QString &path);
    void OnCommError(const QString &text);  // the "Application Error" box
    void OnPortLost();                      // the device went away
    void OnCommRxEvent(const CCommRxEvent &e);  // one OnCommRxByte per byte, in order
    void QueueRefresh();
    void QueueRepaint();

    // ---- The message map (app/MessageMap.cpp) ----------------------------
    // The one place that ties every control event to its handler.
    void ConnectHandlers();
    void ConnectInputs();   // what the operator types reaches the session
    void OnInputFilled(FilledInput input, const QByteArray &gbkText);

    // ---- Window toolkit services (app/DialogServices.cpp) ----------------
    QWidget *GetDlgItem(int id) const;
    void SetDlgItemText(int id, const QByteArray &gbkText);
    void ShowControlText(QWidget *control, const QByteArray &gbkText);
    QByteArray GetDlgItemText(int id) const;                // multi-line boxes give CR LF breaks
    void CancelSelection(int id);                           // caret to selection end, scrolled
    int GetLineCount(int id) const;                         // wrapped lines included
    bool IsDlgButtonChecked(int id) const;
    void EnableDlgItem(int id, bool enable);
    bool IsDlgItemEnabled(int id) const;
    // Selection lists.
    void ResetList(int id);
    void AddListItem(int id, const QByteArray &gbkText);   // a sorted list keeps its order
    int SelectListPrefix(int id, const QByteArray &gbkPrefix); // -1: not found; raises no event
    void SelectListIndex(int id, int index);
    int GetListSelection(int id) const;
    QByteArray GetListItemText(int id, int index) const;
    QByteArray GetSelectedItemText(int id) const;           // empty when nothing is selected
    void MessageBox(const QString &text);                   // modal, application title, OK
    // Whatever touches the raw receive box first shows the bytes still pending.
    void SyncRawDisplay(int id) const;

    // ---- Port panel (console/PortPanel.cpp) -----------------------------
    void FillPortLists();
    void ReadPortSettings();
    void EnablePortControls(bool enable);
    void OnOpenClose();
    void OpenSerial();
    void CloseSerial();
    void FillBaudRates();
    void UpdatePortToolTips();   // the device behind each COM entry

    // ---- Reconnection (console/PortReconnect.cpp) -------------------------
    void ReadAutoReconnect();
    void AwaitPortReturn();
    void OnPortReturned(const QString &device);
    void StopAwaitingPort();
    QString PortName() const;    // COMn of the port panel

    // ---- Selection lists (app/SelectionLists.cpp) ------------------------
    void FillBeams();
    void FillMessageTypes();
    void FillTestMethods();
    // Empties and fills a list, selects the entry that begins with the default
    // (else the fallback index) and returns the selected text.
    QByteArray FillSelectionList(int id, const QList<QByteArray> &items,
                                 const QByteArray &defaultText, int fallback);

    // ---- Serial data panel (console/DataPanel.cpp) ------------------------
    void OnSendRaw();
    void OnClearRaw();
    void OnHexSendToggled();
    void OnHexRecvToggled();

    // ---- Raw display (console/RawDisplay.cpp) ----------------------------
    void SetRawDisplayFont();           // cheap to lay out at the line's top rate
    void ShowRawByte(std::uint8_t b);   // gathers; shown at the next flush
    void FlushRawDisplay();             // before anything reads or clears the box
    void AppendRawText(QString text, int pieceLength);  // the 20-line rule over a batch

    // ---- Operator actions forwarded to the session (app/MessageMap.cpp) ---
    void OnTestMethodChange();
    void ShowTestMethodControls();

    // ---- State ------------------------------------------------------------
    Ui::CTerminalTestDlg *m_pUi = nullptr;
    QHash<int, QWidget *> m_controls;      // id -> widget, filled at start-up
    QLabel *m_pNoticeLine = nullptr;

    QFont m_fontStats;
    QFont m_fontCountdown;
    QIcon m_hIcon;

    // The session's timers tick on the window's thread; both outlive the
    // view, which reads the session on every refresh.
    CQtTestTimers m_timers;
    CSerialPort m_Port;
    CTerminalSession m_session;
    CTestEvidence m_evidence;
    class CChartsDlg *m_pCharts = nullptr;   // made when first asked for
    CStateView m_view;

    // The port panel.
    QByteArray m_strPortMessage;
    int m_nPort = 1;
    int m_nBaud = 115200;
    char m_cParity = 'N';
    int m_nDataBits = 8;
    int m_nStopBits = 1;
    // The device of the open port, and the wait for it after a loss.
    CPortReturnWatch m_portReturn;
    bool m_bAutoReconnect = true;
    bool m_bCommErrorBoxUp = false;       // at most one "Application Error" box

    // Raw display: text gathered since the last flush.
    QByteArray m_strRawPending;
    bool m_bRawPendingHex = false;         // the view the pending bytes were received in
    bool m_bRawLastWasCr = false;          // a CR LF pair makes one line break
    QStringDecoder m_rawDecoder{"GBK"};    // keeps a character split across reads
    // Received bytes that arrive while earlier ones are still being handled
    // (a nested event loop) wait here, so that their order holds.
    QByteArray m_rxBacklog;
    bool m_bRxBusy = false;
    // What the window shows of the received data follows it this often:
    // gathered raw bytes and the session's texts, shown together. A flooded
    // line repaints no more often than that; the operator's own input may
    // repaint up to every kRepaintMs.
    static constexpr int kRefreshMs = 100;
    static constexpr int kRepaintMs = 40;
    QTimer *m_pRefreshTimer = nullptr;
    bool m_bProgramSetsText = false;       // a text change that is not the operator's
    bool m_bRepaintQueued = false;
    QElapsedTimer m_lastRepaint;
};
