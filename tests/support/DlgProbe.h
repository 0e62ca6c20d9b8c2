#pragma once
// Lets tests reach the main window's controls and call its handlers as its
// own message map would; the state it shows is read through its session.

#include "Gbk.h"
#include "TerminalTestDlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

class CTerminalTestDlgProbe {
public:
    explicit CTerminalTestDlgProbe(CTerminalTestDlg &dlg) : d(dlg) {}

    // Controls by IDC_ name (object name) or by id.
    template <class W = QWidget>
    W *Control(const char *idcName) const { return d.findChild<W *>(QString::fromLatin1(idcName)); }
    QWidget *Item(int id) const { return d.GetDlgItem(id); }
    // A control's text as the window shows it, after the refresh that is due.
    QString Text(int id) const { return Gbk::ToUnicode(GbkText(id)); }
    QByteArray GbkText(int id) const
    {
        d.RefreshDisplays();
        return d.GetDlgItemText(id);
    }
    void SetText(int id, const QString &text) { d.SetDlgItemText(id, Gbk::FromUnicode(text)); }
    void SetGbkText(int id, const QByteArray &gbkText) { d.SetDlgItemText(id, gbkText); }
    bool Enabled(int id) const { return d.IsDlgItemEnabled(id); }
    // Shows what the session changed since the last refresh.
    void Refresh() { d.RefreshDisplays(); }

    // Handlers.
    void RxBytes(const QByteArray &bytes) { d.Terminal().Receive(bytes); }
    void FlushRaw() { d.FlushRawDisplay(); }
    void TestMethodChange() { d.OnTestMethodChange(); }
    QString WriteTestReport(const QString &path) { return d.WriteTestReport(path); }

    // The session and its parts.
    CTerminalSession &Session() { return d.Session(); }
    CTestCounters &Counters() { return d.Session().Counters(); }
    // Counts requests as if that many had gone out.
    void CountPosRequestsUpTo(std::int64_t count)
    {
        while (Counters().PosRequests() < count)
            Counters().CountPositioningRequest();
    }
    void CountMsgTxUpTo(std::int64_t count)
    {
        while (Counters().MsgTx() < count)
            Counters().CountMessageSent();
    }
    const CTestScheduler &Scheduler() { return d.Session().Scheduler(); }
    CSerialPort &Port() { return d.Port(); }
    bool PortOpen() { return d.Session().IsPortOpen(); }
    void Timer(int id) { d.Session().OnTimer(id); }
    bool TimerRunning(int id) const { return d.Timers().IsTimerRunning(id); }
    int TimerInterval(int id) const { return d.Timers().Interval(id); }
    int TimerRemaining(int id) const { return d.Timers().RemainingTime(id); }

    // The notice line as the window shows it.
    QString NoticeText()
    {
        d.RefreshDisplays();
        return d.m_pNoticeLine ? d.m_pNoticeLine->text() : QString();
    }

    // The operator's eye leaves the notice line; the session shows the next.
    void ClearNotice() { d.m_pNoticeLine->clear(); }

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
    QFont StatsFont() const { return d.m_fontStats; }
    QFont CountdownFont() const { return d.m_fontCountdown; }
    // The settings of the port last opened.
    int Baud() const { return int(d.m_terminal.Port().baud); }
    int PortNumber() const { return int(d.m_terminal.Port().number); }
    QByteArray PortMessage() const { return d.m_strPortMessage; }

    CTerminalTestDlg &d;
};
