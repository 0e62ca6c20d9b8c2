#pragma once
// The main window. It owns every piece of the console's state and runs every
// handler on its own thread: control events, window timers and the bytes that
// the serial worker posts. Its operations are split across files by concern;
// each group below names the file that holds it.

#include "AppendFile.h"
#include "ControlIds.h"
#include "ControlTexts.h"
#include "RxAssembler.h"
#include "SerialPort.h"

#include <QByteArray>
#include <QDialog>
#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringDecoder>
#include <cstdint>

class QComboBox;
class QLabel;
class QPlainTextEdit;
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
    // One received byte: shown in the raw receive box, then fed to the
    // receive assembler, which dispatches intact frames to the decoders.
    void OnCommRxByte(std::uint8_t b, unsigned portnr);

protected:
    // ---- Start-up and lifecycle (app/TerminalTestDlg.cpp) ----------------
    bool event(QEvent *e) override;               // serial worker events
    void keyPressEvent(QKeyEvent *e) override;    // Enter and Escape never close
    void contextMenuEvent(QContextMenuEvent *e) override; // the About item
    void closeEvent(QCloseEvent *e) override;
    void accept() override;                        // OnOK: does nothing
    void reject() override;                        // Escape does nothing; close box ends

private:
    friend class CTerminalTestDlgProbe; // tests read the state through it

    // ---- Start-up and lifecycle (app/TerminalTestDlg.cpp) ----------------
    void OnInitDialog();
    void CreateFonts();
    void PaintTextControlsOpaque();
    void ShowAboutBox();
    void OnCommError(const QString &text);  // the "Application Error" box
    void OnPortLost();                      // the device went away
    void OnCommRxEvent(const CCommRxEvent &e);  // one OnCommRxByte per byte, in order
    void QueueRepaint();
    void RefreshDisplays();                 // shows gathered bytes and kept texts

    // ---- The message map (app/MessageMap.cpp) ----------------------------
    // The one place that ties every control event to its handler.
    void ConnectHandlers();

    // ---- Window toolkit services (app/DialogServices.cpp) ----------------
    QWidget *GetDlgItem(int id) const;
    void SetDlgItemText(int id, const QByteArray &gbkText);
    QByteArray GetDlgItemText(int id) const;                // multi-line boxes give CR LF breaks
    void InsertAtCaret(int id, const QByteArray &gbkText);  // no undo record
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
    // Window timers: starting a running id restarts its period; expired
    // ticks of one timer arrive as one.
    void SetTimer(int id, unsigned periodMs);
    void KillTimer(int id);
    bool IsTimerRunning(int id) const;
    void OnTimer(int id);                                   // testctl/TestMethods.cpp
    void MessageBox(const QString &text);                   // modal, application title, OK
    // A notice line in the window for trouble that must not raise a box per event.
    void ShowNotice(const QString &text);
    void ClearNotice();
    // Whatever touches the raw receive box first shows the bytes still pending.
    void SyncRawDisplay(int id) const;
    // Texts the program gives labels and edit boxes (not the raw receive
    // box, which gathers its own) wait here and reach the widgets at the
    // next refresh; every service reads and acts on the kept text.
    bool DefersText(int id) const;
    void QueueTextRefresh();
    void ShowPendingText(int id);          // that control's text, now
    void ShowPendingTexts();               // the refresh
    void GateOperatorInput();
    void SyncControl(int id) const;        // before a service touches a widget
    QHash<int, CControlText> m_pendingTexts;
    QTimer *m_pTextRefreshTimer = nullptr;
    QScopedPointer<QObject> m_pTextInputGate;   // gone before the widgets it watches

    // ---- Port panel (console/PortPanel.cpp) -----------------------------
    void FillPortLists();
    void ReadPortSettings();
    void EnablePortControls(bool enable);
    void OnOpenClose();
    void OpenSerial();
    void CloseSerial();
    void FillBaudRates();
    void UpdatePortToolTips();   // the device behind each COM entry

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
    void DispatchFrame(const QByteArray &frame);

    // ---- Decoders (app/Decoders.cpp) -------------------------------------
    void DecodeDWXX(const QByteArray &frame);
    void DecodeICXX(const QByteArray &frame);
    void DecodeSJXX(const QByteArray &frame);
    void DecodeTXXX(const QByteArray &frame);
    void DecodeZJXX(const QByteArray &frame);
    void DecodeFKXX(const QByteArray &frame);
    void OnMsgRecvClear();

    // ---- Requests (app/Requests.cpp) -------------------------------------
    void SendPositioningRequest();
    void SendMessageRequest();
    void RestartCountdown();
    // Hands a built frame to the port through m_TxBuffer; false when the
    // port refused it (reported to the operator).
    bool WriteFrame(const QByteArray &frame);
    std::uint32_t ReadMessageRecipient();   // fills an empty IDC_MSG_DEST with the local address
    void RefuseMessage(const QString &reason);
    bool m_bWriteFailureShown = false;      // the notice of a refused write is up
    bool m_bRefusalBoxOpen = false;         // a timer tick must not stack a second box

    // ---- Device commands (app/DeviceCommands.cpp) ------------------------
    void SendCardCheck();
    void SendSignalCheck();
    void SendTimeOutput();
    void SendBeamSetting();
    void SendBaudSetting();
    void OnBeamChange();
    void OnBaudNewChange();

    // ---- Test methods (testctl/TestMethods.cpp) -------------------------
    void OnTestMethodChange();
    void CountdownTick();
    void ComputeTestPeriod();

    // ---- Counters (testctl/Counters.cpp) ---------------------------------
    void UpdatePosStats();
    void UpdateMsgStats();
    void UpdateErrorStats();
    void OnPosClear();
    void OnMsgClear();
    void OnSuppressClear();

    // ---- Result logs (testctl/ResultLogs.cpp) -----------------------------
    void AppendPositionRecord(const QByteArray &result);
    void AppendMessageRecord(const QByteArray &sender, const QByteArray &text);
    // A result log: its file, and the records that wait for the end of the
    // read being handled.
    struct CResultLog {
        CAppendFile file;
        QString heldFileName;
        QByteArray heldBytes;
    };
    void AppendLogRecord(CResultLog &log, const QByteArray &gbkSuffix, const QByteArray &record);
    void WriteHeldRecords();
    void WriteHeldRecords(CResultLog &log);
    void ReportLogOutcome(const QString &failure);   // empty: the record went through

    // ---- State ------------------------------------------------------------
    Ui::CTerminalTestDlg *m_pUi = nullptr;
    QHash<int, QWidget *> m_controls;      // id -> widget, filled at start-up
    QHash<int, QTimer *> m_timers;         // window timers by id
    QLabel *m_pNoticeLine = nullptr;

    QFont m_fontStats;
    QFont m_fontCountdown;
    QIcon m_hIcon;

    QByteArray m_strLocalAddrHex;
    CRxAssembler m_rxAssembler;            // m_nRxPos, m_nRxXor, m_nRxLen, m_strRxFrame
    int m_nPosRequests = 0;
    int m_nPosSuccesses = 0;
    float m_fPosSuccessRate = 0;
    int m_nMsgTx = 0;
    int m_nMsgRx = 0;
    int m_nSuppressCount = 0;
    float m_fMsgSuccessRate = 0;
    int m_nMsgCrcErrors = 0;
    float m_fMsgErrorRate = 0;
    int m_nMixedTurn = 0;
    QByteArray m_strBeamLevel[10];
    QByteArray m_strRawSend;
    CSerialPort m_Port;
    int m_bPortOpen = 0;
    QByteArray m_strLocalAddr;
    QByteArray m_strServiceFreq;
    QByteArray m_strBeam;
    QByteArray m_strBaudNew;
    int m_nServiceFreq = 0;
    QByteArray m_strPortMessage;
    std::uint32_t m_nTestPeriod = 0;
    int m_nPort = 1;
    int m_nBaud = 115200;
    char m_cParity = 'N';
    int m_nDataBits = 8;
    int m_nStopBits = 1;
    QByteArray m_strMsgType;
    QByteArray m_strIfCodingValue;     // quoted by the BIAN feedback; no control sets it
    QByteArray m_strThresholdValue;    // quoted by the YUZH feedback; no control sets it
    QByteArray m_strPosResult;
    QByteArray m_strMsgText;
    QByteArray m_strTimeText;
    QByteArray m_strTestMethod;
    std::uint32_t m_nCountdown = 0;
    unsigned char m_TxBuffer[1024] = {};
    QByteArray m_strMsgSend;
    QByteArray m_strMsgDest;
    QByteArray m_strSerialNo;
    QByteArray m_strPosRateText;
    QByteArray m_strMsgRateText;
    QByteArray m_strBerText;

    // Raw display: text gathered since the last flush.
    QByteArray m_strRawPending;
    bool m_bRawFlushQueued = false;
    bool m_bRawPendingHex = false;         // the view the pending bytes were received in
    bool m_bRawLastWasCr = false;          // a CR LF pair makes one line break
    QStringDecoder m_rawDecoder{"GBK"};    // keeps a character split across reads
    // Received bytes that arrive while earlier ones are still being handled
    // (a nested event loop) wait here, so that their order holds.
    QByteArray m_rxBacklog;
    bool m_bRxBusy = false;
    // What the window shows of the received data follows it this often:
    // gathered raw bytes and kept control texts, shown together. A flooded
    // line repaints no more often than that; the operator's own input may
    // repaint up to every kRepaintMs.
    static constexpr int kRefreshMs = 100;
    static constexpr int kRepaintMs = 40;
    bool m_bRepaintQueued = false;
    QElapsedTimer m_lastRepaint;
    // Result logs: the notice is shown once until a record is written again.
    bool m_bLogFailureShown = false;
    CResultLog m_positionLog;
    CResultLog m_messageLog;
};
