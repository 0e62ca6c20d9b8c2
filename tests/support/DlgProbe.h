#pragma once
// Lets tests read the main window's state and call its handlers directly,
// as the window's own message map would.

#include "Gbk.h"
#include "TerminalTestDlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QLabel>
#include <QTimer>
#include <QGroupBox>

class CTerminalTestDlgProbe {
public:
    explicit CTerminalTestDlgProbe(CTerminalTestDlg &dlg) : d(dlg) {}

    // Controls by IDC_ name (object name) or by id.
    template <class W = QWidget>
    W *Control(const char *idcName) const { return d.findChild<W *>(QString::fromLatin1(idcName)); }
    QWidget *Item(int id) const { return d.GetDlgItem(id); }
    QString Text(int id) const { return Gbk::ToUnicode(d.GetDlgItemText(id)); }
    QByteArray GbkText(int id) const { return d.GetDlgItemText(id); }
    void SetText(int id, const QString &text) { d.SetDlgItemText(id, Gbk::FromUnicode(text)); }
    bool Enabled(int id) const { return d.IsDlgItemEnabled(id); }
    bool TimerRunning(int id) const { return d.IsTimerRunning(id); }

    // Handlers.
    void Timer(int id) { d.OnTimer(id); }
    void RxBytes(const QByteArray &bytes, unsigned port = 1)
    {
        for (char c : bytes)
            d.OnCommRxByte(std::uint8_t(c), port);
    }
    void FlushRaw() { d.FlushRawDisplay(); }
    // Program-set texts of labels and edit boxes reach their widgets at the
    // next refresh; a test that reads a widget itself shows them first.
    void FlushTexts() { d.ShowPendingTexts(); }
    bool TextPending(int id) const { return d.m_pendingTexts.contains(id); }
    void SetGbkText(int id, const QByteArray &gbkText) { d.SetDlgItemText(id, gbkText); }
    void InsertAtCaret(int id, const QByteArray &gbkText) { d.InsertAtCaret(id, gbkText); }

    // State, by the window's own names.
#define CORVANE_PROBE_FIELD(name) auto &name() { return d.name; }
    CORVANE_PROBE_FIELD(m_strLocalAddrHex)
    CORVANE_PROBE_FIELD(m_nPosRequests)
    CORVANE_PROBE_FIELD(m_nPosSuccesses)
    CORVANE_PROBE_FIELD(m_fPosSuccessRate)
    CORVANE_PROBE_FIELD(m_nMsgTx)
    CORVANE_PROBE_FIELD(m_nMsgRx)
    CORVANE_PROBE_FIELD(m_nSuppressCount)
    CORVANE_PROBE_FIELD(m_fMsgSuccessRate)
    CORVANE_PROBE_FIELD(m_nMsgCrcErrors)
    CORVANE_PROBE_FIELD(m_fMsgErrorRate)
    CORVANE_PROBE_FIELD(m_nMixedTurn)
    CORVANE_PROBE_FIELD(m_strBeamLevel)
    CORVANE_PROBE_FIELD(m_strRawSend)
    CORVANE_PROBE_FIELD(m_Port)
    CORVANE_PROBE_FIELD(m_bPortOpen)
    CORVANE_PROBE_FIELD(m_strLocalAddr)
    CORVANE_PROBE_FIELD(m_strServiceFreq)
    CORVANE_PROBE_FIELD(m_strBeam)
    CORVANE_PROBE_FIELD(m_strBaudNew)
    CORVANE_PROBE_FIELD(m_nServiceFreq)
    CORVANE_PROBE_FIELD(m_strPortMessage)
    CORVANE_PROBE_FIELD(m_nTestPeriod)
    CORVANE_PROBE_FIELD(m_nPort)
    CORVANE_PROBE_FIELD(m_nBaud)
    CORVANE_PROBE_FIELD(m_strMsgType)
    CORVANE_PROBE_FIELD(m_strPosResult)
    CORVANE_PROBE_FIELD(m_strMsgText)
    CORVANE_PROBE_FIELD(m_strTimeText)
    CORVANE_PROBE_FIELD(m_strTestMethod)
    CORVANE_PROBE_FIELD(m_nCountdown)
    CORVANE_PROBE_FIELD(m_strMsgSend)
    CORVANE_PROBE_FIELD(m_strMsgDest)
    CORVANE_PROBE_FIELD(m_strSerialNo)
    CORVANE_PROBE_FIELD(m_rxAssembler)
#undef CORVANE_PROBE_FIELD

    // Test methods.
    void TestMethodChange() { d.OnTestMethodChange(); }
    void ComputeTestPeriod() { d.ComputeTestPeriod(); }
    int TimerInterval(int id) const
    {
        const QTimer *timer = d.m_timers.value(id);
        return timer ? timer->interval() : -1;
    }

    // The notice line.
    QString NoticeText() const { return d.m_pNoticeLine ? d.m_pNoticeLine->text() : QString(); }
    void ShowNotice(const QString &text) { d.ShowNotice(text); }
    void ClearNotice() { d.ClearNotice(); }

    // Window toolkit services.
    int ControlCount() const { return int(d.m_controls.size()); }
    int LineCount(int id) const { return d.GetLineCount(id); }
    QByteArray SelectedItemText(int id) const { return d.GetSelectedItemText(id); }
    void RefillLists()
    {
        d.FillPortLists();
        d.FillBeams();
        d.FillBaudRates();
        d.FillMessageTypes();
        d.FillTestMethods();
    }
    void StartTimer(int id, unsigned periodMs) { d.SetTimer(id, periodMs); }
    void StopTimer(int id) { d.KillTimer(id); }
    int TimerRemaining(int id) const
    {
        const QTimer *timer = d.m_timers.value(id);
        return timer ? timer->remainingTime() : -1;
    }
    QFont StatsFont() const { return d.m_fontStats; }
    QFont CountdownFont() const { return d.m_fontCountdown; }

    CTerminalTestDlg &d;
};
