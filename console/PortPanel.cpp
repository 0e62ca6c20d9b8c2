// The port panel: the lists, the OPEN/CLOSE button, and the port's comings
// and goings as the terminal reports them. A port whose device goes away is
// awaited and reopened when it comes back (the terminal does that); the
// panel keeps reading CLOSE meanwhile, since the port is still the
// operator's, and the notice line says what happens.

#include "PortPanel.h"

#include "MessageBoxes.h"
#include "NetPortBindings.h"
#include "NetPortDlg.h"
#include "OpenFailure.h"
#include "PortNames.h"
#include "SelectionLists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QPushButton>
#include <QTime>
#include <functional>

namespace {

constexpr int kPortCount = 20;

QList<ListEntry> PortEntries()
{
    QList<ListEntry> entries;
    for (int n = 1; n <= kPortCount; ++n)
        entries.append({QStringLiteral("COM%1").arg(n), n});
    return entries;
}

// The device list is read when the operator looks: when the list drops
// down or a tool tip is asked for.
class CDeviceLookWatcher : public QObject {
public:
    CDeviceLookWatcher(QObject *parent, std::function<void()> look) : QObject(parent), m_look(std::move(look)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::ToolTip)
            m_look();
        return false;
    }

private:
    std::function<void()> m_look;
};

} // namespace

CPortPanel::CPortPanel(CTerminal &terminal, QComboBox *ports, QComboBox *bauds, QPushButton *openClose)
    : QObject(openClose), m_terminal(terminal), m_pPorts(ports), m_pBauds(bauds), m_pOpenClose(openClose)
{
    auto *watcher = new CDeviceLookWatcher(this, [this] { ShowDevices(); });
    m_pPorts->installEventFilter(watcher);
    m_pPorts->view()->window()->installEventFilter(watcher);

    connect(m_pOpenClose, &QPushButton::clicked, this, &CPortPanel::OnOpenClose);
    connect(&m_call, &CServerCall::answered, this, &CPortPanel::OnServerAnswered);
    connect(&m_call, &CServerCall::failed, this, &CPortPanel::OnServerFailed);
    connect(&m_terminal, &CTerminal::portStateChanged, this, &CPortPanel::ShowPortState);
    connect(&m_terminal, &CTerminal::portLost, this, &CPortPanel::OnPortLost);
    connect(&m_terminal, &CTerminal::portReturned, this, &CPortPanel::OnPortReturned);
    connect(&m_terminal, &CTerminal::portAwaitStopped, this, [this] {
        m_terminal.Session().ShowNotice(tr("已停止等待%1重新连接").arg(PortName()));
    });
}

void CPortPanel::Fill()
{
    FillSelectionList(m_pPorts, PortEntries(), 1, 0);
    FillSelectionList(m_pBauds,
                      NumberEntries({110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200,
                                     230400, 460800, 921600}),
                      115200, 0);
    ShowDevices();
    ShowPortState(m_terminal.State());
}

TerminalPort CPortPanel::ChosenPort() const
{
    TerminalPort port;
    port.number = ChosenValue(m_pPorts).toUInt();
    port.baud = ChosenValue(m_pBauds).toUInt();
    port.device = BoundNetPortAddress(port.number);
    return port;
}

// A port that cannot be opened is named in a box, once the terminal has
// given up on it.
void CPortPanel::OnOpenClose()
{
    if (m_call.IsCalling()) {
        m_call.Cancel();
        m_terminal.Session().ShowNotice(tr("已停止连接%1").arg(m_calledPort.device));
        ShowPortState(m_terminal.State());
        return;
    }
    if (m_terminal.State() != CTerminal::PortState::Closed) {
        m_terminal.Close();
        ShowDevices();
        return;
    }
    const TerminalPort port = ChosenPort();
    if (!port.IsNetwork()) {
        OpenChosenPort(port);
        return;
    }
    // A server that does not answer would hold the window for the whole
    // wait: it is called in the background, and the port opens once it
    // answers.
    m_calledPort = port;
    m_terminal.Session().ShowNotice(tr("正在连接%1…").arg(port.device));
    ShowPortState(CTerminal::PortState::Awaiting);
    m_call.Start(port.device);
}

void CPortPanel::OpenChosenPort(const TerminalPort &port)
{
    QString failure;
    if (!m_terminal.Open(port, &failure))
        OpenMessageBox(m_pOpenClose->window(), failure);
    ShowPortState(m_terminal.State());
    ShowDevices();
}

void CPortPanel::OnServerAnswered()
{
    OpenChosenPort(m_calledPort);
}

void CPortPanel::OnServerFailed(const QString &reason)
{
    ShowPortState(m_terminal.State());
    m_terminal.Session().ShowNotice(tr("未能连接%1：%2").arg(m_calledPort.device, reason));
    OpenMessageBox(m_pOpenClose->window(),
                   PortUnavailableText(m_calledPort.number,
                                       SerialOpenFailure{SerialOpenFailure::Other, m_calledPort.device, reason}));
}

void CPortPanel::ShowPortState(CTerminal::PortState state)
{
    const bool closed = state == CTerminal::PortState::Closed;
    m_pPorts->setEnabled(closed);
    m_pBauds->setEnabled(closed);
    m_pOpenClose->setText(closed ? tr("OPEN") : tr("CLOSE"));
}

void CPortPanel::OnPortLost(bool awaited)
{
    if (awaited)
        m_terminal.Session().ShowNotice(tr("%1于%2断开，等待其重新连接…")
                                            .arg(PortName(), QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    ShowDevices();
}

void CPortPanel::OnPortReturned(qint64 awayMs)
{
    m_terminal.Session().ShowNotice(tr("%1已于%2秒后重新连接").arg(PortName()).arg((awayMs + 500) / 1000));
    ShowDevices();
}

void CPortPanel::ChooseNetworkPort()
{
    CNetPortDlg box(ChosenValue(m_pPorts).toUInt(), kPortCount, m_pPorts->window());
    if (box.exec() == QDialog::Accepted)
        BindNetworkPort(box.PortNumber(), box.Address());
}

void CPortPanel::BindNetworkPort(unsigned portnr, const QString &address)
{
    if (address == BoundNetPortAddress(portnr))
        return;
    BindNetPortAddress(portnr, address);
    m_terminal.Session().ShowNotice(address.isEmpty()
                                        ? tr("COM%1 不再经网络端口，重新打开本机串口").arg(portnr)
                                        : tr("COM%1 绑定到网络端口 %2").arg(portnr).arg(address));
    ShowDevices();
}

// Each COM entry names the device it opens on this machine, or the network
// port it stands for.
void CPortPanel::ShowDevices()
{
    const QString linkFolder = PortLinkFolder();
    const QStringList devices = PresentSerialDevices();
    for (int index = 0; index < m_pPorts->count(); ++index) {
        const unsigned portnr = m_pPorts->itemData(index).toUInt();
        const QString address = BoundNetPortAddress(portnr);
        if (!address.isEmpty()) {
            m_pPorts->setItemData(index, tr("网络端口 %1").arg(address), Qt::ToolTipRole);
            continue;
        }
        const QString device = DeviceForPort(portnr, linkFolder, devices);
        m_pPorts->setItemData(index, device.isEmpty() ? tr("no device") : device, Qt::ToolTipRole);
    }
    m_pPorts->setToolTip(m_pPorts->itemData(m_pPorts->currentIndex(), Qt::ToolTipRole).toString());
}

QString CPortPanel::PortName() const
{
    return m_terminal.Port().Name();
}
