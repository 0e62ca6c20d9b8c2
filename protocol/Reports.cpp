#include "Reports.h"

#include "Dispatch.h"
#include "HexText.h"

#include <tuple>

namespace {

// FieldValue of one byte, read here: a position alone reads twelve.
std::uint8_t ByteField(const QByteArray &frame, int offset)
{
    return offset < frame.size() ? std::uint8_t(frame[offset]) : 0;
}

// ---- $DWXX

constexpr int kTimeAt = 14;
// The fields lie back to back: time at 14-17, longitude at 18-21, latitude at 22-25, height at
// 26-27, anomaly at 28-29.
constexpr int kLongitudeAt = 18;
constexpr int kLatitudeAt = 22;
constexpr int kHeightAt = 26;
constexpr int kAnomalyAt = 28;

Angle AngleAt(const QByteArray &frame, int offset)
{
    return {ByteField(frame, offset), ByteField(frame, offset + 1), ByteField(frame, offset + 2),
            ByteField(frame, offset + 3)};
}

// ---- $TXXX

constexpr int kCategoryAt = 10;
constexpr int kSenderAt = 11;
constexpr int kBitLengthAt = 16;
constexpr int kContentAt = 18;
// Differs from the category of an outgoing code message, which is 0x46 in Requests.cpp.
constexpr std::uint8_t kCodeCategory = 0x60;
constexpr std::uint8_t kMixedMark = 0xA4;

// Whole 4-bit digits round up; L = 1 to 3 gives no byte.
std::uint64_t ContentSize(std::uint64_t bits)
{
    // Three code digits are 12 bits and take (12 + 4) / 8 = 2 bytes; 9 bits give 13 / 8 = 1, so a
    // remainder under 4 bits is dropped.
    return bits % 8 == 0 ? bits / 8 : (bits + 4) / 8;
}

// ByteField reads an absent byte as 0; this check keeps absent and present apart, so nothing
// matches past the end.
bool HasByte(const QByteArray &frame, int offset, std::uint8_t value)
{
    // The cast matters where char is signed: 0xA4 would otherwise compare as -92 and never match.
    return offset < frame.size() && std::uint8_t(frame[offset]) == value;
}

// ---- $FKXX

constexpr int kFlagAt = 10;
constexpr int kAnsweredAt = 11;
constexpr int kAnsweredSize = 4;
// Shares offset 11 with the first letter of an answered instruction; the flag decides which of the
// two readings applies.
constexpr int kOldWaitAt = 11;
constexpr int kNewWaitAt = 14;

// Codes without a case become Other, and the caller can still see them in rawFlag. Missing never
// comes from here: it is the default that DecodeFeedback leaves in place.
FeedbackFlag FlagOf(std::uint8_t flag)
{
    switch (flag) {
    case 0x00: return FeedbackFlag::Ok;
    case 0x01: return FeedbackFlag::Failed;
    case 0x04: return FeedbackFlag::Waiting;
    case 0x06: return FeedbackFlag::CrcError;
    case 0x07: return FeedbackFlag::Suppressed;
    default: return FeedbackFlag::Other;
    }
}

bool NamesInstruction(FeedbackFlag flag)
{
    return flag == FeedbackFlag::Ok || flag == FeedbackFlag::Failed || flag == FeedbackFlag::CrcError;
}

Instruction AnsweredInstruction(const QByteArray &frame)
{
    // The letters fill offsets 11-14, so 15 bytes are needed. A shorter frame gives Unknown, which
    // leaves answered set but holding Unknown, not empty.
    if (frame.size() < kAnsweredAt + kAnsweredSize)
        return Instruction::Unknown;
    return InstructionNamed(QByteArrayView(frame.constData() + kAnsweredAt, kAnsweredSize));
}

// The window shows a suppression by its count alone, but terminals put the
// suppressed instruction's letters where a success names its own: with
// them the suppression is told apart from the other kind of request still
// waiting. Without them (zeros, or a frame cut short) it names nothing.
void ReadSuppressedInstruction(const QByteArray &frame, Feedback &feedback)
{
    const Instruction named = AnsweredInstruction(frame);
    if (named != Instruction::Unknown)
        feedback.answered = named;
}

// A zero byte counts as no waiting time. With 30 at offset 11 and 0 at offset 14 the result is 30
// from Old; with both zero, the defaults 0 and None stay.
void ReadWait(const QByteArray &frame, Feedback &feedback)
{
    const std::uint8_t newWait = ByteField(frame, kNewWaitAt);
    const std::uint8_t oldWait = ByteField(frame, kOldWaitAt);
    if (newWait > 0) {
        feedback.waitSeconds = newWait;
        feedback.waitField = WaitField::New;
    } else if (oldWait > 0) {
        feedback.waitSeconds = oldWait;
        feedback.waitField = WaitField::Old;
    }
}

// ---- $ICXX, $ZJXX, $SJXX

constexpr int kAddressAt = 7;
constexpr int kAddressSize = 3;
constexpr int kServiceFreqAt = 15;
constexpr int kLengthLowAt = 6;
constexpr int kBeamsAt = 14;
constexpr int kLongSelfCheck = 25;
constexpr int kYearAt = 10;
constexpr int kMonthAt = 12;
constexpr int kDayAt = 13;
constexpr int kHourAt = 14;
constexpr int kMinuteAt = 15;
constexpr int kSecondAt = 16;

// Each overload ties references to the members that equality looks at, so a member added to a
// struct must be added here too or two differing values compare equal. The ties refer to the
// argument and must not outlive it.
auto Fields(const ClockTime &t) { return std::tie(t.hour, t.minute, t.second, t.fraction); }
auto Fields(const Angle &a) { return std::tie(a.degrees, a.minutes, a.seconds, a.fraction); }
auto Fields(const PositionFix &p) { return std::tie(p.time, p.longitude, p.latitude, p.height, p.anomaly); }
auto Fields(const ReceivedMessage &m) { return std::tie(m.sender, m.type, m.bits, m.payload, m.intact); }
auto Fields(const Feedback &f) { return std::tie(f.flag, f.rawFlag, f.answered, f.waitSeconds, f.waitField); }
auto Fields(const CardInfo &c) { return std::tie(c.address, c.addressHex, c.serviceFreq); }
auto Fields(const BeamLevels &b) { return std::tie(b.level, b.count); }
auto Fields(const TerminalTime &t) { return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second); }

} // namespace

