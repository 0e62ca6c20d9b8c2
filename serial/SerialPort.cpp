/*
 * Runs a serial or network line on a thread of its own and gives the owner's thread a plain
 * interface to it. The Initialise methods and ReopenPort meet in OpenDevice, which claims the
 * device, starts the worker and waits for its answer; StartMonitor then lets delivery begin.
 * Writes and suspend or resume requests are queued to the worker and return at once, while
 * opening, closing and IsInputEmpty block the caller. StopWorker is the one way down for a running
 * worker and has to run before another is started.
 */
#include "SerialPort.h"

#include "NetPortAddress.h"
#include "NetworkWorker.h"
#include "PortNames.h"
#include "SerialTrace.h"
#include "SerialWorker.h"

#include <QCoreApplication>
#include <QThread>
#include <cstring>

CSerialPort::CSerialPort() = default;

CSerialPort::~CSerialPort()
{
    // The owner may be half destroyed by now: leave its queue alone.
    StopWorker(false);
    qCDebug(lcSerialTrace, "Thread ended\n");
}

bool CSerialPort::InitialisePort(QObject *pPortOwner, unsigned portnr, unsigned baud, char parity,
                                 unsigned databits, unsigned stopbits, std::uint32_t dwCommEvents,
                                 unsigned writebuffersize)
{
    Q_ASSERT_X(portnr > 0 && portnr < 255, "InitialisePort", "portnr > 0 && portnr < 255");
    Q_ASSERT_X(pPortOwner != nullptr, "InitialisePort", "pPortOwner != NULL");
    // The old worker goes before the arguments are checked, so a call refused below still closes
    // the port that was open. Its last bytes go to the old owner, as m_pPortOwner is replaced only
    // in OpenDevice.
    if (m_pWorkerThread) {
        StopWorker(true);
        qCDebug(lcSerialTrace, "Thread ended\n");
    }
    // Q_ASSERT_X does nothing in a release build, so the range is checked again here: 1 to 254
    // pass.
    if (pPortOwner == nullptr || portnr == 0 || portnr > 254)
        return false;
    return OpenDevice(pPortOwner, portnr, SerialLineSettings{baud, parity, databits, stopbits, DeviceForPort(portnr)},
                      dwCommEvents, writebuffersize);
}

bool CSerialPort::InitialiseDevice(QObject *pPortOwner, const QString &device, unsigned baud,
                                   std::uint32_t dwCommEvents, unsigned writebuffersize)
{
    // Port number 0 stands for a device without a COM entry; InitialiseLine accepts it,
    // InitialisePort does not.
    return InitialiseLine(pPortOwner, 0, device, baud, dwCommEvents, writebuffersize);
}

bool CSerialPort::InitialiseLine(QObject *pPortOwner, unsigned portnr, const QString &device, unsigned baud,
                                 std::uint32_t dwCommEvents, unsigned writebuffersize)
{
    Q_ASSERT_X(pPortOwner != nullptr, "InitialiseDevice", "pPortOwner != NULL");
    if (m_pWorkerThread) {
        StopWorker(true);
        qCDebug(lcSerialTrace, "Thread ended\n");
    }
    if (pPortOwner == nullptr || portnr > 254)
        return false;
    return OpenDevice(pPortOwner, portnr, SerialLineSettings{baud, 'N', 8, 1, device}, dwCommEvents,
                      writebuffersize);
}

// A device that went away and came back, perhaps under another name, opens
// as the port it was.
bool CSerialPort::ReopenPort(const QString &device)
{
    if (m_pWorkerThread) {
        StopWorker(true);
        qCDebug(lcSerialTrace, "Thread ended\n");
    }
    // Null until a first open has been tried: owner, event mask, write capacity and line settings
    // are the ones the last OpenDevice call stored.
    if (m_pPortOwner == nullptr)
        return false;
    SerialLineSettings settings = m_lineSettings;
    settings.deviceName = device;
    if (!OpenDevice(m_pPortOwner, m_nPortNumber, settings, m_dwEventMask, unsigned(m_nWriteCapacity)))
        return false;
    if (StartMonitor())
        return true;
    Close();
    return false;
}

