#include "NetworkWorker.h"

#include "SerialTrace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QStringList>
#include <QTcpSocket>
#include <QThread>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

using Telnet::ComPortCommand;

namespace {

// What the socket may hold while the owner lags; past it TCP tells the
// server to wait, as a full driver buffer holds a device.
constexpr qint64 kReadBufferBytes = 256 * 1024;
// A peer gone without a word (cable, power) is found by TCP's keepalive
// within some 25 s of silence, and unanswered writes give up after 30 s.
constexpr int kKeepIdleS = 10;
constexpr int kKeepIntervalS = 5;
constexpr int kKeepCount = 3;
constexpr unsigned kUnackedTimeoutMs = 30000;

unsigned char ParityCode(char parity)
{
    switch (parity) {
    case 'O': case 'o': return 2;
    case 'E': case 'e': return 3;
    case 'M': case 'm': return 4;
    case 'S': case 's': return 5;
    default: return Telnet::kParityNone;
    }
}

QByteArray BaudValue(std::uint32_t baud)
{
    const char value[4] = {char(baud >> 24), char(baud >> 16), char(baud >> 8), char(baud)};
    return QByteArray(value, 4);
}

std::uint32_t BaudOf(const QByteArray &value)
{
    std::uint32_t baud = 0;
    for (int i = 0; i < 4 && i < value.size(); ++i)
        baud = (baud << 8) | static_cast<unsigned char>(value[i]);
    return baud;
}

QString ValueText(ComPortCommand command, const QByteArray &value)
{
    if (command == ComPortCommand::SetBaudRate)
        return QString::number(BaudOf(value));
    return value.isEmpty() ? QStringLiteral("-") : QString::number(static_cast<unsigned char>(value[0]));
}

} // namespace

CNetworkWorker::CNetworkWorker(QObject *pPortOwner, unsigned portnr, unsigned session, RxBacklogLimit rxBacklog)
    : CLineWorker(pPortOwner, portnr, session, std::move(rxBacklog)), m_confirmTimer(this), m_gatherTimer(this)
{
    m_gatherTimer.setSingleShot(true);
    m_gatherTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_gatherTimer, &QTimer::timeout, this, &CNetworkWorker::ResumeReading);
    m_confirmTimer.setSingleShot(true);
    connect(&m_confirmTimer, &QTimer::timeout, this, &CNetworkWorker::OnConfirmTimeout);
}

CNetworkWorker::~CNetworkWorker() = default;

bool CNetworkWorker::OpenPort(const SerialLineSettings &settings, SerialOpenFailure *failure)
{
    QString why;
    m_address = ParseNetPortAddress(settings.deviceName, &why);
    if (!m_address) {
        *failure = SerialOpenFailure{SerialOpenFailure::Other, settings.deviceName, why};
        return false;
    }
    m_settings = settings;
    m_pSocket = std::make_unique<QTcpSocket>();
    m_pSocket->setReadBufferSize(kReadBufferBytes);
    m_pSocket->connectToHost(m_address->host, m_address->port);
    if (!m_pSocket->waitForConnected(kConnectMs)) {
        const QString reason = m_pSocket->error() == QAbstractSocket::SocketTimeoutError
            ? QCoreApplication::translate("NetworkWorker", "服务器%1秒内未接受连接").arg(kConnectMs / 1000)
            : m_pSocket->errorString();
        qCDebug(lcSerialTrace, "Cannot connect to %s: %s", qUtf8Printable(Name()), qUtf8Printable(reason));
        *failure = SerialOpenFailure{SerialOpenFailure::Other, Name(), reason};
        m_pSocket->abort();
        m_pSocket.reset();
        return false;
    }
    ForgetReportedErrors();
    m_bPortOpen = true;
    KeepConnectionWatched();
    connect(m_pSocket.get(), &QTcpSocket::readyRead, this, &CNetworkWorker::OnReadyRead);
    connect(m_pSocket.get(), &QTcpSocket::errorOccurred, this, &CNetworkWorker::OnSocketError);
    connect(m_pSocket.get(), &QTcpSocket::disconnected, this, [this] {
        OnSocketError(QAbstractSocket::RemoteHostClosedError);
    });
    if (m_address->kind == NetPortAddress::Rfc2217) {
        m_pTelnet = std::make_unique<CTelnetClient>();
        const QByteArray greeting = m_pTelnet->Greeting();
        NoteLineBytes(m_pSocket->write(greeting));
        m_confirmTimer.start(kConfirmMs);
    }
    return true;
}

