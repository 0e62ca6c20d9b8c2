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
    // Every tick of the running method sends its request, whatever the
    // service frequency: a period below it is how an operator sees the
    // terminal refuse requests as too early.
    void OnTimer(int id);

    // Counts down from `seconds` once a second.
    void RestartCountdown(std::uint32_t seconds);

    TestMethod Running() const { return m_eRunning; }
    std::uint32_t TestPeriodMs() const { return m_nTestPeriod; }
    int MixedTurn() const { return m_nMixedTurn; }
    std::uint32_t Countdown() const { return m_nCountdown; }
    const CShownText &CountdownText() const { return m_countdownText; }

private:
    void CountdownTick();
    void SendDue(int id);
    int RunningTimer() const;   // 0 for 普通模式

    ITestTimers &m_timers;
    Requests m_requests;
    TestMethod m_eRunning = TestMethod::Normal;
    std::uint32_t m_nTestPeriod = 0;
    int m_nMixedTurn = 0;
    std::uint32_t m_nCountdown = 0;
    CShownText m_countdownText{"0"};
};