bool CSerialPort::OpenDevice(QObject *pPortOwner, unsigned portnr, const SerialLineSettings &settings,
                             std::uint32_t dwCommEvents, unsigned writebuffersize)
{
    // Stored before anything can fail, so ReopenPort can try again after an unsuccessful open.
    // StartWorker also reads these members to choose the worker and name the thread.
    m_pPortOwner = pPortOwner;
    m_nPortNumber = portnr;
    m_dwEventMask = dwCommEvents;
    // Lengths are compared as int later on; a request for 3000000000 bytes becomes 2147483647
    // instead of turning negative.
    m_nWriteCapacity = int(qMin(writebuffersize, unsigned(INT_MAX)));
    m_lineSettings = settings;
    m_lastOpenFailure = SerialOpenFailure{};
    if (m_lineSettings.deviceName.isEmpty())
        return false;
    // Every way out from here on without an open port has to give the claim back: directly when
    // the thread does not start, through StopWorker when the open fails.
    if (!m_deviceClaim.Claim(m_lineSettings.deviceName)) {
        m_lastOpenFailure = SerialOpenFailure{SerialOpenFailure::OpenHere, m_lineSettings.deviceName,
                                              QCoreApplication::translate("OpenFailure", "该串口已由本程序的另一终端打开")};
        return false;
    }
    if (!StartWorker()) {
        m_deviceClaim.Release();
        m_lastOpenFailure = SerialOpenFailure{SerialOpenFailure::Other, m_lineSettings.deviceName,
                                              QStringLiteral("cannot start the port's thread")};
        return false;
    }

    bool opened = false;
    // OpenPort runs on the worker's thread while this one waits, so it can fill the local flag and
    // m_lastOpenFailure without a lock. Called from the worker's own thread, this would deadlock.
    QMetaObject::invokeMethod(
        m_pWorker,
        [this, &opened] { opened = m_pWorker->OpenPort(m_lineSettings, &m_lastOpenFailure); },
        Qt::BlockingQueuedConnection);
    if (!opened) {
        StopWorker(false);
        return false;
    }
    qCDebug(lcSerialTrace,
            "Initialisation for communicationport %d completed.\nUse Startmonitor to communicate.\n",
            int(m_nPortNumber));
    return true;
}

bool CSerialPort::StartWorker()
{
    m_pWorkerThread = std::make_unique<QThread>();
    m_pWorkerThread->setObjectName(QStringLiteral("COM%1").arg(m_nPortNumber));
    const RxBacklogLimit backlog{m_pRxBacklog, m_nRxBacklogLimit};
    // Each worker gets a new session number, by which IsCurrentEvent tells its events from those
    // an earlier worker left in the queue.
    if (IsNetworkLine())
        m_pWorker = new CNetworkWorker(m_pPortOwner, m_nPortNumber, ++m_nSession, backlog);
    else
        m_pWorker = new CSerialWorker(m_pPortOwner, m_nPortNumber, ++m_nSession, backlog);
    m_pWorker->moveToThread(m_pWorkerThread.get());
    m_pWorkerThread->start();
    if (m_pWorkerThread->isRunning())
        return true;
    // No thread runs at this point, so the worker can be deleted directly; StopWorker would queue
    // a Shutdown() that nobody carries out.
    delete m_pWorker;
    m_pWorker = nullptr;
    m_pWorkerThread.reset();
    return false;
}

bool CSerialPort::StartMonitor()
{
    if (!IsOpen())
        return false;
    // A second call on an open port queues nothing and still returns true. StopWorker clears the
    // flag, so the next worker needs its own StartMonitor().
    if (!m_bWorkerAlive) {
        m_bWorkerAlive = true;
        QMetaObject::invokeMethod(
            m_pWorker, [worker = m_pWorker] { worker->StartDelivery(); }, Qt::QueuedConnection);
        qCDebug(lcSerialTrace, "Thread started\n");
    }
    return true;
}

bool CSerialPort::ResumeMonitor()
{
    qCDebug(lcSerialTrace, "Thread resumed\n");
    if (!m_pWorker)
        return false;
    QMetaObject::invokeMethod(
        m_pWorker, [worker = m_pWorker] { worker->SetDeliverySuspended(false); },
        Qt::QueuedConnection);
    return true;
}

bool CSerialPort::SuspendMonitor()
{
    qCDebug(lcSerialTrace, "Thread suspended\n");
    if (!m_pWorker)
        return false;
    QMetaObject::invokeMethod(
        m_pWorker, [worker = m_pWorker] { worker->SetDeliverySuspended(true); },
        Qt::QueuedConnection);
    return true;
}

bool CSerialPort::WriteBytes(unsigned char *buffer, int length)
{
    return WriteBytes(static_cast<const unsigned char *>(buffer), length);
}

