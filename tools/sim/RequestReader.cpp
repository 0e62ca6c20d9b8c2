/*
 * Gathers bytes into frames that start at '$' and checks each by XOR, where an intact frame comes
 * to 0.
 */
#include "RequestReader.h"

bool CRequestReader::PushByte(std::uint8_t b, std::int64_t nowMs)
{
    // The finished frame is kept until this call, so the caller can read it in between.
    if (m_bDone) {
        m_frame.clear();
        m_bDone = false;
    }
    if (m_nPos != 0 && nowMs - m_nLastByteMs > kGapMs) {
        ++m_nAbandoned;
        Reset();
    }
    m_nLastByteMs = nowMs;
    if (m_nPos == 0) {
        if (b != '$')
            return false;
        m_frame.append(char(b));
        m_nXor = b;
        m_nPos = 1;
        return false;
    }
    const std::uint32_t k = m_nPos;
    if (k == 5)
        m_nLen = std::uint32_t(b) << 8;
    else if (k == 6)
        m_nLen |= b;
    m_frame.append(char(b));
    m_nXor ^= b;
    // A length of 10 ends at k = 9; a length of 0 wraps round in m_nLen - 1, leaving kMaxFrame to
    // end the frame.
    const bool complete = (k >= 6 && k >= m_nLen - 1) || k >= kMaxFrame - 1;
    if (!complete) {
        m_nPos = k + 1;
        return false;
    }
    m_nPos = 0;
    m_bIntact = m_nXor == 0;
    m_bDone = true;
    return true;
}

void CRequestReader::Reset()
{
    m_nPos = 0;
    m_frame.clear();
    m_bDone = false;
}
