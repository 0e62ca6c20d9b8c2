#pragma once
// CSerialPort owns one serial port. A worker thread owns the open device:
// it reads whatever arrives and posts it to the owner as WM_COMM_RXBYTE
// events, strictly in order, and writes queued data whole and in order.
// The owner never waits for the worker except in Close().

#include "CommEvents.h"
#include "DeviceClaim.h"
#include "OpenFailure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

class QObject;
class QThread;
class CLineWorker;

struct SerialLineSettings {
    unsigned baud = 0;
    char parity = 'N';
    unsigned dataBits = 8;
    unsigned stopBits = 1;
    QString deviceName;
};

// What Close() could not hand to the device before it gave up on the line.
struct SerialCloseResult {
    QList<quint64> unsentWriteIds;   // writes not fully written, oldest first
    qint64 unsentBytes = 0;
    bool AllWritten() const { return unsentWriteIds.isEmpty(); }
};

class CSerialPort {
public:
    CSerialPort();
    virtual ~CSerialPort();

    CSerialPort(const CSerialPort &) = delete;
    CSerialPort &operator=(const CSerialPort &) = delete;

    // Opens and configures the device behind COM<portnr>. False, with no
    // message, when the device cannot be opened. A configuration step that
    // fails is reported to the owner as a WM_COMM_ERROR event and the port
    // still counts as open. LastOpenFailure() tells why the last call failed.
    bool InitialisePort(QObject *pPortOwner, unsigned portnr = 1, unsigned baud = 19200,
                        char parity = 'N', unsigned databits = 8, unsigned stopbits = 1,
                        std::uint32_t dwCommEvents = EV_RXCHAR | EV_RXFLAG,
                        unsigned writebuffersize = 512);
    // The same for a device named by its path (/dev/ttyUSB0, /dev/pts/3),
    // for callers that are told the device rather than a COM entry. Its
    // events carry port number 0.
    bool InitialiseDevice(QObject *pPortOwner, const QString &device, unsigned baud = 19200,
                          std::uint32_t dwCommEvents = EV_RXCHAR | EV_RXFLAG,
                          unsigned writebuffersize = 512);
    // The same for a device path or a network address (socket://HOST:PORT,
    // rfc2217://HOST:PORT) that stands for COM<portnr>, 0 for none. A
    // network port is connected to within a few seconds or not at all.
    bool InitialiseLine(QObject *pPortOwner, unsigned portnr, const QString &device, unsigned baud,
                        std::uint32_t dwCommEvents, unsigned writebuffersize);

    // Opens `device` again as the port it was, with the owner, port number,
    // line settings and buffer of the last InitialisePort: a device that went
    // away and came back, perhaps under another name. It delivers at once;
    // false, and closed again, when it cannot be opened or started.
    bool ReopenPort(const QString &device);

    bool StartMonitor();
    bool ResumeMonitor();
    bool SuspendMonitor();

    // Queue exactly `length` bytes for writing, zero bytes included. False
    // (nothing queued) when no port is open or the data does not fit the
    // write buffer.
    bool WriteBytes(unsigned char *buffer, int length);
    bool WriteBytes(const unsigned char *buffer, int length);
    // Queue the text up to its first zero byte.
    bool WriteText(char *text);
    bool WriteText(const char *text);
    // The id of the last write accepted by WriteBytes or WriteText; ids
    // rise by one with each accepted write and never repeat on this object.
    quint64 LastWriteId() const { return m_nLastWriteId; }

    // Lets queued writes reach the device, for about a second at most, then
    // stops the worker and closes the port; received bytes still queued for
    // the owner are delivered before it returns, none after. A port-lost
    // notice still queued for the owner is dropped: the owner closed the
    // port itself, and the notice must not close the next one. The result
    // names the writes that the line did not take in time.
    SerialCloseResult Close();

    // True for an event posted by the port as it is open now; false for one
    // of a port since closed, whose error or loss no longer concerns the
    // owner.
    bool IsCurrentEvent(const CCommEvent &event) const;
    const SerialOpenFailure &LastOpenFailure() const { return m_lastOpenFailure; }
    // Received bytes posted to the owner and not yet handled by it. Past
    // the limit the worker stops reading until the owner catches up; the
    // device and the far end hold the rest. A new limit counts from the next
    // InitialisePort.
    qint64 PendingRxBytes() const { return *m_pRxBacklog; }
    void SetRxBacklogLimit(qint64 bytes) { m_nRxBacklogLimit = bytes; }
    static constexpr qint64 kDefaultRxBacklogLimit = 4 * 1024 * 1024;

    SerialLineSettings GetLineSettings() const;
    std::uint32_t GetEventMask() const;
    int WriteBufferSize() const;
    bool IsInputEmpty() const;
    bool IsOpen() const;
    unsigned PortNumber() const { return m_nPortNumber; }
    // The line is a network port rather than a device of this machine.
    bool IsNetworkLine() const;

private:
    bool OpenDevice(QObject *pPortOwner, unsigned portnr, const SerialLineSettings &settings,
                    std::uint32_t dwCommEvents, unsigned writebuffersize);
    bool StartWorker();
    bool QueueWrite(const QByteArray &bytes);
    SerialCloseResult StopWorker(bool deliverPending);

    QObject *m_pPortOwner = nullptr;
    unsigned m_nPortNumber = 0;
    std::uint32_t m_dwEventMask = 0;
    int m_nWriteCapacity = 0;
    SerialLineSettings m_lineSettings;
    SerialOpenFailure m_lastOpenFailure;
    CDeviceClaim m_deviceClaim;   // while the worker runs
    unsigned m_nSession = 0;   // of the worker now running; 0 before the first
    quint64 m_nLastWriteId = 0;
    std::shared_ptr<CommRxBacklog> m_pRxBacklog = std::make_shared<CommRxBacklog>(0);
    qint64 m_nRxBacklogLimit = kDefaultRxBacklogLimit;
    // The worker thread runs from a successful InitialisePort to Close: the
    // device is opened on it, so no port object ever changes threads.
    std::unique_ptr<QThread> m_pWorkerThread;
    CLineWorker *m_pWorker = nullptr;   // lives on m_pWorkerThread
    std::atomic<bool> m_bWorkerAlive{false};   // delivering bytes: from StartMonitor to Close
};
