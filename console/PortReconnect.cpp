// A port whose device goes away is awaited and reopened when it comes back:
// the panel keeps reading CLOSE (the port is still the operator's), the
// senders find the port closed meanwhile, and a running test goes on where
// it was.

#include "TerminalTestDlg.h"

#include "ConsoleSettings.h"

#include <QTime>

namespace {

const char kAutoReconnectKey[] = "port/autoReconnect";

} // namespace

void CTerminalTestDlg::ReadAutoReconnect()
{
    m_bAutoReconnect = ConsoleSettings().value(QString::fromLatin1(kAutoReconnectKey), true).toBool();
    connect(&m_portReturn, &CPortReturnWatch::returned, this, &CTerminalTestDlg::OnPortReturned);
}

// Turned off while a port is awaited, the wait ends as a loss did before:
// the panel closes.
void CTerminalTestDlg::SetAutoReconnect(bool on)
{
    m_bAutoReconnect = on;
    ConsoleSettings().setValue(QString::fromLatin1(kAutoReconnectKey), on);
    if (!on && m_portReturn.IsAwaiting())
        OnOpenClose();
}

QString CTerminalTestDlg::PortName() const
{
    return QStringLiteral("COM%1").arg(m_nPort);
}

void CTerminalTestDlg::AwaitPortReturn()
{
    m_session.PauseTest();
    m_portReturn.Await();
    EnablePortControls(false);
    m_session.ShowNotice(QStringLiteral("%1于%2断开，等待其重新连接…")
                             .arg(PortName(), QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
}

// An open that fails (the device is still settling) leaves the watch on;
// the next change or look tries again.
void CTerminalTestDlg::OnPortReturned(const QString &device)
{
    if (!m_Port.ReopenPort(device))
        return;
    const qint64 awayMs = m_portReturn.AwayMs();
    m_portReturn.Cancel();
    m_session.OnPortReturned();
    m_session.ShowNotice(QStringLiteral("%1已于%2秒后重新连接").arg(PortName()).arg((awayMs + 500) / 1000));
    UpdatePortToolTips();
}

// The operator gives up on the device: the port is closed as if by hand,
// and a running test ticks on with nothing to send until a port is open.
void CTerminalTestDlg::StopAwaitingPort()
{
    m_portReturn.Cancel();
    m_session.ResumeTest();
    m_session.ShowNotice(QStringLiteral("已停止等待%1重新连接").arg(PortName()));
}