bool CSerialPort::WriteBytes(const unsigned char *buffer, int length)
{
    // A null buffer passes only with length 0. A block above the capacity is refused whole, not
    // cut or split.
    if (length < 0 || (buffer == nullptr && length > 0) || length > m_nWriteCapacity)
        return false;
    // QByteArray copies the bytes, so the caller may reuse its buffer as soon as this returns.
    return QueueWrite(QByteArray(reinterpret_cast<const char *>(buffer), length));
}

bool CSerialPort::WriteText(char *text)
{
    return WriteText(static_cast<const char *>(text));
}

bool CSerialPort::WriteText(const char *text)
{
    if (text == nullptr)
        return false;
    const std::size_t length = std::strlen(text);
    // Compared as size_t before the cast to int below, so that a huge length cannot wrap into an
    // acceptable one.
    if (length > std::size_t(m_nWriteCapacity))
        return false;
    return QueueWrite(QByteArray(text, int(length)));
}

// Each write is its own queued call, so writes leave in the order they were
// made and none can overwrite another.
bool CSerialPort::QueueWrite(const QByteArray &bytes)
{
    if (!IsOpen())
        return false;
    // An empty write uses up an id as well, though nothing is queued for it. True means accepted
    // for the worker, not sent.
    const quint64 id = ++m_nLastWriteId;
    if (bytes.isEmpty())
        return true;
    QMetaObject::invokeMethod(
        m_pWorker, [worker = m_pWorker, id, bytes] { worker->Write(id, bytes); }, Qt::QueuedConnection);
    return true;
}

SerialCloseResult CSerialPort::Close()
{
    SerialCloseResult result = StopWorker(true);
    qCDebug(lcSerialTrace, "Thread ended\n");
    return result;
}

bool CSerialPort::IsCurrentEvent(const CCommEvent &event) const
{
    return m_pWorker != nullptr && event.Session() == m_nSession;
}

// The worker never waits for this thread, so waiting for it here cannot
// deadlock; the bytes it posted before it stopped are handed over at the end.
SerialCloseResult CSerialPort::StopWorker(bool deliverPending)
{
    if (!m_pWorkerThread)
        return SerialCloseResult{};
    // The stop request is made directly, ahead of the calls still queued for the worker;
    // Shutdown() takes its turn behind them.
    m_pWorker->RequestStop();
    QMetaObject::invokeMethod(
        m_pWorker, [worker = m_pWorker] { worker->Shutdown(); }, Qt::QueuedConnection);
    m_pWorkerThread->wait();
    // Read after wait(), when the thread has ended and can no longer change the result, and before
    // the worker is deleted.
    const SerialCloseResult result = m_pWorker->CloseResult();
    delete m_pWorker;
    m_pWorker = nullptr;
    m_pWorkerThread.reset();
    m_bWorkerAlive = false;
    m_deviceClaim.Release();

    // Posted events may only be sent from the thread their receiver lives in. The owner's handlers
    // run inside this call; the members are already reset, so a Close() from one of them finds no
    // thread and returns at once. A loss still queued is dropped, since the port is closed anyway.
    if (deliverPending && m_pPortOwner && m_pPortOwner->thread() == QThread::currentThread()) {
        QCoreApplication::sendPostedEvents(m_pPortOwner, WM_COMM_RXBYTE);
        QCoreApplication::removePostedEvents(m_pPortOwner, WM_COMM_PORTLOST);
    }
    return result;
}

SerialLineSettings CSerialPort::GetLineSettings() const
{
    return m_lineSettings;
}

std::uint32_t CSerialPort::GetEventMask() const
{
    return m_dwEventMask;
}

int CSerialPort::WriteBufferSize() const
{
    return m_nWriteCapacity;
}

bool CSerialPort::IsInputEmpty() const
{
    if (!m_pWorker)
        return true;
    bool empty = true;
    // Waits for the worker to reach this call, behind whatever was queued before it, so it must
    // not come from the worker's own thread.
    QMetaObject::invokeMethod(
        m_pWorker, [worker = m_pWorker, &empty] { empty = worker->IsInputEmpty(); },
        Qt::BlockingQueuedConnection);
    return empty;
}

bool CSerialPort::IsOpen() const
{
    // A worker alone is not enough: its port has to be open too. StartMonitor and QueueWrite
    // refuse otherwise, while Close() still stops the worker.
    return m_pWorker != nullptr && m_pWorker->IsPortOpen();
}

bool CSerialPort::IsNetworkLine() const
{
    // Goes by the name last given to OpenDevice, so the answer outlasts a close.
    return IsNetPortAddress(m_lineSettings.deviceName);
}
