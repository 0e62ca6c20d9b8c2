#include "TestTimers.h"

#include <QTimer>
#include <climits>

namespace {

// The original platform's timers never tick faster than this; a period of
// 0 would otherwise spin the event loop.
constexpr unsigned kMinTimerMs = 10;

// Whole milliseconds from now until `due`, rounded up, so that the timer is
// never asked to fire before it.
int MsUntil(std::chrono::steady_clock::time_point due, std::chrono::steady_clock::time_point now)
{
    using namespace std::chrono;
    const qint64 left = duration_cast<milliseconds>(due - now + milliseconds(1) - nanoseconds(1)).count();
    return int(qBound(qint64(0), left, qint64(INT_MAX)));
}

} // namespace

CQtTestTimers::CQtTestTimers(std::function<void(int)> onTimer, QObject *parent)
    : QObject(parent), m_onTimer(std::move(onTimer))
{
}

void CQtTestTimers::SetTimer(int id, unsigned periodMs)
{
    Beat &beat = m_beats[id];
    if (!beat.timer) {
        beat.timer = new QTimer(this);
        beat.timer->setTimerType(Qt::PreciseTimer);
        beat.timer->setSingleShot(true);
        connect(beat.timer, &QTimer::timeout, this, [this, id] { OnTimeout(id); });
    }
    const Clock::time_point now = Clock::now();
    beat.period = std::chrono::milliseconds(qBound(kMinTimerMs, periodMs, unsigned(INT_MAX)));
    beat.due = now + beat.period;
    beat.running = true;
    ++beat.settings;
    Arm(beat, now);
}

void CQtTestTimers::KillTimer(int id)
{
    const auto it = m_beats.find(id);
    if (it == m_beats.end())
        return;
    it->second.running = false;
    it->second.timer->stop();
}

bool CQtTestTimers::IsTimerRunning(int id) const
{
    const auto it = m_beats.find(id);
    return it != m_beats.end() && it->second.running;
}

int CQtTestTimers::Interval(int id) const
{
    const auto it = m_beats.find(id);
    return it == m_beats.end() ? -1
                               : int(std::chrono::duration_cast<std::chrono::milliseconds>(it->second.period).count());
}

int CQtTestTimers::RemainingTime(int id) const
{
    const auto it = m_beats.find(id);
    if (it == m_beats.end() || !it->second.running)
        return -1;
    return MsUntil(it->second.due, Clock::now());
}

void CQtTestTimers::Arm(Beat &beat, Clock::time_point now)
{
    beat.timer->start(MsUntil(beat.due, now));
}

// Even a precise timer may wake a fraction of a millisecond before its
// time; such a wake only waits out the rest. A tick that is due is sent
// once, however many periods it is late, and the next one is due a whole
// period after this one's work is done: a terminal measures its service
// frequency from the request before, which the work sends, not from when
// that request should have left. A tick whose work set or killed its own
// timer keeps what the work chose.
void CQtTestTimers::OnTimeout(int id)
{
    Beat &beat = m_beats[id];
    if (!beat.running)
        return;
    const Clock::time_point now = Clock::now();
    if (now < beat.due) {
        Arm(beat, now);
        return;
    }
    beat.due = now + beat.period;
    Arm(beat, now);
    const unsigned settings = beat.settings;
    m_onTimer(id);
    if (beat.running && beat.settings == settings) {
        const Clock::time_point done = Clock::now();
        beat.due = done + beat.period;
        Arm(beat, done);
    }
}