PositionFix DecodePosition(const QByteArray &frame)
{
    PositionFix fix;
    fix.time = {ByteField(frame, kTimeAt), ByteField(frame, kTimeAt + 1), ByteField(frame, kTimeAt + 2),
                ByteField(frame, kTimeAt + 3)};
    fix.longitude = AngleAt(frame, kLongitudeAt);
    fix.latitude = AngleAt(frame, kLatitudeAt);
    fix.height = std::uint16_t(FieldValue(frame, kHeightAt, 2));
    fix.anomaly = std::uint16_t(FieldValue(frame, kAnomalyAt, 2));
    return fix;
}

ReceivedMessage DecodeMessage(const QByteArray &frame)
{
    ReceivedMessage message;
    message.sender = std::uint32_t(FieldValue(frame, kSenderAt, 3));
    const std::uint64_t bits = FieldValue(frame, kBitLengthAt, 2);
    message.bits = std::uint32_t(bits);
    const std::uint64_t size = ContentSize(bits);
    // The flag follows the content: 16 bits give 2 bytes and put it at 18 + 2 = 20, so the frame
    // needs at least 21 bytes to be intact.
    const std::uint64_t flagAt = kContentAt + size;
    message.intact = flagAt < std::uint64_t(frame.size()) && frame[qsizetype(flagAt)] == 0;

    // mid stops at the end of the frame, so a message cut short keeps the content that arrived,
    // with intact false.
    message.payload = frame.mid(kContentAt, qsizetype(size));
    // The mark is looked for at offset 18 even when the length promises no
    // content, as the terminal's own console does.
    if (HasByte(frame, kCategoryAt, kCodeCategory)) {
        message.type = HasByte(frame, kContentAt, kMixedMark) ? MessageType::Mixed : MessageType::Code;
        // bits still counts the mark: a mixed message of 24 bits ends with a payload of 2 bytes.
        // Removing from an empty payload does nothing.
        if (message.type == MessageType::Mixed)
            message.payload.remove(0, 1);
    }
    return message;
}

