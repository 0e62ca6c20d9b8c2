#include "TestScheduler.h"

#include "Requests.h"

#include <algorithm>

namespace {

// Before the card has told us its service frequency we wait a full minute
// and a second, long enough for any service level.
constexpr std::uint32_t kPeriodWithoutServiceFreq = 61;
// QTimer takes int milliseconds and our period is 32-bit milliseconds; a day
// fits both, and no test of a terminal needs a longer pause.
constexpr std::uint32_t kLongestPeriod = 86400;
constexpr std::uint32_t kMsPerSecond = 1000;

} // namespace

// A number too large for the timer (or for 32 bits at all) is held at a day
// rather than wrapping round into a short period that would flood the
// terminal.
std::uint32_t TestPeriodSeconds(const QByteArray &freqText, int serviceFreq)
{
    bool overflowed = false;
    const std::uint32_t typed = ReadUnsigned(freqText, &overflowed);
    if (overflowed || typed > kLongestPeriod)
        return kLongestPeriod;
    if (typed != 0)
        return typed;
    if (serviceFreq > 0)
        return std::min(std::uint32_t(serviceFreq) + 1, kLongestPeriod);
    return kPeriodWithoutServiceFreq;
}

CTestScheduler::CTestScheduler(ITestTimers &timers, Requests requests)
    : m_timers(timers), m_requests(std::move(requests))
{
}

void CTestScheduler::Start(TestMethod method, std::uint32_t periodSeconds)
{
    Stop();
    if (method == TestMethod::Normal)
        return;
    m_eRunning = method;
    m_nTestPeriod = std::min(periodSeconds, kLongestPeriod) * kMsPerSecond;
    switch (method) {
    case TestMethod::ContinuousMessage:
        m_requests.message();
        m_timers.SetTimer(TIMER_MSG, m_nTestPeriod);
        break;
    case TestMethod::ContinuousPositioning:
        m_requests.positioning();
        m_timers.SetTimer(TIMER_POS, m_nTestPeriod);
        break;
    case TestMethod::Mixed:
        m_requests.positioning();
        m_nMixedTurn = 1;
        m_timers.SetTimer(TIMER_MIXED, m_nTestPeriod);
        break;
    case TestMethod::Normal:
        break;
    }
}

void CTestScheduler::Stop()
{
    m_timers.KillTimer(TIMER_POS);
    m_timers.KillTimer(TIMER_MSG);
    m_timers.KillTimer(TIMER_MIXED);
    m_eRunning = TestMethod::Normal;
}

void CTestScheduler::Pause()
{
    if (const int id = RunningTimer())
        m_timers.KillTimer(id);
}

void CTestScheduler::Resume()
{
    if (const int id = RunningTimer())
        m_timers.SetTimer(id, m_nTestPeriod);
}

int CTestScheduler::RunningTimer() const
{
    switch (m_eRunning) {
    case TestMethod::ContinuousMessage:
        return TIMER_MSG;
    case TestMethod::ContinuousPositioning:
        return TIMER_POS;
    case TestMethod::Mixed:
        return TIMER_MIXED;
    case TestMethod::Normal:
        break;
    }
    return 0;
}

// Each tick sends at most one request: ticks that came due while the window
// was busy arrive as one, and the rhythm simply goes on from there.
void CTestScheduler::OnTimer(int id)
{
    switch (id) {
    case TIMER_POS:
    case TIMER_MSG:
    case TIMER_MIXED:
        SendDue(id);
        break;
    case TIMER_COUNTDOWN:
        CountdownTick();
        break;
    default:
        break;
    }
}

void CTestScheduler::SendDue(int id)
{
    switch (id) {
    case TIMER_POS:
        m_requests.positioning();
        break;
    case TIMER_MSG:
        m_requests.message();
        break;
    case TIMER_MIXED:
        // The turn moves on even when the port is closed, so that the test
        // resumes in step once it opens again.
        if (m_nMixedTurn == 0) {
            m_requests.positioning();
            m_nMixedTurn = 1;
        } else {
            m_requests.message();
            m_nMixedTurn = 0;
        }
        break;
    default:
        break;
    }
}

void CTestScheduler::RestartCountdown(std::uint32_t seconds)
{
    m_nCountdown = seconds;
    m_timers.SetTimer(TIMER_COUNTDOWN, 1000);
}

void CTestScheduler::CountdownTick()
{
    if (m_nCountdown == 0)
        return;
    --m_nCountdown;
    m_countdownText.Set(QByteArray::number(m_nCountdown));
}