// Frames are small and each one is waited for: no Nagle delay. The
// keepalive finds a server that vanished while the line was quiet.
void CNetworkWorker::KeepConnectionWatched()
{
    m_pSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_pSocket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const int fd = int(m_pSocket->socketDescriptor());
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdleS, sizeof kKeepIdleS);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepIntervalS, sizeof kKeepIntervalS);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepCount, sizeof kKeepCount);
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &kUnackedTimeoutMs, sizeof kUnackedTimeoutMs);
}

void CNetworkWorker::StartDelivery()
{
    m_bDelivering = true;
    Pump();
    DeliverInput();
}

void CNetworkWorker::SetDeliverySuspended(bool suspended)
{
    m_bSuspended = suspended;
    DeliverInput();
}

void CNetworkWorker::Pump()
{
    if (!m_pSocket)
        return;
    const QByteArray wire = m_pSocket->readAll();
    if (wire.isEmpty())
        return;
    if (!m_pTelnet) {
        m_pending += wire;
        return;
    }
    m_pending += m_pTelnet->Receive(wire);
    const QByteArray answer = m_pTelnet->TakeAnswer();
    if (!answer.isEmpty())
        NoteLineBytes(m_pSocket->write(answer));
    OnTelnetReplies();
}

// As the serial worker does: after a delivery the worker stops reading
// for a few milliseconds and the kernel keeps what arrives meanwhile (and
// past its buffer, TCP holds the server). A quiet line's first bytes go at
// once; an owner that lags is looked at again after another pause.
void CNetworkWorker::OnReadyRead()
{
    if (m_gatherTimer.isActive())
        return;
    if (IsOwnerBehind()) {
        PauseReading(kGatherMs);
        return;
    }
    Pump();
    const qint64 delivered = DeliverInput();
    if (delivered == 0)
        return;   // Telnet alone, or nobody to deliver to yet
    m_nFullReads = delivered >= kStreamReadBytes ? m_nFullReads + 1 : 0;
    const bool busy = delivered >= kBusyReadBytes || m_nFullReads >= kStreamReads;
    PauseReading(busy ? kBusyGatherMs : kGatherMs);
}

void CNetworkWorker::PauseReading(int ms)
{
    if (QSocketNotifier *notifier = ReadNotifierOf(*m_pSocket))
        notifier->setEnabled(false);
    m_gatherTimer.start(ms);
}

void CNetworkWorker::ResumeReading()
{
    if (!m_pSocket)
        return;
    if (IsOwnerBehind()) {
        m_gatherTimer.start(kGatherMs);
        return;
    }
    // The socket reads the kernel when its notifier fires: what came
    // during the pause arrives as the next readyRead. Only bytes the socket
    // took already (or held back for a lagging owner) go now.
    if (QSocketNotifier *notifier = ReadNotifierOf(*m_pSocket))
        notifier->setEnabled(true);
    if (m_pSocket->bytesAvailable() > 0 || !m_pending.isEmpty())
        OnReadyRead();
}

qint64 CNetworkWorker::DeliverInput()
{
    if (!m_bDelivering || m_bSuspended || m_bStopRequested || m_pending.isEmpty())
        return 0;
    const qint64 size = m_pending.size();
    PostReceived(std::exchange(m_pending, QByteArray()));
    return size;
}

void CNetworkWorker::Write(quint64 id, const QByteArray &bytes)
{
    const QByteArray wire = m_pTelnet ? CTelnetClient::EscapeData(bytes) : bytes;
    const qint64 written = m_pSocket ? m_pSocket->write(wire) : -1;
    if (written == wire.size()) {
        NoteWriteTaken(id, written);
        return;
    }
    NoteWriteRefused(id, bytes.size());
    if (!m_pSocket)
        return;   // the connection went away after the write was queued; the owner has been told
    ReportError(QStringLiteral("WriteFile()"), m_pSocket->errorString());
}

void CNetworkWorker::OnTelnetReplies()
{
    if (m_pTelnet->ComPortAccepted() && !m_bSettingsSent)
        SendLineSettings();
    for (const ComPortReply &reply : m_pTelnet->TakeReplies())
        OnReply(reply);
}