Feedback DecodeFeedback(const QByteArray &frame)
{
    Feedback feedback;
    if (frame.size() <= kFlagAt)
        return feedback;
    feedback.rawFlag = std::uint8_t(frame[kFlagAt]);
    feedback.flag = FlagOf(feedback.rawFlag);
    if (NamesInstruction(feedback.flag))
        feedback.answered = AnsweredInstruction(frame);
    else if (feedback.flag == FeedbackFlag::Waiting)
        ReadWait(frame, feedback);
    else if (feedback.flag == FeedbackFlag::Suppressed)
        ReadSuppressedInstruction(frame, feedback);
    return feedback;
}

CardInfo DecodeCardInfo(const QByteArray &frame)
{
    CardInfo card;
    card.address = std::uint32_t(FieldValue(frame, kAddressAt, kAddressSize));
    // Taken from the bytes, not from the number, so leading zeros stay: 01 AB 2C gives "01AB2C".
    card.addressHex = frame.mid(kAddressAt, kAddressSize).toHex().toUpper();
    card.serviceFreq = std::uint16_t(FieldValue(frame, kServiceFreqAt, 2));
    return card;
}

BeamLevels DecodeBeamLevels(const QByteArray &frame)
{
    BeamLevels beams;
    // The count follows the length field, not the bytes received, and never exceeds the ten places
    // of level. Levels at or past count stay 0.
    beams.count = FieldValue(frame, kLengthLowAt, 1) == kLongSelfCheck ? 10 : 6;
    for (int i = 0; i < beams.count; ++i)
        beams.level[std::size_t(i)] = ByteField(frame, kBeamsAt + i);
    return beams;
}

TerminalTime DecodeTime(const QByteArray &frame)
{
    TerminalTime time;
    time.year = std::uint16_t(FieldValue(frame, kYearAt, 2));
    time.month = ByteField(frame, kMonthAt);
    time.day = ByteField(frame, kDayAt);
    time.hour = ByteField(frame, kHourAt);
    time.minute = ByteField(frame, kMinuteAt);
    time.second = ByteField(frame, kSecondAt);
    return time;
}

// The returned struct selects the variant's alternative. A kind without a case falls out of the
// switch and gives monostate.
ReportValue DecodeReport(const QByteArray &frame)
{
    switch (ClassifyFrame(frame)) {
    case ReportKind::DWXX: return DecodePosition(frame);
    case ReportKind::ICXX: return DecodeCardInfo(frame);
    case ReportKind::SJXX: return DecodeTime(frame);
    case ReportKind::TXXX: return DecodeMessage(frame);
    case ReportKind::ZJXX: return DecodeBeamLevels(frame);
    case ReportKind::FKXX: return DecodeFeedback(frame);
    case ReportKind::None: break;
    }
    return std::monostate();
}

// These also let two ReportValue variants be compared, since std::variant needs equality on its
// alternatives.
bool operator==(const ClockTime &a, const ClockTime &b) { return Fields(a) == Fields(b); }
bool operator==(const Angle &a, const Angle &b) { return Fields(a) == Fields(b); }
bool operator==(const PositionFix &a, const PositionFix &b) { return Fields(a) == Fields(b); }
bool operator==(const ReceivedMessage &a, const ReceivedMessage &b) { return Fields(a) == Fields(b); }
bool operator==(const Feedback &a, const Feedback &b) { return Fields(a) == Fields(b); }
bool operator==(const CardInfo &a, const CardInfo &b) { return Fields(a) == Fields(b); }
bool operator==(const BeamLevels &a, const BeamLevels &b) { return Fields(a) == Fields(b); }
bool operator==(const TerminalTime &a, const TerminalTime &b) { return Fields(a) == Fields(b); }
