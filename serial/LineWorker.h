#pragma once
// The object that owns an open line on the port's worker thread: a serial
// device (CSerialWorker) or a network port (CNetworkWorker). CSerialPort
// makes the one its address calls for, moves it to its own thread and calls
// it only by queued (or blocking queued) invocation, so that either line
// behaves alike towards the owner: received bytes posted in order, writes
// whole and in order, one box per failing call, one loss notice, the same
// close. The atomic flags may be read from anywhere.

#include "SerialPort.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <atomic>
#include <deque>
#include <memory>

// The count of received bytes waiting for the owner, and how many may wait.
struct RxBacklogLimit {
    std::shared_ptr<CommRxBacklog> count;
    qint64 limit = 0;
};

class CLineWorker : public QObject {
    Q_OBJECT
public:
    CLineWorker(QObject *pPortOwner, unsigned portnr, unsigned session, RxBacklogLimit rxBacklog);

    // Worker thread only.
    virtual bool OpenPort(const SerialLineSettings &settings, SerialOpenFailure *failure) = 0;
    virtual void StartDelivery() = 0;
    virtual void SetDeliverySuspended(bool suspended) = 0;
    virtual void Write(quint64 id, const QByteArray &bytes) = 0;
    virtual bool IsInputEmpty() const = 0;
    // Lets queued writes reach the line for a while, closes it and ends
    // the thread's event loop.
    virtual void Shutdown() = 0;
    // What Shutdown could not write; read once the thread has ended.
    SerialCloseResult CloseResult() const { return m_closeResult; }

    // Any thread. After RequestStop no further byte is posted to the owner,
    // whatever is still waiting in the worker's queue.
    void RequestStop() { m_bStopRequested = true; }
    bool IsPortOpen() const { return m_bPortOpen; }

protected:
    // Bytes taken by the line object or its driver that have not left yet.
    virtual qint64 BytesNotHandedOn() const = 0;

    // The bookkeeping of writes: `written` bytes of write `id` were taken.
    void NoteWriteTaken(quint64 id, qint64 written);
    void NoteWriteRefused(quint64 id, qint64 size);
    // Bytes of the line's own protocol, written beside the owner's.
    void NoteLineBytes(qint64 written) { m_nQueuedBytes += written; }
    void ForgetDeliveredWrites();
    // Puts the writes that have not reached the line into the close result.
    void CollectUnsentWrites();

    // Hands received bytes to the owner in one event.
    void PostReceived(QByteArray bytes);
    bool IsOwnerBehind() const { return *m_rxBacklog.count > m_rxBacklog.limit; }
    // One "Application Error" box per failing call while the line stays open.
    void ReportError(const QString &call, const QString &systemText);
    void ForgetReportedErrors() { m_reportedCalls.clear(); }
    void PostPortLost();
    // A line of the notice line, for what the owner should know but need
    // not stop for.
    void PostNotice(const QString &text);

    std::atomic<bool> m_bStopRequested{false};
    std::atomic<bool> m_bPortOpen{false};
    SerialCloseResult m_closeResult;   // gathers refused writes as they happen

private:
    QObject *m_pPortOwner;
    unsigned m_nPortNumber;
    unsigned m_nSession;
    RxBacklogLimit m_rxBacklog;
    QSet<QString> m_reportedCalls;

    // Writes taken by the line object and not known to have reached the
    // line: `end` is m_nQueuedBytes just after the write was taken.
    struct WriteRecord {
        quint64 id;
        qint64 end;
    };
    std::deque<WriteRecord> m_writeRecords;
    qint64 m_nQueuedBytes = 0;
};
