#pragma once
// Cuts the received byte stream into frames, one byte at a time.
// A "$" starts a frame only between frames; the length field decides where
// it ends (1..6 close after 7 bytes, 0 or above 242 after 242 bytes); the
// XOR check decides whether it is handed on.

#include <QByteArray>
#include <cstdint>

class CRxAssembler {
public:
    // The longest frame the rules can gather; reserved once.
    static constexpr int kMaxFrame = 242;

    CRxAssembler();

    // Takes one byte. Returns true exactly when an intact frame has just
    // completed; Frame() then holds it until the next call.
    bool PushByte(std::uint8_t b);
    // Takes bytes as PushByte takes them one after another, up to the one
    // that closes a frame, and says how many it took; HasFrame() and
    // IsDamaged() then tell what closed. A read of a flooded line brings
    // thousands of bytes, most of them inside frames of known length.
    qsizetype Push(const char *bytes, qsizetype count);
    // True when the byte last taken closed an intact frame.
    bool HasFrame() const { return m_bFrameDone && !m_bDamaged; }

    const QByteArray &Frame() const { return m_strRxFrame; }
    // True when the byte just taken closed a frame whose checksum is
    // wrong; Frame() then holds its bytes until the next call.
    bool IsDamaged() const { return m_bDamaged; }
    bool IsGathering() const { return m_nRxPos != 0; }

private:
    void EmptyFrame();
    bool TakeHeaderByte(std::uint8_t b);
    void Gather(const char *bytes, qsizetype count);
    void Close();

    std::uint32_t m_nRxPos = 0;   // 0 while waiting for "$", else bytes gathered
    std::uint32_t m_nRxXor = 0x24;
    std::uint32_t m_nRxLen = 0;   // value of the length field
    QByteArray m_strRxFrame;
    bool m_bFrameDone = false;    // the held frame is emptied by the next byte
    bool m_bDamaged = false;      // and it failed its checksum
};
