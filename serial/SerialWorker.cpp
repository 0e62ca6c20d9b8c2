#include "SerialWorker.h"

#include "SerialTrace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <sys/ioctl.h>
#include <termios.h>

namespace {


std::optional<QSerialPort::Parity> ParityFromLetter(char parity)
{
    switch (parity) {
    case 'N': case 'n': return QSerialPort::NoParity;
    case 'E': case 'e': return QSerialPort::EvenParity;
    case 'O': case 'o': return QSerialPort::OddParity;
    case 'M': case 'm': return QSerialPort::MarkParity;
    case 'S': case 's': return QSerialPort::SpaceParity;
    default: return std::nullopt;
    }
}

std::optional<QSerialPort::DataBits> DataBitsFromCount(unsigned dataBits)
{
    if (dataBits < 5 || dataBits > 8)
        return std::nullopt;
    return QSerialPort::DataBits(dataBits);
}

std::optional<QSerialPort::StopBits> StopBitsFromCount(unsigned stopBits)
{
    if (stopBits == 1)
        return QSerialPort::OneStop;
    if (stopBits == 2)
        return QSerialPort::TwoStop;
    return std::nullopt;
}

// A hung-up line (adapter pulled, far end of a pseudo-terminal closed) reads
// end-of-file, and Qt then names whatever errno was left over from an earlier
// call. The line itself still answers any request with the true reason.
QString LossReason(int descriptor, const QString &reportedText)
{
    termios settings{};
    if (::tcgetattr(descriptor, &settings) == -1)
        return qt_error_string(errno);
    return reportedText;
}

} // namespace

CSerialWorker::CSerialWorker(QObject *pPortOwner, unsigned portnr, unsigned session,
                             RxBacklogLimit rxBacklog)
    : CLineWorker(pPortOwner, portnr, session, std::move(rxBacklog)), m_gatherTimer(this)
{
    m_gatherTimer.setSingleShot(true);
    m_gatherTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_gatherTimer, &QTimer::timeout, this, &CSerialWorker::ResumeReading);
}

CSerialWorker::~CSerialWorker() = default;

bool CSerialWorker::OpenPort(const SerialLineSettings &settings, SerialOpenFailure *failure)
{
    m_pPort = std::make_unique<QSerialPort>();
    m_pPort->setPortName(settings.deviceName);
    if (!m_pPort->open(QIODevice::ReadWrite)) {
        const QString reason = m_pPort->errorString();
        qCDebug(lcSerialTrace, "Cannot open %s: %s", qUtf8Printable(settings.deviceName),
                qUtf8Printable(reason));
        *failure = SerialOpenFailure{ClassifyOpenError(m_pPort->error(), reason), settings.deviceName, reason};
        m_pPort.reset();
        return false;
    }
    ForgetReportedErrors();
    m_bPortOpen = true;
    Configure(settings);
    // Bytes that sat in the driver before we opened the port answer nothing
    // we asked.
    m_pPort->clear(QSerialPort::AllDirections);
    m_pPort->clearError();
    connect(m_pPort.get(), &QSerialPort::readyRead, this, &CSerialWorker::OnReadyRead);
    connect(m_pPort.get(), &QSerialPort::errorOccurred, this, &CSerialWorker::OnErrorOccurred);
    return true;
}

// The first step that fails is reported and the rest skipped: the port stays
// open with what was set so far, and the operator sees one box naming it.
bool CSerialWorker::Configure(const SerialLineSettings &settings)
{
    const auto parity = ParityFromLetter(settings.parity);
    const auto dataBits = DataBitsFromCount(settings.dataBits);
    const auto stopBits = StopBitsFromCount(settings.stopBits);
    if (settings.baud == 0 || settings.baud > INT32_MAX || !parity || !dataBits || !stopBits) {
        ReportError(QStringLiteral("BuildCommDCB()"), qt_error_string(EINVAL));
        return false;
    }
    QSerialPort &port = *m_pPort;
    const bool applied = port.setBaudRate(qint32(settings.baud)) && port.setDataBits(*dataBits)
        && port.setParity(*parity) && port.setStopBits(*stopBits)
        && port.setFlowControl(QSerialPort::NoFlowControl);
    if (!applied) {
        ReportError(QStringLiteral("SetCommState()"), port.errorString());
        return false;
    }
    HoldRequestToSend();
    return true;
}

// A pseudo-terminal has no modem lines and refuses RTS with ENOTTY. The line
// works without it, so that refusal is no failure worth a box.
void CSerialWorker::HoldRequestToSend()
{
    if (m_pPort->setRequestToSend(true))
        return;
    const QString reason = m_pPort->errorString();
    m_pPort->clearError();
    if (reason == qt_error_string(ENOTTY)) {
        qCDebug(lcSerialTrace, "RTS not held on %s: %s", qUtf8Printable(m_pPort->portName()),
                qUtf8Printable(reason));
        return;
    }
    ReportError(QStringLiteral("SetCommState()"), reason);
}

void CSerialWorker::StartDelivery()
{
    m_bDelivering = true;
    DeliverInput();
}

void CSerialWorker::SetDeliverySuspended(bool suspended)
{
    m_bSuspended = suspended;
    DeliverInput();
}

