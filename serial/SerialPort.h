#pragma once
// CSerialPort owns one serial port. A worker thread owns the open device:
// it reads whatever arrives and posts it to the owner as WM_COMM_RXBYTE
// events, strictly in order, and writes queued data whole and in order.
// The owner never waits for the worker except in Close().

#include "CommEvents.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

class QObject;
class QThread;
class CSerialWorker;

struct SerialLineSettings {
    unsigned baud = 0;
    char parity = 'N';
    unsigned dataBits = 8;
    unsigned stopBits = 1;
    QString deviceName;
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
    // still counts as open.
    bool InitialisePort(QObject *pPortOwner, unsigned portnr = 1, unsigned baud = 19200,
                        char parity = 'N', unsigned databits = 8, unsigned stopbits = 1,
                        std::uint32_t dwCommEvents = EV_RXCHAR | EV_RXFLAG,
                        unsigned writebuffersize = 512);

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
    // Names the last write accepted, counting from 1.
    std::uint64_t LastWriteId() const { return m_nLastWriteId; }

    // Stops the worker and closes the port; received bytes still queued for
    // the owner are delivered before it returns, none after. A port-lost
    // notice still queued for the owner is dropped: the owner closed the
    // port itself, and the notice must not close the next one.
    void Close();

    SerialLineSettings GetLineSettings() const;
    std::uint32_t GetEventMask() const;
    int WriteBufferSize() const;
    bool IsInputEmpty() const;
    bool IsOpen() const;
    unsigned PortNumber() const { return m_nPortNumber; }

private:
    bool StartWorker();
    bool QueueWrite(const QByteArray &bytes);
    void StopWorker(bool deliverPending);

    QObject *m_pPortOwner = nullptr;
    unsigned m_nPortNumber = 0;
    std::uint32_t m_dwEventMask = 0;
    int m_nWriteCapacity = 0;
    SerialLineSettings m_lineSettings;
    // The worker thread runs from a successful InitialisePort to Close: the
    // device is opened on it, so no port object ever changes threads.
    std::unique_ptr<QThread> m_pWorkerThread;
    CSerialWorker *m_pWorker = nullptr;   // lives on m_pWorkerThread
    std::atomic<bool> m_bWorkerAlive{false};
    std::uint64_t m_nLastWriteId = 0;   // delivering bytes: from StartMonitor to Close
};
