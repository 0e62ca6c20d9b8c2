#pragma once
// The test methods: a continuous positioning test, a continuous message
// test, a mixed test that alternates the two, and 普通模式 (none), each
// with its period; and the countdown of the seconds that the service
// frequency still forbids. Time comes from an ITestTimers.

#include "ShownText.h"
#include "TestTimers.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <optional>

enum class TestMethod { Normal, ContinuousMessage, ContinuousPositioning, Mixed };

// Seconds between two requests: the typed number, else the service
// frequency plus one second, else 61 s; never more than a day.
std::uint32_t TestPeriodSeconds(const QByteArray &freqText, int serviceFreq);

class CTestScheduler {
public:
    struct Requests {
        std::function<void()> positioning;
        std::function<void()> message;
    };
    CTestScheduler(ITestTimers &timers, Requests requests);

    // Stops the running method; any method but 普通模式 then sends its
    // first request and ticks every period from now on.
    void Start(TestMethod method, std::uint32_t periodSeconds);
    void Stop();
    // The port went away and is awaited: the running method keeps its
    // period and its turn but sends nothing, not even silently.
    void Pause();
    // The port is back: the paused method ticks again, its next request a
    // whole period from now, so that a terminal that never left is not
    // asked before its service frequency allows.
    void Resume();
    void OnTimer(int id);
    // Requests of a test method leave no sooner after the one before than
    // the terminal's service frequency allows (0: not known yet).
    void SetServiceFrequency(std::uint32_t seconds) { m_nServiceGapMs = qint64(seconds) * 1000; }

    // Counts down from `seconds` once a second.
    void RestartCountdown(std::uint32_t seconds);

    TestMethod Running() const { return m_eRunning; }
    std::uint32_t TestPeriodMs() const { return m_nTestPeriod; }
    int MixedTurn() const { return m_nMixedTurn; }
    std::uint32_t Countdown() const { return m_nCountdown; }
    const CShownText &CountdownText() const { return m_countdownText; }

private:
    void CountdownTick();
    bool HoldIfEarly(int id);
    void SendDue(int id);
    void CancelHold();
    int RunningTimer() const;   // 0 for 普通模式

    ITestTimers &m_timers;
    Requests m_requests;
    TestMethod m_eRunning = TestMethod::Normal;
    std::uint32_t m_nTestPeriod = 0;
    int m_nMixedTurn = 0;
    std::uint32_t m_nCountdown = 0;
    CShownText m_countdownText{"0"};
    qint64 m_nServiceGapMs = 0;
    std::optional<qint64> m_lastRequestMs;   // of the running method's last request
    int m_nHeldTimer = 0;                    // the tick that waits on TIMER_HOLD

};
