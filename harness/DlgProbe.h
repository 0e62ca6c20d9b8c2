#pragma once
// What a window test reads and does besides the operator's clicks: a
// control by its IDC_ name or its id, a control's text as the screen shows
// it once the refresh that is due has run, and the terminal behind the
// window, whose state the tests compare with what the window shows.

#include "ControlIds.h"
#include "EditorText.h"
#include "Gbk.h"
#include "RawView.h"
#include "TerminalTestDlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

class CTerminalTestDlgProbe {
public:
    explicit CTerminalTestDlgProbe(CTerminalTestDlg &dlg) : d(dlg) {}

    // Controls by IDC_ name (object name) or by id (the controlId property).
    template <class W = QWidget>
    W *Control(const char *idcName) const { return d.findChild<W *>(QString::fromLatin1(idcName)); }
    QWidget *Item(int id) const
    {
        for (QWidget *w : d.findChildren<QWidget *>()) {
            if (w->property("controlId").toInt() == id)
                return w;
        }
        return nullptr;
    }
    CRawView *RawBox() const { return Control<CRawView>("IDC_RAW_RECV"); }

    // A control's text as the window shows it, after the refresh that is
    // due; multi-line boxes give their line breaks as CR LF.
    QString Text(int id) const { return Gbk::ToUnicode(GbkText(id)); }
    QByteArray GbkText(int id) const
    {
        d.RefreshDisplays();
        const QWidget *w = Item(id);
        if (auto *box = qobject_cast<const QPlainTextEdit *>(w))
            return FromEditorText(box->toPlainText());
        if (auto *raw = qobject_cast<const CRawView *>(w))
            return FromEditorText(raw->Text());
        if (auto *edit = qobject_cast<const QLineEdit *>(w))
            return Gbk::FromUnicode(edit->text());
        if (auto *label = qobject_cast<const QLabel *>(w))
            return Gbk::FromUnicode(label->text());
        if (auto *button = qobject_cast<const QAbstractButton *>(w))
            return Gbk::FromUnicode(button->text());
        if (auto *group = qobject_cast<const QGroupBox *>(w))
            return Gbk::FromUnicode(group->title());
        if (auto *list = qobject_cast<const QComboBox *>(w))
            return Gbk::FromUnicode(list->currentText());
        return QByteArray();
    }
    // Puts a text into a control as the operator's keys would leave it.
    void SetText(int id, const QString &text)
    {
        QWidget *w = Item(id);
        if (auto *box = qobject_cast<QPlainTextEdit *>(w))
            box->setPlainText(text);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setText(text);
        else if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(text);
    }
    bool Enabled(int id) const { return Item(id)->isEnabled(); }
    // The label of the chosen entry, in GBK.
    QByteArray SelectedItemText(int id) const
    {
        const auto *list = qobject_cast<const QComboBox *>(Item(id));
        return Gbk::FromUnicode(list->itemText(list->currentIndex()));
    }
    void Refresh() { d.RefreshDisplays(); }

    // The notice line as the window shows it; the operator's eye leaves it.
    QString NoticeText()
    {
        d.RefreshDisplays();
        return Control<QLabel>("noticeLine")->text();
    }
    void ClearNotice() { Control<QLabel>("noticeLine")->clear(); }

    // One read as the port delivers it.
    void RxBytes(const QByteArray &bytes) { d.Terminal().Receive(bytes); }

    // The terminal behind the window.
    CTerminalSession &Session() { return d.Terminal().Session(); }
    CTestCounters &Counters() { return Session().Counters(); }
    const CTestScheduler &Scheduler() { return Session().Scheduler(); }
    CSerialPort &Port() { return d.Terminal().SerialPort(); }
    bool PortOpen() { return Session().IsPortOpen(); }
    // A lost port's device is awaited.
    bool AwaitingPort() { return d.Terminal().State() == CTerminal::PortState::Awaiting; }
    // The port and rate the last open used.
    int PortNumber() const { return int(d.Terminal().Port().number); }
    int Baud() const { return int(d.Terminal().Port().baud); }
    bool TimerRunning(int id) const { return d.Terminal().Timers().IsTimerRunning(id); }
    int TimerInterval(int id) const { return d.Terminal().Timers().Interval(id); }
    // A tick of a test timer, as if its period had passed.
    void Timer(int id) { Session().OnTimer(id); }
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
    QString WriteTestReport(const QString &path) { return d.Menu().WriteTestReport(path); }

    CTerminalTestDlg &d;
};
