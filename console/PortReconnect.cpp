// A port whose device goes away is awaited and reopened when it comes back
// (the terminal does that); the panel keeps reading CLOSE meanwhile, since
// the port is still the operator's, and the notice line says what happens.

#include "TerminalTestDlg.h"

#include "ConsoleSettings.h"

#include <QTime>

namespace {

const char kAutoReconnectKey[] = "port/autoReconnect";

} // namespace

void CTerminalTestDlg::ReadAutoReconnect()
{
    m_terminal.SetAwaitLostPort(ConsoleSettings().value(QString::fromLatin1(kAutoReconnectKey), true).toBool());
}

void CTerminalTestDlg::SetAutoReconnect(bool on)
{
    ConsoleSettings().setValue(QString::fromLatin1(kAutoReconnectKey), on);
    m_terminal.SetAwaitLostPort(on);
}

QString CTerminalTestDlg::PortName() const
{
    return m_terminal.Port().Name();
}

void CTerminalTestDlg::ConnectPortEvents()
{
    connect(&m_terminal, &CTerminal::portStateChanged, this, [this](CTerminal::PortState state) {
        EnablePortControls(state == CTerminal::PortState::Closed);
    });
    connect(&m_terminal, &CTerminal::portLost, this, &CTerminalTestDlg::OnPortLost);
    connect(&m_terminal, &CTerminal::portReturned, this, [this](qint64 awayMs) {
        m_session.ShowNotice(tr("%1已于%2秒后重新连接").arg(PortName()).arg((awayMs + 500) / 1000));
        UpdatePortToolTips();
    });
    connect(&m_terminal, &CTerminal::portAwaitStopped, this, [this] {
        m_session.ShowNotice(tr("已停止等待%1重新连接").arg(PortName()));
    });
}

void CTerminalTestDlg::OnPortLost(bool awaited)
{
    if (awaited)
        m_session.ShowNotice(tr("%1于%2断开，等待其重新连接…")
                                 .arg(PortName(), QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    UpdatePortToolTips();
}