// The line the console always uses, then an empty buffer at the server: its
// bytes from before this connection answer nothing we asked.
void CNetworkWorker::SendLineSettings()
{
    m_bSettingsSent = true;
    Ask(ComPortCommand::SetBaudRate, BaudValue(m_settings.baud), QStringLiteral("SET-BAUDRATE"));
    Ask(ComPortCommand::SetDataSize, QByteArray(1, char(m_settings.dataBits)), QStringLiteral("SET-DATASIZE"));
    Ask(ComPortCommand::SetParity, QByteArray(1, char(ParityCode(m_settings.parity))), QStringLiteral("SET-PARITY"));
    Ask(ComPortCommand::SetStopSize, QByteArray(1, char(m_settings.stopBits)), QStringLiteral("SET-STOPSIZE"));
    Ask(ComPortCommand::SetControl, QByteArray(1, char(Telnet::kControlNoFlowControl)), QStringLiteral("SET-CONTROL"));
    Ask(ComPortCommand::SetControl, QByteArray(1, char(Telnet::kControlRtsOn)), QStringLiteral("SET-CONTROL RTS"));
    // Servers answer the mask with a line state rather than its echo: it
    // is asked for, not awaited.
    NoteLineBytes(m_pSocket->write(CTelnetClient::ByteRequest(ComPortCommand::SetLineStateMask, Telnet::kLineErrors)));
    Ask(ComPortCommand::PurgeData, QByteArray(1, char(Telnet::kPurgeBoth)), QStringLiteral("PURGE-DATA"));
    m_confirmTimer.start(kConfirmMs);
}

void CNetworkWorker::Ask(ComPortCommand command, const QByteArray &value, const QString &name)
{
    NoteLineBytes(m_pSocket->write(CTelnetClient::ComPortRequest(command, value)));
    m_awaited.append(AwaitedSetting{command, value, name});
}

// A server may answer with more bytes than asked: the value is read from
// its start. One that sets another value than asked says so on the notice
// line (a server that cannot do the rate, say).
void CNetworkWorker::OnReply(const ComPortReply &reply)
{
    if (reply.command == ComPortCommand::NotifyLineState) {
        if (!reply.value.isEmpty())
            OnLineState(static_cast<unsigned char>(reply.value[0]));
        return;
    }
    if (reply.command == ComPortCommand::NotifyModemState) {
        qCDebug(lcSerialTrace, "%s modem state 0x%02x", qUtf8Printable(Name()),
               reply.value.isEmpty() ? 0 : static_cast<unsigned char>(reply.value[0]));
        return;
    }
    for (qsizetype i = 0; i < m_awaited.size(); ++i) {
        const AwaitedSetting &asked = m_awaited[i];
        if (asked.command != reply.command)
            continue;
        // SET-CONTROL is asked twice; each answer confirms the one it names.
        const QByteArray given = reply.value.left(asked.value.size());
        if (asked.command == ComPortCommand::SetControl && given != asked.value)
            continue;
        if (given != asked.value && asked.command != ComPortCommand::PurgeData)
            PostNotice(QCoreApplication::translate("NetworkWorker", "%1：服务器将 %2 设为 %3（所请求为 %4）")
                           .arg(Name(), asked.name, ValueText(asked.command, given),
                                ValueText(asked.command, asked.value)));
        m_awaited.removeAt(i);
        break;
    }
    if (m_awaited.isEmpty() && m_bSettingsSent)
        m_confirmTimer.stop();
}

void CNetworkWorker::OnConfirmTimeout()
{
    if (!m_pTelnet || !m_pSocket)
        return;
    if (!m_pTelnet->ComPortAccepted()) {
        PostNotice(m_pTelnet->HasNegotiated()
                       ? QCoreApplication::translate("NetworkWorker", "%1：服务器未接受 COM-PORT-OPTION，波特率等线路参数未能设置，按服务器现有设置继续")
                             .arg(Name())
                       : QCoreApplication::translate("NetworkWorker", "%1：服务器未应答 Telnet 选项协商，波特率等线路参数未能设置，按服务器现有设置继续")
                             .arg(Name()));
        return;
    }
    if (m_awaited.isEmpty())
        return;
    QStringList names;
    for (const AwaitedSetting &asked : m_awaited) {
        if (!names.contains(asked.name))
            names << asked.name;
    }
    m_awaited.clear();
    PostNotice(QCoreApplication::translate("NetworkWorker", "%1：服务器%2秒内未确认 %3，按现有设置继续")
                   .arg(Name())
                   .arg(kConfirmMs / 1000)
                   .arg(names.join(QStringLiteral("、"))));
}

