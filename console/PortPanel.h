#pragma once
// The port panel ("端口设置"): which port and rate to open, the OPEN/CLOSE
// button, the device behind each COM entry, and what the notice line says
// while a lost port is awaited. It follows the terminal's port state: the
// lists are enabled and the button reads OPEN only while the port is
// closed.

#include "ServerCall.h"
#include "Terminal.h"

#include <QObject>

class QComboBox;
class QPushButton;

class CPortPanel : public QObject {
    Q_OBJECT

public:
    CPortPanel(CTerminal &terminal, QComboBox *ports, QComboBox *bauds, QPushButton *openClose);

    // COM1 to COM20 and the rates, COM1 at 115200 chosen, the port closed.
    void Fill();
    // The port and rate chosen in the lists.
    TerminalPort ChosenPort() const;
    // OPEN opens, CLOSE closes, and CLOSE while a lost port is awaited
    // stops the wait. A network port's server is called first, in the
    // background: the panel reads CLOSE meanwhile, and CLOSE stops the call
    // at once.
    void OnOpenClose();
    bool IsConnecting() const { return m_call.IsCalling(); }
    // "网络串口…": the box that binds the chosen COM entry (or another) to a
    // network port; its next OPEN connects there.
    void ChooseNetworkPort();
    // Binds COM<portnr> to `address` (empty: its device again), remembered
    // between runs, and says so on the notice line.
    void BindNetworkPort(unsigned portnr, const QString &address);

private:
    void ShowPortState(CTerminal::PortState state);
    void OpenChosenPort(const TerminalPort &port);
    void OnServerAnswered();
    void OnServerFailed(const QString &reason);
    void OnPortLost(bool awaited);
    void OnPortReturned(qint64 awayMs);
    void ShowDevices();
    QString PortName() const;

    CTerminal &m_terminal;
    QComboBox *m_pPorts;
    QComboBox *m_pBauds;
    QPushButton *m_pOpenClose;
    CServerCall m_call;
    TerminalPort m_calledPort;   // while its server is called
};
