#include "RxAssembler.h"

namespace {

constexpr std::uint8_t kStartByte = 0x24;
constexpr std::uint32_t kLengthHigh = 5;
constexpr std::uint32_t kLengthLow = 6;
// Past this offset a frame closes whatever its length field says, so a
// corrupted length cannot hold the assembler for long.
constexpr std::uint32_t kLastOffset = 240;

// Unsigned on purpose: a length field of 0 gives 0xFFFFFFFF here and so
// closes only by the offset limit.
bool IsComplete(std::uint32_t offset, std::uint32_t length)
{
    return (offset >= kLengthLow && offset >= length - 1u) || offset > kLastOffset;
}

} // namespace

CRxAssembler::CRxAssembler()
{
    m_strRxFrame.reserve(kMaxFrame);
}

bool CRxAssembler::PushByte(std::uint8_t b)
{
    if (m_bFrameDone) {
        m_bFrameDone = false;
        m_bDamaged = false;
        EmptyFrame();
    }
    if (m_nRxPos == 0) {
        m_nRxXor = kStartByte;
        if (b == kStartByte) {
            m_nRxPos = 1;
            m_strRxFrame.append(char(b));
        }
        return false;
    }
    const std::uint32_t offset = m_nRxPos;
    if (offset == kLengthHigh)
        m_nRxLen = std::uint32_t(b) * 256u;
    else if (offset == kLengthLow)
        m_nRxLen += b;
    m_strRxFrame.append(char(b));
    m_nRxXor ^= b;
    if (!IsComplete(offset, m_nRxLen)) {
        m_nRxPos = offset + 1;
        return false;
    }
    m_nRxPos = 0;
    m_bFrameDone = true;
    m_bDamaged = m_nRxXor != 0;
    return !m_bDamaged;
}

void CRxAssembler::EmptyFrame()
{
    // resize(0) keeps the reserved room unless a caller still shares the
    // old frame, in which case the room is reserved again once per frame.
    m_strRxFrame.resize(0);
    if (m_strRxFrame.capacity() < kMaxFrame)
        m_strRxFrame.reserve(kMaxFrame);
}