// A damaged or lost byte at the server's serial port is worth saying once
// for each kind; the frames' checksums catch what it did to them.
void CNetworkWorker::OnLineState(unsigned char state)
{
    const unsigned char fresh = state & Telnet::kLineErrors & ~m_cLineErrorsShown;
    if (fresh == 0)
        return;
    m_cLineErrorsShown |= fresh;
    QStringList kinds;
    if (fresh & Telnet::kLineOverrun)
        kinds << QCoreApplication::translate("NetworkWorker", "溢出");
    if (fresh & Telnet::kLineParity)
        kinds << QCoreApplication::translate("NetworkWorker", "校验错");
    if (fresh & Telnet::kLineFraming)
        kinds << QCoreApplication::translate("NetworkWorker", "帧错误");
    if (fresh & Telnet::kLineBreak)
        kinds << QCoreApplication::translate("NetworkWorker", "中断信号");
    PostNotice(QCoreApplication::translate("NetworkWorker", "%1：服务器串口报告%2").arg(Name(), kinds.join(QStringLiteral("、"))));
}

void CNetworkWorker::OnSocketError(QAbstractSocket::SocketError error)
{
    if (!m_pSocket || m_bLossPending)
        return;
    // Qt raises these from inside its own read: the socket is closed later.
    m_bLossPending = true;
    const QString reason = error == QAbstractSocket::RemoteHostClosedError
        ? QCoreApplication::translate("NetworkWorker", "服务器关闭了连接")
        : m_pSocket->errorString();
    QMetaObject::invokeMethod(this, [this, reason] { HandleConnectionLoss(reason); }, Qt::QueuedConnection);
}

void CNetworkWorker::HandleConnectionLoss(const QString &reason)
{
    if (!m_pSocket)
        return;
    Pump();
    DeliverInput();   // what arrived before the loss is still good
    ReportError(QStringLiteral("ReadFile()"), QStringLiteral("%1: %2").arg(Name(), reason));
    CollectUnsentWrites();
    ClosePort();
    PostPortLost();
}

qint64 CNetworkWorker::KernelOutputQueued() const
{
    int queued = 0;
    if (!m_pSocket || m_pSocket->state() != QAbstractSocket::ConnectedState
        || ::ioctl(int(m_pSocket->socketDescriptor()), TIOCOUTQ, &queued) == -1)
        return 0;
    return queued;
}

qint64 CNetworkWorker::BytesNotHandedOn() const
{
    return m_pSocket ? m_pSocket->bytesToWrite() + KernelOutputQueued() : 0;
}

bool CNetworkWorker::IsInputEmpty() const
{
    if (!m_pSocket)
        return true;
    int queued = 0;
    if (::ioctl(int(m_pSocket->socketDescriptor()), FIONREAD, &queued) == -1)
        queued = 0;
    return m_pending.isEmpty() && m_pSocket->bytesAvailable() == 0 && queued == 0;
}

// The server has a byte once TCP has it acknowledged: the close waits for
// that a while, as the serial worker waits for its driver.
void CNetworkWorker::FlushWrites()
{
    if (!m_pSocket)
        return;
    const QDeadlineTimer deadline(kFlushMs);
    while (m_pSocket->bytesToWrite() > 0 && !deadline.hasExpired()
           && m_pSocket->waitForBytesWritten(int(deadline.remainingTime()))) {
    }
    while (m_pSocket->bytesToWrite() == 0 && KernelOutputQueued() > 0 && !deadline.hasExpired())
        QThread::msleep(2);
}

void CNetworkWorker::ClosePort()
{
    m_gatherTimer.stop();
    m_confirmTimer.stop();
    if (m_pSocket) {
        m_pSocket->disconnect(this);
        m_pSocket->abort();
        m_pSocket.reset();
    }
    m_bPortOpen = false;
    m_bLossPending = false;
}

void CNetworkWorker::Shutdown()
{
    FlushWrites();
    CollectUnsentWrites();
    ClosePort();
    QThread::currentThread()->quit();
}
