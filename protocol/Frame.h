#pragma once
// The envelope shared by every frame in both directions:
// "$", four instruction letters, a 16-bit total length, a 24-bit user
// address, the content and an XOR checksum. Multi-byte numbers are
// unsigned big-endian. Frames are byte strings: 0x00 may appear anywhere.

#include <QByteArray>
#include <cstdint>

namespace Frame {

constexpr int kTxBufferSize = 1024;   // the console's transmit buffer
constexpr int kHeaderSize = 10;       // "$", letters, length, address
constexpr int kMinLength = 11;        // header plus checksum, no content
constexpr char kStart = '$';
constexpr std::uint32_t kAddressMask = 0xFFFFFF;  // user addresses travel as 24 bits

// XOR of the first `count` bytes: the checksum of a frame being built.
std::uint8_t Checksum(const char *bytes, int count);

// True when the XOR of every byte of the frame, checksum included, is 0.
// An empty array is no frame and so not intact.
bool IsIntact(const QByteArray &frame);

// Appends the 16-bit length, the low 24 bits of the address and so on.
void AppendU16(QByteArray &frame, std::uint32_t value);
void AppendU24(QByteArray &frame, std::uint32_t value);

// Writes the total length into offsets 5-6 and appends the checksum.
// `frame` holds offsets 0 to L-2 with room reserved for the length.
void Seal(QByteArray &frame);

// Starts a frame: "$", the four letters, a length placeholder and the address.
QByteArray Begin(const char letters[4], std::uint32_t address);

} // namespace Frame
