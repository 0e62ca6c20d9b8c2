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

class QSocketNotifier;

// How either line gathers what it receives. After a delivery the line is
// left to gather bytes this long: briefly after a few bytes (an answer
// split across reads keeps its timing), longer once the line is busy, where
// every wake-up of the worker and the owner costs more than the bytes it
// brings (their texts and records wait for the owner's tenth-of-a-second
// tick anyway).
inline constexpr int kGatherMs = 10;
inline constexpr int kBusyGatherMs = 25;
// A read this large means some 50 kB a second or more; reads that come
// back this full one after another mean a line that streams without pause
// (a flooded 115200-baud line brings some 115 bytes in a short gather),
// where an answer to a request is one frame and then silence.
inline constexpr qint64 kBusyReadBytes = 512;
inline constexpr qint64 kStreamReadBytes = 96;
inline constexpr int kStreamReads = 3;
// How long a close waits for the line to take what was written.
inline constexpr int kFlushMs = 1000;

// A line's device object (QSerialPort, QTcpSocket) reads whenever bytes
// come, a few at a time on a fast line. Its read notifier, among its
// children, is the only way to let the worker sleep while the line gathers
// more; without one, every read is delivered.
QSocketNotifier *ReadNotifierOf(const QObject &device);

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
