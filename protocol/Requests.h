#pragma once
// The positioning request (DWSQ) and the message request (TXSQ).

#include "MessageType.h"

#include <QByteArray>
#include <cstdint>

// The built-in test payload of mixed mode: 76 GBK bytes, no terminator.
const QByteArray &MixedModeTestText();

// The content of one message request, derived from the operator's text.
struct MessagePayload {
    std::uint8_t category = 0;  // 0x44 Chinese, 0x46 code and mixed
    std::uint32_t bits = 0;     // length in bits before the low-16 cut
    QByteArray content;         // bytes that go into the frame
    QByteArray typedText;       // as typed, or the test text: no filler "F", no 0xA4
    bool usedTestText = false;  // mixed mode with an empty text
};

enum class PayloadResult {
    Ok,
    EmptyText,     // Chinese or code with nothing typed: nothing is sent
    TooManyDigits, // code digits spell more than the 512-byte reading area
    FrameTooLong,  // the frame would not fit the 1024-byte transmit buffer
};

constexpr int kHexReadCapacity = 512;
constexpr int kMaxMessageContent = 1024 - 18;

PayloadResult BuildMessagePayload(MessageType type, const QByteArray &gbkText,
                                  MessagePayload *payload);

// 22 bytes; address 0 when unknown.
QByteArray BuildPositioningRequest(std::uint32_t localAddress);

// 18 + n bytes; only the low 24 bits of the addresses and the low 16 bits of
// the length and of the bit count are written. A payload of more than
// kMaxMessageContent bytes would overrun the transmit buffer: it gives an
// empty array, never a cut frame.
QByteArray BuildMessageRequest(std::uint32_t sender, std::uint32_t recipient,
                               const MessagePayload &payload);

// "%x" reading of the local address text; 0 for an empty text.
std::uint32_t ReadHexAddress(const QByteArray &text);

// "%u" reading as sscanf does it: leading blanks skipped, an optional sign,
// decimal digits, wrapping modulo 2^32; 0 when no number begins the text.
// *overflowed (optional) tells that the digits exceeded 32 bits.
std::uint32_t ReadUnsigned(const QByteArray &text, bool *overflowed = nullptr);
