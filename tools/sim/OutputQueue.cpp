#include "OutputQueue.h"

#include "SimLine.h"

COutputQueue::COutputQueue(CSimLine &line, CSimCounts &counts, unsigned baud, QObject *parent)
    : QObject(parent), m_line(line), m_counts(counts), m_pacing(baud)
{
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &COutputQueue::WriteSome);
}

void COutputQueue::Enqueue(const QVector<OutFrame> &frames)
{
    if (!m_line.IsPeerOpen())
        return;   // nobody listens: the frames go nowhere
    for (const OutFrame &frame : frames)
        m_queue.enqueue(frame);
    // A running timer already has a round due, and writing now would cut its wait short.
    if (!m_queue.isEmpty() && !m_timer.isActive())
        WriteSome();
}

void COutputQueue::Discard()
{
    m_queue.clear();
    // The offset belongs to the head frame just dropped; if kept, it would cut the start off the
    // next one.
    m_nHeadOffset = 0;
    m_bBusy = false;
    m_timer.stop();
}

void COutputQueue::Kick()
{
    if (m_queue.isEmpty() && m_refill && m_line.IsPeerOpen())
        Enqueue(m_refill());
}

void COutputQueue::WriteSome()
{
    const std::int64_t now = m_clock.elapsed();
    if (!m_bBusy) {
        m_pacing.Start(now);
        m_bBusy = true;
    }
    std::int64_t budget = m_pacing.Allowance(now);
    bool blocked = false;
    while (budget > 0 && !blocked && TopUp()) {
        const std::int64_t written = WriteFrames(budget, &blocked);
        if (written < 0) {
            Discard();
            return;
        }
        m_pacing.Spend(written);
        budget -= written;
    }
    // The budget may run out just as the last frame leaves, before the loop can refill.
    TopUp();   // a flood never lets the line fall idle
    Schedule(blocked);
}

bool COutputQueue::TopUp()
{
    if (m_queue.isEmpty() && m_refill && m_line.IsPeerOpen()) {
        for (const OutFrame &frame : m_refill())
            m_queue.enqueue(frame);
    }
    return !m_queue.isEmpty();
}

std::int64_t COutputQueue::WriteFrames(std::int64_t budget, bool *blocked)
{
    std::int64_t total = 0;
    while (!m_queue.isEmpty() && total < budget) {
        const QByteArray &bytes = m_queue.head().bytes;
        // With 8 bytes of budget, a 20-byte frame sends 8 now and offers its other 12 in a later
        // round.
        const std::int64_t want = std::min<std::int64_t>(bytes.size() - m_nHeadOffset, budget - total);
        const std::int64_t n = m_line.Write(bytes.constData() + m_nHeadOffset, want);
        if (n < 0)
            return -1;
        total += n;
        m_nHeadOffset += int(n);
        if (n < want) {
            *blocked = true;   // the pty is full, or the console went away
            break;
        }
        if (m_nHeadOffset == bytes.size()) {
            m_counts.CountWritten(m_queue.dequeue());
            m_nHeadOffset = 0;
        }
    }
    return total;
}

void COutputQueue::Schedule(bool blocked)
{
    if (m_queue.isEmpty()) {
        m_bBusy = false;   // an idle line earns no credit
        return;
    }
    if (blocked) {
        // A line held up by its reader banks no time to catch up with later.
        m_bBusy = false;
        m_timer.start(kRetryMs);
        return;
    }
    const std::int64_t wait = m_pacing.MsUntilNextByte(m_clock.elapsed());
    // m_bBusy stays set, so the budget keeps growing during the wait: 2 ms raised to 4 delays
    // bytes but loses none.
    m_timer.start(int(std::max<std::int64_t>(wait, kMinTickMs)));
}
