/*
 * Keeps one QTimer per id, made on the first SetTimer and only stopped by KillTimer, so Interval
 * still answers for a stopped id. Each timeout hands its id to the one callback given at
 * construction.
 */
#include "TestTimers.h"

#include <QTimer>
#include <climits>

namespace {

// The original platform's timers never tick faster than this; a period of
// 0 would otherwise spin the event loop.
constexpr unsigned kMinTimerMs = 10;

} // namespace

CQtTestTimers::CQtTestTimers(std::function<void(int)> onTimer, QObject *parent)
    : QObject(parent), m_onTimer(std::move(onTimer))
{
    m_clock.start();
}

void CQtTestTimers::SetTimer(int id, unsigned periodMs)
{
    // A reference into the hash: an id not seen before gets a null entry here, which the block
    // below fills.
    QTimer *&timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, id] { m_onTimer(id); });
    }
    timer->start(int(qBound(kMinTimerMs, periodMs, unsigned(INT_MAX))));
}

void CQtTestTimers::KillTimer(int id)
{
    // value() gives null for an id never set and adds no entry.
    if (QTimer *timer = m_timers.value(id))
        timer->stop();
}

bool CQtTestTimers::IsTimerRunning(int id) const
{
    const QTimer *timer = m_timers.value(id);
    return timer && timer->isActive();
}

int CQtTestTimers::Interval(int id) const
{
    const QTimer *timer = m_timers.value(id);
    return timer ? timer->interval() : -1;
}

int CQtTestTimers::RemainingTime(int id) const
{
    const QTimer *timer = m_timers.value(id);
    return timer ? timer->remainingTime() : -1;
}
