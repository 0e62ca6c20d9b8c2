#pragma once
// The terminal's side of the line: cuts the console's byte stream into
// frames, damaged ones included, because a damaged request is answered too
// (feedback 0x06). The console's own assembler hands back intact frames only.
//
// The length rules are the console's (a frame ends after its declared length,
// 1..6 after 7 bytes, 0 or above 242 after 242 bytes). A real terminal also
// gives up on a frame whose bytes stop coming: without that, one request
// with a damaged length field would swallow the requests that follow it.

#include <QByteArray>
#include <cstdint>

class CRequestReader {
public:
    static constexpr int kMaxFrame = 242;
    static constexpr std::int64_t kGapMs = 500;   // silence that abandons a half frame

    // Takes one byte received at `nowMs`. True when a frame has just ended;
    // Frame() and IsIntact() describe it until the next call.
    bool PushByte(std::uint8_t b, std::int64_t nowMs);

    const QByteArray &Frame() const { return m_frame; }
    bool IsIntact() const { return m_bIntact; }
    bool IsGathering() const { return m_nPos != 0; }
    // Forgets a half-gathered frame (the console closed the line).
    void Reset();
    // Half frames given up because their bytes stopped coming.
    int AbandonedCount() const { return m_nAbandoned; }

private:
    std::uint32_t m_nPos = 0;     // bytes gathered; 0 while waiting for "$"
    std::uint32_t m_nLen = 0;
    std::uint8_t m_nXor = 0;
    std::int64_t m_nLastByteMs = 0;
    QByteArray m_frame;
    bool m_bIntact = false;
    bool m_bDone = false;         // m_frame holds a finished frame
    int m_nAbandoned = 0;
};
