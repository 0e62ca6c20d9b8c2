/*
 * Assembles and checks frames held in a growing byte array. Begin lays down the header with a zero
 * length, the caller appends content, and Seal finishes the frame. Seal runs once per frame, since
 * a second call would count the first checksum as content.
 */
#include "Frame.h"

namespace Frame {

std::uint8_t Checksum(const char *bytes, int count)
{
    std::uint8_t c = 0;
    for (int i = 0; i < count; ++i)
        c ^= static_cast<std::uint8_t>(bytes[i]);
    return c;
}

bool IsIntact(const QByteArray &frame)
{
    // An empty array has an XOR of 0 too, but it is no frame.
    return !frame.isEmpty() && Checksum(frame.constData(), int(frame.size())) == 0;
}

void AppendU16(QByteArray &frame, std::uint32_t value)
{
    frame.append(char((value >> 8) & 0xFF));
    frame.append(char(value & 0xFF));
}

void AppendU24(QByteArray &frame, std::uint32_t value)
{
    frame.append(char((value >> 16) & 0xFF));
    AppendU16(frame, value);
}

void Seal(QByteArray &frame)
{
    constexpr int kLengthEnd = 7;
    if (frame.size() < kLengthEnd)
        frame.resize(kLengthEnd, '\0'); // never write the length past the end
    // The added one is the checksum still to come: 11 bytes so far give 12, stored as 00 0C.
    const std::uint32_t length = std::uint32_t(frame.size()) + 1;
    frame[5] = char((length >> 8) & 0xFF);
    frame[6] = char(length & 0xFF);
    // Computed after the length is written, because IsIntact XORs those bytes too.
    frame.append(char(Checksum(frame.constData(), int(frame.size()))));
}

QByteArray Begin(const char letters[4], std::uint32_t address)
{
    QByteArray frame;
    frame.reserve(64);
    frame.append(kStart);
    frame.append(letters, 4);
    AppendU16(frame, 0);
    AppendU24(frame, address);
    return frame;
}

} // namespace Frame
