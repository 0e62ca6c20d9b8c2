#pragma once
// The main window: the view of one terminal session. It holds its controls,
// its handlers and the session it shows; the session (testctl/) holds what
// the terminal said, the counts, the test methods and the result logs.
// Received bytes, control events and timer ticks all run on the window's
// thread. The operations are split across files by concern; each group
// below names the file that holds it.

#include "ControlIds.h"
#include "StateView.h"
#include "Terminal.h"

#include <QByteArray>
#include <QDialog>
#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QStringDecoder>
#include <cstdint>

class QLabel;
class QMenu;
class QMessageBox;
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

    // What the window shows, for tests and the benchmarks.
    CTerminal &Terminal() { return m_terminal; }
    CTerminalSession &Session() { return m_session; }
    const CQtTestTimers &Timers() const { return m_terminal.Timers(); }
    CSerialPort &Port() { return m_terminal.SerialPort(); }
    // Shows at once what the session changed since the last refresh.
    void RefreshDisplays();

    // ---- Reconnection (console/PortReconnect.cpp) -------------------------
    // Whether a lost port is awaited and reopened ("断开后自动重连"); kept
    // between runs.
    bool AutoReconnect() const { return m_terminal.AwaitsLostPort(); }
    void SetAutoReconnect(bool on);
    bool IsAwaitingPort() const { return m_terminal.State() == CTerminal::PortState::Awaiting; }

protected:
    // ---- Start-up and lifecycle (app/TerminalTestDlg.cpp) ----------------
    bool event(QEvent *e) override;               // repaints at most every kRepaintMs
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
    void OnPortLost(bool awaited);          // the device went away
    void OnReceived(const QByteArray &bytes);   // shown in the raw receive box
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
    TerminalPort ReadPortSettings() const;
    void EnablePortControls(bool enable);
    void OnOpenClose();
    void OpenSerial();
    void FillBaudRates();
    void UpdatePortToolTips();   // the device behind each COM entry

    // ---- Reconnection (console/PortReconnect.cpp) -------------------------
    void ReadAutoReconnect();
    void ConnectPortEvents();
    QString PortName() const;    // COMn of the open port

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

    // The terminal outlives the view, which reads its session on every
    // refresh.
    CTerminal m_terminal;
    CTerminalSession &m_session;
    CTestEvidence &m_evidence;
    class CChartsDlg *m_pCharts = nullptr;   // made when first asked for
    CStateView m_view;

    // The port panel: why the last open failed.
    QByteArray m_strPortMessage;
    QPointer<QMessageBox> m_pCommErrorBox;   // at most one "Application Error" box

    // Raw display: text gathered since the last flush.
    QByteArray m_strRawPending;
    bool m_bRawPendingHex = false;         // the view the pending bytes were received in
    bool m_bRawLastWasCr = false;          // a CR LF pair makes one line break
    QStringDecoder m_rawDecoder{"GBK"};    // keeps a character split across reads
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
