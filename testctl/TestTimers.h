#pragma once
// The window timers that drive the continuous tests and the countdown, by
// id. The scheduler talks to this interface only, so that tests can step
// time instead of waiting real seconds.

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

#include <functional>

class QTimer;

// Window timer ids.
enum TimerId {
    TIMER_POS = 1,
    TIMER_MSG = 2,
    TIMER_MIXED = 3,
    TIMER_COUNTDOWN = 4,
    TIMER_HOLD = 5,      // a due request waits for the service frequency
};

class ITestTimers {
public:
    virtual ~ITestTimers() = default;
    // Starting a running id restarts its period.
    virtual void SetTimer(int id, unsigned periodMs) = 0;
    virtual void KillTimer(int id) = 0;
    virtual bool IsTimerRunning(int id) const = 0;
    // Milliseconds on a clock that never goes back.
    virtual qint64 NowMs() const = 0;
};

// Timers on the owner's event loop. Ticks that came due while the loop was
// busy arrive as one, as on the original platform.
class CQtTestTimers : public QObject, public ITestTimers {
public:
    explicit CQtTestTimers(std::function<void(int)> onTimer, QObject *parent = nullptr);

    void SetTimer(int id, unsigned periodMs) override;
    void KillTimer(int id) override;
    bool IsTimerRunning(int id) const override;
    qint64 NowMs() const override { return m_clock.elapsed(); }
    int Interval(int id) const;        // -1 for a timer never set
    int RemainingTime(int id) const;   // -1 when not running

private:
    std::function<void(int)> m_onTimer;
    QHash<int, QTimer *> m_timers;
    QElapsedTimer m_clock;
};
