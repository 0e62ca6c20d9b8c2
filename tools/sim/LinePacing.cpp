/*
 * Computes, from the caller's clock readings, how many bytes a busy line could have carried since
 * Start, less what Spend has recorded.
 */
#include "LinePacing.h"

#include <limits>

CLinePacing::CLinePacing(unsigned baud) : m_nBaud(baud) {}

void CLinePacing::Start(std::int64_t nowMs)
{
    m_nStartMs = nowMs;
    m_nSent = 0;
}

std::int64_t CLinePacing::Allowance(std::int64_t nowMs) const
{
    if (!IsPaced())
        return std::numeric_limits<std::int32_t>::max();
    const std::int64_t elapsed = nowMs > m_nStartMs ? nowMs - m_nStartMs : 0;
    const std::int64_t carried = 1 + elapsed * m_nBaud / 10000;   // baud / 10 bytes per second
    return carried > m_nSent ? carried - m_nSent : 0;
}

std::int64_t CLinePacing::MsUntilNextByte(std::int64_t nowMs) const
{
    // An unpaced line returns here, so the division below never sees a baud rate of 0.
    if (Allowance(nowMs) > 0)
        return 0;
    // The first moment at which 1 + elapsed * baud / 10000 exceeds m_nSent.
    const std::int64_t dueElapsed = (m_nSent * 10000 + m_nBaud - 1) / m_nBaud;
    // At 9600 baud with 1 byte sent, dueElapsed is 19599 / 9600 = 2 ms.
    const std::int64_t due = m_nStartMs + dueElapsed;
    return due > nowMs ? due - nowMs : 0;
}
