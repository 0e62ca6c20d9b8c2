#include "Terminal.h"

#include "Frame.h"
#include "HexText.h"
#include "NetPortAddress.h"
#include "PortNames.h"

#include <utility>

namespace {

constexpr std::uint32_t kPortEvents = EV_RXCHAR | EV_RXFLAG;
constexpr int kHexSendCapacity = 512;
// Records reach their logs at most this long after the read that completed
// them: one write a tick instead of one a read, which on a flooded line
// was the console's dearest work (a system call and a look-up of the log's
// name each).
constexpr int kRecordDelayMs = 100;

} // namespace

QString TerminalPort::Name() const
{
    return number != 0 ? QStringLiteral("COM%1").arg(number) : device;
}

bool TerminalPort::IsNetwork() const
{
    return IsNetPortAddress(device);
}

// The journal says which port was a network port: its response times hold
// the network's delay as well as the terminal's.
QString CTerminal::NetworkNote() const
{
    return m_port.IsNetwork() ? QStringLiteral("network port %1").arg(m_port.device) : QString();
}

CTerminal::CTerminal(EvidenceClock clock, QObject *parent)
    : QObject(parent),
      m_timers([this](int id) { m_session.OnTimer(id); }),
      m_session(m_timers, [this](const unsigned char *bytes, int length) {
          return m_Port.WriteBytes(bytes, length) ? m_Port.LastWriteId() : std::uint64_t(0);
      }),
      m_evidence(m_session, std::move(clock))
{
    connect(&m_session, &CTerminalSession::changed, this, &CTerminal::changed);
    connect(&m_portReturn, &CPortReturnWatch::returned, this, &CTerminal::OnDeviceBack);
    m_session.HoldRecords();
    m_recordTimer.setSingleShot(true);
    m_recordTimer.setInterval(kRecordDelayMs);
    connect(&m_recordTimer, &QTimer::timeout, this, &CTerminal::WriteRecords);
}

// Records still held reach their files before the session goes.
CTerminal::~CTerminal()
{
    // The owner may be half gone: nothing more is told to it.
    blockSignals(true);
    m_portReturn.Cancel();
    CloseLine();
    m_session.WriteHeldRecords();
    m_evidence.EndJournal();
}

bool CTerminal::Open(const TerminalPort &port, QString *failure)
{
    if (m_eState != PortState::Closed)
        Close();
    const QString refusal = m_openGuard ? m_openGuard(port) : QString();
    if (!refusal.isEmpty()) {
        if (failure)
            *failure = refusal;
        return false;
    }
    m_port = port;
    m_lineNotices.clear();
    const bool network = port.IsNetwork();
    if (port.number != 0 && !network) {
        const QString linkNotice = PortLinkNotice(port.number);
        if (!linkNotice.isEmpty())
            m_session.ShowNotice(linkNotice);
    }
    const bool opened = port.number != 0 && !network
        ? m_Port.InitialisePort(this, port.number, port.baud, 'N', 8, 1, kPortEvents, Frame::kTxBufferSize)
        : m_Port.InitialiseLine(this, port.number, port.device, port.baud, kPortEvents, Frame::kTxBufferSize);
    // A port whose worker cannot start delivers nothing: it is closed again
    // and reported like one that cannot be opened, rather than shown open.
    if (!opened || !m_Port.StartMonitor()) {
        if (opened)
            m_Port.Close();
        const SerialOpenFailure &why = m_Port.LastOpenFailure();
        if (failure)
            *failure = port.number != 0 ? PortUnavailableText(port.number, why)
                                        : QStringLiteral("%1 Unavailable\n%2").arg(port.device, why.reason);
        return false;
    }
    m_session.SetPortOpen(true);
    // Once the device is gone it can no longer say what it was.
    if (network)
        m_portReturn.RememberAddress(port.device);
    else
        m_portReturn.Remember(IdentifyOpenPort(port.number, m_Port.GetLineSettings().deviceName));
    if (network && port.number != 0)
        m_session.ShowNotice(tr("%1 经网络端口 %2").arg(port.Name(), port.device));
    m_evidence.OnPortOpened(NetworkNote());
    SetState(PortState::Open);
    return true;
}

void CTerminal::Close()
{
    switch (m_eState) {
    case PortState::Closed:
        return;
    case PortState::Awaiting:
        m_portReturn.Cancel();
        m_session.ResumeTest();
        SetState(PortState::Closed);
        emit portAwaitStopped();
        return;
    case PortState::Open:
        CloseLine();
        WriteRecords();
        SetState(PortState::Closed);
        return;
    }
}

// Turned off while a port is awaited, the wait ends as a loss without it
// would have: the port is closed.
void CTerminal::SetAwaitLostPort(bool on)
{
    m_bAwaitLostPort = on;
    if (!on && m_eState == PortState::Awaiting)
        Close();
}

