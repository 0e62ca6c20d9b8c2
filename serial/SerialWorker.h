#pragma once
// The object that owns the open device on the worker thread. CSerialPort
// creates it, moves it to its own thread and calls it only by queued (or
// blocking queued) invocation; the atomic flags may be read from anywhere.

#include "SerialPort.h"

#include <QObject>
#include <QSerialPort>
#include <QSet>
#include <QString>
#include <QTimer>
#include <atomic>
#include <deque>
#include <memory>

// The count of received bytes waiting for the owner, and how many may wait.
struct RxBacklogLimit {
    std::shared_ptr<CommRxBacklog> count;
    qint64 limit = 0;
};

class CSerialWorker : public QObject {
    Q_OBJECT
public:
    CSerialWorker(QObject *pPortOwner, unsigned portnr, unsigned session, RxBacklogLimit rxBacklog);
    ~CSerialWorker() override;

    // Worker thread only.
    bool OpenPort(const SerialLineSettings &settings, SerialOpenFailure *failure);
    void StartDelivery();
    void SetDeliverySuspended(bool suspended);
    void Write(quint64 id, const QByteArray &bytes);
    bool IsInputEmpty() const;
    // Lets queued writes reach the device for a while, closes it and ends
    // the thread's event loop.
    void Shutdown();
    // What Shutdown could not write; read once the thread has ended.
    SerialCloseResult CloseResult() const { return m_closeResult; }

    // Any thread. After RequestStop no further byte is posted to the owner,
    // whatever is still waiting in the worker's queue.
    void RequestStop() { m_bStopRequested = true; }
    bool IsPortOpen() const { return m_bPortOpen; }

private:
    bool Configure(const SerialLineSettings &settings);
    void HoldRequestToSend();
    void OnReadyRead();
    qint64 DriverOutputQueued() const;
    qint64 BytesNotHandedOn() const;
    void ForgetDeliveredWrites();
    void FlushWrites();
    void CollectUnsentWrites();
    void ResumeReading();
    void OnErrorOccurred(QSerialPort::SerialPortError error);
    // The number of bytes handed to the owner.
    qint64 DeliverInput();
    void HandleDeviceLoss(const QString &systemText);
    void ClosePort();
    void ReportError(const QString &call, const QString &systemText);

    QObject *m_pPortOwner;
    unsigned m_nPortNumber;
    unsigned m_nSession;
    RxBacklogLimit m_rxBacklog;
    std::unique_ptr<QSerialPort> m_pPort;
    std::atomic<bool> m_bStopRequested{false};
    std::atomic<bool> m_bPortOpen{false};
    bool m_bDelivering = false;
    bool m_bSuspended = false;
    bool m_bLossPending = false;
    QSet<QString> m_reportedCalls;   // one box per failing call while the port stays open
    QTimer m_gatherTimer;            // reading rests this long after a delivery
    int m_nFullReads = 0;            // reads in a row that found the line streaming

    // Writes taken by the port object and not known to have reached the
    // line: `end` is m_nQueuedBytes just after the write was taken.
    struct WriteRecord {
        quint64 id;
        qint64 end;
    };
    std::deque<WriteRecord> m_writeRecords;
    qint64 m_nQueuedBytes = 0;
    SerialCloseResult m_closeResult;   // gathers refused writes as they happen
};
