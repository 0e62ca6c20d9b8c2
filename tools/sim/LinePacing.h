#pragma once
// How many bytes an 8N1 line at a given baud rate has carried since it
// became busy: ten bit times per byte. A pseudo-terminal has no rate of its
// own, so the simulator holds its output back to this budget.

#include <cstdint>

class CLinePacing {
public:
    // 0: no pacing, every byte may go at once.
    explicit CLinePacing(unsigned baud);

    bool IsPaced() const { return m_nBaud != 0; }
    // The line starts carrying data at `nowMs` after being idle.
    void Start(std::int64_t nowMs);
    // Bytes that may be written now; the first byte of a busy period goes
    // out at once.
    std::int64_t Allowance(std::int64_t nowMs) const;
    void Spend(std::int64_t bytes) { m_nSent += bytes; }
    // Milliseconds until one more byte is allowed (0 when one is now).
    std::int64_t MsUntilNextByte(std::int64_t nowMs) const;

private:
    unsigned m_nBaud;
    std::int64_t m_nStartMs = 0;
    std::int64_t m_nSent = 0;
};
