#include "TerminalTestDlg.h"

#include "Gbk.h"
#include "Requests.h"

#include <algorithm>
#include <cstdint>

namespace {

// Before the card has told us its service frequency we wait a full minute
// and a second, long enough for any service level.
constexpr std::uint32_t kPeriodWithoutServiceFreq = 61;
// QTimer takes int milliseconds and our period is 32-bit milliseconds; a day
// fits both, and no test of a terminal needs a longer pause.
constexpr std::uint32_t kLongestPeriod = 86400;
constexpr std::uint32_t kMsPerSecond = 1000;

const QByteArray &ContinuousMessageName()
{
    static const QByteArray name = Gbk::FromUnicode(QStringLiteral("连续通信"));
    return name;
}

const QByteArray &ContinuousPositioningName()
{
    static const QByteArray name = Gbk::FromUnicode(QStringLiteral("连续定位"));
    return name;
}

const QByteArray &MixedTestName()
{
    static const QByteArray name = Gbk::FromUnicode(QStringLiteral("混合测试"));
    return name;
}

// Seconds between two requests of a continuous test. A number too large for
// the timer (or for 32 bits at all) is held at a day rather than wrapping
// round into a short period that would flood the terminal.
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

} // namespace

void CTerminalTestDlg::OnTestMethodChange()
{
    m_strTestMethod = GetSelectedItemText(IDC_TEST_METHOD);
    KillTimer(TIMER_POS);
    KillTimer(TIMER_MSG);
    KillTimer(TIMER_MIXED);
    EnableDlgItem(IDC_TEST_FREQ, true);
    EnableDlgItem(IDC_MSG_ONCE, true);
    EnableDlgItem(IDC_POS_ONCE, true);
    if (!m_bPortOpen)
        return;

    m_nSuppressCount = 0;
    SetDlgItemText(IDC_SUPPRESS_COUNT, "0");

    if (m_strTestMethod == ContinuousMessageName()) {
        ComputeTestPeriod();
        EnableDlgItem(IDC_TEST_FREQ, false);
        EnableDlgItem(IDC_MSG_ONCE, false);
        SendMessageRequest();
        SetTimer(TIMER_MSG, m_nTestPeriod);
    } else if (m_strTestMethod == ContinuousPositioningName()) {
        ComputeTestPeriod();
        EnableDlgItem(IDC_TEST_FREQ, false);
        EnableDlgItem(IDC_POS_ONCE, false);
        SendPositioningRequest();
        SetTimer(TIMER_POS, m_nTestPeriod);
    } else if (m_strTestMethod == MixedTestName()) {
        ComputeTestPeriod();
        EnableDlgItem(IDC_TEST_FREQ, false);
        EnableDlgItem(IDC_MSG_ONCE, false);
        EnableDlgItem(IDC_POS_ONCE, false);
        SendPositioningRequest();
        m_nMixedTurn = 1;
        SetTimer(TIMER_MIXED, m_nTestPeriod);
    }
}

// Each tick sends at most one request: ticks that came due while the window
// was busy arrive as one, and the rhythm simply goes on from there.
void CTerminalTestDlg::OnTimer(int id)
{
    switch (id) {
    case TIMER_POS:
        SendPositioningRequest();
        break;
    case TIMER_MSG:
        SendMessageRequest();
        break;
    case TIMER_MIXED:
        // The turn moves on even when the port is closed, so that the test
        // resumes in step once it opens again.
        if (m_nMixedTurn == 0) {
            SendPositioningRequest();
            m_nMixedTurn = 1;
        } else {
            SendMessageRequest();
            m_nMixedTurn = 0;
        }
        break;
    case TIMER_COUNTDOWN:
        CountdownTick();
        break;
    default:
        break;
    }
}

void CTerminalTestDlg::CountdownTick()
{
    if (m_nCountdown == 0)
        return;
    --m_nCountdown;
    SetDlgItemText(IDC_COUNTDOWN, QByteArray::number(m_nCountdown));
}

void CTerminalTestDlg::ComputeTestPeriod()
{
    const std::uint32_t seconds = TestPeriodSeconds(GetDlgItemText(IDC_TEST_FREQ), m_nServiceFreq);
    m_nTestPeriod = seconds * kMsPerSecond;
    SetDlgItemText(IDC_TEST_FREQ, QByteArray::number(m_nTestPeriod / kMsPerSecond));
}
