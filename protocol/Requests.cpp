/*
 * Builds the two request frames and reads the numbers an operator types. A message takes two
 * steps: BuildMessagePayload turns the text into category, bit count and content, and
 * BuildMessageRequest puts these into a frame. Both frames run from Frame::Begin through the
 * appended fields to Frame::Seal, which comes last. The two number readers share SkipSpaceAndSign
 * and stop at the first character that is no digit.
 */
#include "Requests.h"

#include "Frame.h"
#include "Gbk.h"
#include "HexText.h"

namespace {

constexpr std::uint8_t kCategoryChinese = 0x44;
constexpr std::uint8_t kCategoryCode = 0x46;
constexpr char kMixedMark = char(0xA4);
constexpr std::uint8_t kPositioningCategory = 0x04;
constexpr int kPositioningZeros = 10; // altitude, antenna, pressure, frequency
// Ten bytes up to the end of the user address, then category 1, recipient 3, bit count 2, answer
// byte 1 and the closing byte 1.
constexpr int kMessageOverhead = 18;

PayloadResult CodePayload(const QByteArray &text, MessagePayload *payload)
{
    if (text.isEmpty())
        return PayloadResult::EmptyText;
    payload->category = kCategoryCode;
    // Counted before the filler is added: "ABC" gives 12 bits, though "ABCF" goes out as 2 bytes.
    // The receiver can so tell the filler from a typed digit.
    payload->bits = 4u * std::uint32_t(text.size());
    payload->typedText = text;
    QByteArray digits = text;
    if (digits.size() % 2 != 0)
        digits.append('F');
    unsigned char area[kHexReadCapacity];
    bool outOfRoom = false;
    const int n = HexTextToBytes(digits, area, kHexReadCapacity, &outOfRoom);
    if (outOfRoom)
        return PayloadResult::TooManyDigits;
    payload->content = QByteArray(reinterpret_cast<const char *>(area), n);
    return PayloadResult::Ok;
}

PayloadResult ChinesePayload(const QByteArray &text, MessagePayload *payload)
{
    if (text.isEmpty())
        return PayloadResult::EmptyText;
    payload->category = kCategoryChinese;
    payload->typedText = text;
    payload->content = text;
    // The text is already GBK, so a two-byte character counts 16 bits.
    payload->bits = 8u * std::uint32_t(text.size());
    return PayloadResult::Ok;
}

// An empty text is no error here, unlike in the other two forms. The mark counts as content: the
// 76-byte test text gives 77 bytes and 616 bits.
PayloadResult MixedPayload(const QByteArray &text, MessagePayload *payload)
{
    payload->usedTestText = text.isEmpty();
    payload->category = kCategoryCode;
    payload->typedText = payload->usedTestText ? MixedModeTestText() : text;
    payload->content = kMixedMark + payload->typedText;
    payload->bits = 8u * std::uint32_t(payload->content.size());
    return PayloadResult::Ok;
}

// Plain comparisons accept GBK bytes, which are negative where char is signed and may not be
// passed to isspace.
bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What scanf does before the digits of "%u" and "%x": skip white space and
// take one sign. Returns the index of the first digit candidate.
int SkipSpaceAndSign(const QByteArray &text, bool *negative)
{
    int i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    *negative = false;
    // Only one sign is taken, so "--5" stops at the second one and reads as 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        *negative = text[i] == '-';
        ++i;
    }
    return i;
}

} // namespace

const QByteArray &MixedModeTestText()
{
    static const QByteArray text = Gbk::FromUnicode(QStringLiteral(
        "北斗模块通信测试[混发模式]-!@#$%^&*()~1234567890_ABCDEFGHIJKLMNOPQRSTUVWXYZ."));
    return text;
}

PayloadResult BuildMessagePayload(MessageType type, const QByteArray &gbkText,
                                  MessagePayload *payload)
{
    // Filled locally so that a failure part way never leaves the caller with half a payload; it
    // gets an empty one instead.
    MessagePayload built;
    PayloadResult result = PayloadResult::Ok;
    switch (type) {
    case MessageType::Code:
        result = CodePayload(gbkText, &built);
        break;
    case MessageType::Chinese:
        result = ChinesePayload(gbkText, &built);
        break;
    case MessageType::Mixed:
        result = MixedPayload(gbkText, &built);
        break;
    }
    // The mixed mark uses one of the 1006 bytes, which leaves 1005 for the text.
    if (result == PayloadResult::Ok && built.content.size() > kMaxMessageContent)
        result = PayloadResult::FrameTooLong;
    if (payload)
        *payload = result == PayloadResult::Ok ? built : MessagePayload();
    return result;
}

QByteArray BuildPositioningRequest(std::uint32_t localAddress)
{
    QByteArray frame = Frame::Begin("DWSQ", localAddress);
    frame.append(char(kPositioningCategory));
    frame.append(kPositioningZeros, '\0');
    Frame::Seal(frame);
    return frame;
}

QByteArray BuildMessageRequest(std::uint32_t sender, std::uint32_t recipient,
                               const MessagePayload &payload)
{
    // Checked again because a caller can fill a MessagePayload without BuildMessagePayload.
    if (payload.content.size() > kMaxMessageContent)
        return QByteArray();
    QByteArray frame = Frame::Begin("TXSQ", sender);
    frame.reserve(kMessageOverhead + payload.content.size());
    frame.append(char(payload.category));
    Frame::AppendU24(frame, recipient);
    Frame::AppendU16(frame, payload.bits);
    frame.append('\0'); // no answer asked for
    frame.append(payload.content);
    Frame::Seal(frame);
    return frame;
}

std::uint32_t ReadHexAddress(const QByteArray &text)
{
    bool negative = false;
    int i = SkipSpaceAndSign(text, &negative);
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')
        && HexDigitValue(text[i + 2]) < 16)
        i += 2;
    std::uint32_t value = 0;
    // Digits beyond eight push the first ones out without notice: "123456789" gives 0x23456789.
    for (; i < text.size() && HexDigitValue(text[i]) < 16; ++i)
        value = (value << 4) | std::uint32_t(HexDigitValue(text[i]));
    return negative ? 0u - value : value;
}

std::uint32_t ReadUnsigned(const QByteArray &text, bool *overflowed)
{
    bool negative = false;
    int i = SkipSpaceAndSign(text, &negative);
    std::uint32_t value = 0;
    bool wrapped = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Computed in 64 bits so that the excess can be seen before the cut.
        const std::uint64_t next = std::uint64_t(value) * 10u + std::uint64_t(text[i] - '0');
        // Once set it stays set: 4294967296 wraps to 0, and the digits after it would look
        // harmless.
        wrapped = wrapped || next > 0xFFFFFFFFu;
        value = std::uint32_t(next);
    }
    if (overflowed)
        *overflowed = wrapped;
    // A minus sign does not count as overflow: "-1" gives 4294967295 with *overflowed false.
    return negative ? 0u - value : value;
}
