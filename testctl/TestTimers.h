#pragma once
// The window timers that drive the continuous tests and the countdown, by
// id. The scheduler talks to this interface only, so that tests can step
// time instead of waiting real seconds.

#include <QObject>

#include <chrono>
#include <functional>
#include <map>

class QTimer;

// Window timer ids.
enum TimerId {
    TIMER_POS = 1,
    TIMER_MSG = 2,
    TIMER_MIXED = 3,
    TIMER_COUNTDOWN = 4,
};

class ITestTimers {
public:
    virtual ~ITestTimers() = default;
    // Starting a running id restarts its period.
    virtual void SetTimer(int id, unsigned periodMs) = 0;
    virtual void KillTimer(int id) = 0;
    virtual bool IsTimerRunning(int id) const = 0;
};

// Timers on the owner's event loop. A tick never comes before its period
// has passed since the timer was started or since the tick before came (a
// test at the service frequency would otherwise be refused as too early
// now and then); ticks that came due while the loop was busy arrive as one,
// as on the original platform.
class CQtTestTimers : public QObject, public ITestTimers {
public:
    explicit CQtTestTimers(std::function<void(int)> onTimer, QObject *parent = nullptr);

    void SetTimer(int id, unsigned periodMs) override;
    void KillTimer(int id) override;
    bool IsTimerRunning(int id) const override;
    int Interval(int id) const;        // -1 for a timer never set
    int RemainingTime(int id) const;   // -1 when not running

private:
    using Clock = std::chrono::steady_clock;
    struct Beat {
        QTimer *timer = nullptr;   // single-shot, armed for what is left until `due`
        Clock::duration period{};
        Clock::time_point due;
        bool running = false;
        unsigned settings = 0;     // counts SetTimer calls, to see one made by a tick's own work
    };
    void Arm(Beat &beat, Clock::time_point now);
    void OnTimeout(int id);

    std::function<void(int)> m_onTimer;
    std::map<int, Beat> m_beats;   // a map: a tick's handler may set further ids
};