// At the line's top rate the device has a few bytes every millisecond or
// two, and each delivery wakes the window. After a delivery the worker stops
// reading for a few milliseconds; the device keeps what arrives meanwhile,
// and the next read takes it all. A quiet line's first bytes go at once.
void CSerialWorker::OnReadyRead()
{
    const qint64 delivered = DeliverInput();
    m_nFullReads = delivered >= kStreamReadBytes ? m_nFullReads + 1 : 0;
    const bool busy = delivered >= kBusyReadBytes || m_nFullReads >= kStreamReads;
    if (QSocketNotifier *notifier = ReadNotifierOf(*m_pPort)) {
        notifier->setEnabled(false);
        m_gatherTimer.start(busy ? kBusyGatherMs : kGatherMs);
    }
}

// Bytes waiting in the device wake the notifier at once. An owner that
// lags is looked at again after another pause.
void CSerialWorker::ResumeReading()
{
    if (!m_pPort)
        return;
    if (IsOwnerBehind()) {
        m_gatherTimer.start(kGatherMs);
        return;
    }
    if (QSocketNotifier *notifier = ReadNotifierOf(*m_pPort))
        notifier->setEnabled(true);
}

// Everything that has arrived goes to the owner in one event: one event per
// byte would cost a fifth of a core at 921600 baud.
qint64 CSerialWorker::DeliverInput()
{
    if (!m_pPort || !m_bDelivering || m_bSuspended || m_bStopRequested)
        return 0;
    QByteArray bytes = m_pPort->readAll();
    const qint64 size = bytes.size();
    if (size == 0)
        return 0;
    PostReceived(std::move(bytes));
    return size;
}

void CSerialWorker::Write(quint64 id, const QByteArray &bytes)
{
    const qint64 written = m_pPort ? m_pPort->write(bytes) : -1;
    if (written == bytes.size()) {
        NoteWriteTaken(id, written);
        return;
    }
    NoteWriteRefused(id, bytes.size());
    if (!m_pPort)
        return;   // the device went away after the write was queued; the owner has been told
    qCDebug(lcSerialTrace, "WARNING: WriteFile() error.. Bytes Sent: %d; Message Length: %d\n", int(written),
            int(bytes.size()));
    if (written < 0)
        ReportError(QStringLiteral("WriteFile()"), m_pPort->errorString());
}

// Bytes the driver holds that have not gone down the line yet. A
// pseudo-terminal holds none: its far end has what it was given.
qint64 CSerialWorker::DriverOutputQueued() const
{
    int queued = 0;
    if (!m_pPort || ::ioctl(m_pPort->handle(), TIOCOUTQ, &queued) == -1)
        return 0;
    return queued;
}

// Bytes that the port object still holds, and those of the driver.
qint64 CSerialWorker::BytesNotHandedOn() const
{
    return m_pPort ? m_pPort->bytesToWrite() + DriverOutputQueued() : 0;
}

// The owner counted every accepted write as sent: the line gets a while to
// take what is still queued before the port closes and drops it.
void CSerialWorker::FlushWrites()
{
    if (!m_pPort)
        return;
    const QDeadlineTimer deadline(kFlushMs);
    while (m_pPort->bytesToWrite() > 0 && !deadline.hasExpired()
           && m_pPort->waitForBytesWritten(int(deadline.remainingTime()))) {
    }
    while (m_pPort->bytesToWrite() == 0 && BytesNotHandedOn() > 0 && !deadline.hasExpired())
        QThread::msleep(2);
}

bool CSerialWorker::IsInputEmpty() const
{
    if (!m_pPort)
        return true;
    int queued = 0;
    if (::ioctl(m_pPort->handle(), FIONREAD, &queued) == -1)
        queued = 0;
    return m_pPort->bytesAvailable() == 0 && queued == 0;
}

void CSerialWorker::OnErrorOccurred(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::NoError:
        return;
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
        // Qt raises this again on every wake-up until the port is closed, and
        // raises it from inside the port's own read: close it once, later.
        if (!m_bLossPending) {
            m_bLossPending = true;
            const QString reason = LossReason(m_pPort->handle(), m_pPort->errorString());
            QMetaObject::invokeMethod(
                this, [this, reason] { HandleDeviceLoss(reason); }, Qt::QueuedConnection);
        }
        return;
    case QSerialPort::WriteError:
        ReportError(QStringLiteral("WriteFile()"), m_pPort->errorString());
        return;
    default:
        ReportError(QStringLiteral("WaitCommEvent()"), m_pPort->errorString());
        return;
    }
}

void CSerialWorker::HandleDeviceLoss(const QString &systemText)
{
    if (!m_pPort)
        return;
    DeliverInput();   // what arrived before the loss is still good
    ReportError(QStringLiteral("ReadFile()"), systemText);
    CollectUnsentWrites();
    ClosePort();
    PostPortLost();
}

void CSerialWorker::ClosePort()
{
    m_gatherTimer.stop();   // a timer can only be stopped on its own thread
    if (m_pPort) {
        m_pPort->close();
        m_pPort.reset();
    }
    m_bPortOpen = false;
    m_bLossPending = false;
}

void CSerialWorker::Shutdown()
{
    FlushWrites();
    CollectUnsentWrites();
    // The driver would hold the close until it had sent the rest. Only a
    // driver that holds bytes is flushed: flushing a pseudo-terminal drops
    // what its far end has not read yet, though it was handed over.
    if (DriverOutputQueued() > 0)
        m_pPort->clear(QSerialPort::Output);
    ClosePort();
    QThread::currentThread()->quit();
}