QString CTerminal::SendRaw(const QByteArray &gbkText, bool hex)
{
    if (hex) {
        unsigned char bytes[kHexSendCapacity];
        bool outOfRoom = false;
        const int count = HexTextToBytes(gbkText, bytes, kHexSendCapacity, &outOfRoom);
        if (outOfRoom)
            return tr("十六进制数据超过 %1 字节，未发送。").arg(kHexSendCapacity);
        if (count > 0 && !m_Port.WriteBytes(bytes, count))
            return tr("串口未能接收这 %1 字节数据，未发送。").arg(count);
        return {};
    }
    const int length = int(qstrlen(gbkText.constData()));
    if (length > m_Port.WriteBufferSize())
        return tr("发送数据 %1 字节，超过串口发送缓冲区的 %2 字节，未发送。").arg(length).arg(m_Port.WriteBufferSize());
    if (!m_Port.WriteText(gbkText.constData()))
        return tr("串口未能接收这 %1 字节数据，未发送。").arg(length);
    return {};
}

void CTerminal::Receive(const QByteArray &bytes)
{
    HandleReceived(bytes);
}

QString CTerminal::Finish()
{
    WriteRecords();
    m_evidence.CloseWaiting();
    return m_evidence.EndJournal();
}

QList<UnwrittenFile> CTerminal::UnwrittenFiles() const
{
    return m_session.UnwrittenLogs() + m_evidence.Journal().Unwritten();
}

bool CTerminal::event(QEvent *e)
{
    switch (int(e->type())) {
    case WM_COMM_RXBYTE:
        HandleReceived(static_cast<const CCommRxEvent &>(*e).Bytes());
        return true;
    case WM_COMM_ERROR:
        // An error or loss of a port since closed no longer concerns us.
        if (m_Port.IsCurrentEvent(static_cast<const CCommEvent &>(*e)))
            emit commError(static_cast<const CCommErrorEvent &>(*e).Text());
        return true;
    case WM_COMM_NOTICE:
        if (m_Port.IsCurrentEvent(static_cast<const CCommEvent &>(*e)))
            ShowLineNotice(static_cast<const CCommNoticeEvent &>(*e).Text());
        return true;
    case WM_COMM_PORTLOST:
        if (m_Port.IsCurrentEvent(static_cast<const CCommEvent &>(*e)))
            OnPortLost();
        return true;
    default:
        return QObject::event(e);
    }
}

void CTerminal::HandleReceived(const QByteArray &bytes)
{
    m_rxBacklog.append(bytes);
    if (m_bHandlingRead)
        return;
    m_bHandlingRead = true;
    while (!m_rxBacklog.isEmpty()) {
        const QByteArray read = std::exchange(m_rxBacklog, QByteArray());
        emit received(read);
        m_evidence.BeginRead();
        m_session.PushBytes(read);
        m_evidence.EndRead();
    }
    m_bHandlingRead = false;
    if (m_session.HasHeldRecords() && !m_recordTimer.isActive())
        m_recordTimer.start();
}

// A server says the same at every reconnection (a pty behind ser2net never
// confirms RTS): it is told once for each open by the operator, and the
// notice of the return stays on the line.
void CTerminal::ShowLineNotice(const QString &text)
{
    if (m_lineNotices.contains(text))
        return;
    m_lineNotices.insert(text);
    m_session.ShowNotice(text);
}

// The records held since the last tick, and the journal's lines.
void CTerminal::WriteRecords()
{
    m_recordTimer.stop();
    m_session.WriteHeldRecords();
    m_evidence.FlushJournal();
}

void CTerminal::OnPortLost()
{
    if (m_eState != PortState::Open)
        return;
    m_evidence.OnPortLost();
    CloseLine();
    WriteRecords();
    if (!m_bAwaitLostPort) {
        SetState(PortState::Closed);
        emit portLost(false);
        return;
    }
    m_session.PauseTest();
    m_portReturn.Await();
    SetState(PortState::Awaiting);
    emit portLost(true);
}

// An open that fails (the device is still settling) leaves the watch on;
// the next change or look tries again.
void CTerminal::OnDeviceBack(const QString &device)
{
    if (m_eState != PortState::Awaiting || !m_Port.ReopenPort(device))
        return;
    const qint64 awayMs = m_portReturn.AwayMs();
    m_portReturn.Cancel();
    m_session.OnPortReturned();
    m_evidence.OnPortOpened(NetworkNote());
    SetState(PortState::Open);
    emit portReturned(awayMs);
}

// Frames still on their way get a moment to reach the device; requests
// whose frames never did are not counted.
void CTerminal::CloseLine()
{
    if (!m_session.IsPortOpen())
        return;
    const SerialCloseResult closed = m_Port.Close();
    m_session.OnPortClosed({closed.unsentWriteIds.cbegin(), closed.unsentWriteIds.cend()}, closed.unsentBytes);
}

void CTerminal::SetState(PortState state)
{
    if (m_eState == state)
        return;
    m_eState = state;
    emit portStateChanged(state);
    emit changed();
}
