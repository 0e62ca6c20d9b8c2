#pragma once
// Frames waiting to go out on the line, written at the pace of the chosen
// baud rate. A frame is counted once its last byte has been written; frames
// still queued when the console closes the line are lost, as they would be
// on a cable that nobody listens to, and are not counted.

#include "LinePacing.h"
#include "SimCounts.h"

#include <QElapsedTimer>
#include <QObject>
#include <QQueue>
#include <QTimer>
#include <functional>

class CSimLine;

class COutputQueue : public QObject {
    Q_OBJECT

public:
    // Paced output is written at least this far apart, not byte by byte.
    static constexpr int kMinTickMs = 4;
    // A full pty is tried again after this long.
    static constexpr int kRetryMs = 10;

    COutputQueue(CSimLine &line, CSimCounts &counts, unsigned baud, QObject *parent = nullptr);

    void Enqueue(const QVector<OutFrame> &frames);
    // Frames not yet written, the one being written included.
    int Pending() const { return int(m_queue.size()); }
    // Drops everything queued (the console closed the line).
    void Discard();
    // Asked for more frames whenever the queue runs dry on an open line
    // (the flood mode).
    void SetRefill(std::function<QVector<OutFrame>()> refill) { m_refill = std::move(refill); }
    // Starts asking for frames once the line is open.
    void Kick();

private:
    void WriteSome();
    // Asks for more frames when the queue is empty; false when it stays so.
    bool TopUp();
    // Writes up to `budget` bytes of the queue; the count written, or -1.
    // *blocked tells that the line took fewer than it was offered.
    std::int64_t WriteFrames(std::int64_t budget, bool *blocked);
    void Schedule(bool blocked);

    CSimLine &m_line;
    CSimCounts &m_counts;
    CLinePacing m_pacing;
    QElapsedTimer m_clock;
    QQueue<OutFrame> m_queue;
    int m_nHeadOffset = 0;   // bytes of the head frame already written
    bool m_bBusy = false;    // the pacing budget runs
    QTimer m_timer;
    std::function<QVector<OutFrame>()> m_refill;
};
