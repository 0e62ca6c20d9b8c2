#include "RxAssembler.h"

#include <algorithm>
#include <cstring>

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

// Offsets past the length field close at a known offset: the length's
// last byte, or the offset limit, whichever comes first.
std::uint32_t LastOffsetOf(std::uint32_t length)
{
    return std::min(length - 1u, kLastOffset + 1);
}

} // namespace

CRxAssembler::CRxAssembler()
{
    m_strRxFrame.reserve(kMaxFrame);
}

bool CRxAssembler::PushByte(std::uint8_t b)
{
    const char c = char(b);
    Push(&c, 1);
    return HasFrame();
}

qsizetype CRxAssembler::Push(const char *bytes, qsizetype count)
{
    if (count <= 0)
        return 0;
    if (m_bFrameDone) {
        m_bFrameDone = false;
        m_bDamaged = false;
        EmptyFrame();
    }
    qsizetype gatheredFrom = 0;   // the frame's bytes in this read, gathered at once
    qsizetype taken = 0;
    if (m_nRxPos == 0) {
        m_nRxXor = kStartByte;
        const auto *start = static_cast<const char *>(std::memchr(bytes, kStartByte, std::size_t(count)));
        if (!start)
            return count;
        m_nRxPos = 1;
        gatheredFrom = start - bytes;
        taken = gatheredFrom + 1;
    }
    while (taken < count && m_nRxPos <= kLengthLow) {
        if (TakeHeaderByte(std::uint8_t(bytes[taken++]))) {
            Gather(bytes + gatheredFrom, taken - gatheredFrom);
            return taken;
        }
    }
    if (m_nRxPos > kLengthLow && taken < count) {
        const std::uint32_t last = LastOffsetOf(m_nRxLen);
        const qsizetype body = std::min<qsizetype>(count - taken, qsizetype(last - m_nRxPos) + 1);
        for (qsizetype i = 0; i < body; ++i)
            m_nRxXor ^= std::uint8_t(bytes[taken + i]);
        m_nRxPos += std::uint32_t(body);
        taken += body;
        if (m_nRxPos > last)
            Close();
    }
    Gather(bytes + gatheredFrom, taken - gatheredFrom);
    return taken;
}

// Offsets 1 to 6: the letters and the length field; a frame of length 1 to
// 7 closes on the last of them.
bool CRxAssembler::TakeHeaderByte(std::uint8_t b)
{
    const std::uint32_t offset = m_nRxPos;
    if (offset == kLengthHigh)
        m_nRxLen = std::uint32_t(b) * 256u;
    else if (offset == kLengthLow)
        m_nRxLen += b;
    m_nRxXor ^= b;
    if (!IsComplete(offset, m_nRxLen)) {
        m_nRxPos = offset + 1;
        return false;
    }
    Close();
    return true;
}

void CRxAssembler::Gather(const char *bytes, qsizetype count)
{
    const qsizetype gathered = m_strRxFrame.size();
    m_strRxFrame.resize(gathered + count);
    std::memcpy(m_strRxFrame.data() + gathered, bytes, std::size_t(count));
}

void CRxAssembler::Close()
{
    m_nRxPos = 0;
    m_bFrameDone = true;
    m_bDamaged = m_nRxXor != 0;
}

void CRxAssembler::EmptyFrame()
{
    // resize(0) keeps the reserved room unless a caller still shares the
    // old frame, in which case the room is reserved again once per frame.
    m_strRxFrame.resize(0);
    if (m_strRxFrame.capacity() < kMaxFrame)
        m_strRxFrame.reserve(kMaxFrame);
}
