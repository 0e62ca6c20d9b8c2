#include "Reports.h"

#include "Gbk.h"
#include "HexText.h"

#include <optional>

namespace {

// The Chinese pieces of the report texts, converted once.
struct ReportTexts {
    QByteArray longitude = Gbk::FromUnicode(QStringLiteral("经"));
    QByteArray latitude = Gbk::FromUnicode(QStringLiteral("纬"));
    QByteArray metres = Gbk::FromUnicode(QStringLiteral("米"));
    QByteArray ordinal = Gbk::FromUnicode(QStringLiteral("第"));
    QByteArray posOk = Gbk::FromUnicode(QStringLiteral("次定位申请成功"));
    QByteArray msgOk = Gbk::FromUnicode(QStringLiteral("次通信申请成功"));
    QByteArray ifSet = Gbk::FromUnicode(QStringLiteral("中频编码设置为"));
    QByteArray thresholdSet = Gbk::FromUnicode(QStringLiteral("阈值设置为"));
    QByteArray posFailed = Gbk::FromUnicode(QStringLiteral("次定位申请失败"));
    QByteArray msgFailed = Gbk::FromUnicode(QStringLiteral("次通信申请失败"));
    QByteArray ifFailed = Gbk::FromUnicode(QStringLiteral("中频编码设置失败"));
    QByteArray thresholdFailed = Gbk::FromUnicode(QStringLiteral("阈值设置失败"));
    QByteArray posCrc = Gbk::FromUnicode(QStringLiteral("次定位申请CRC错误"));
    QByteArray msgCrc = Gbk::FromUnicode(QStringLiteral("次通信申请CRC错误"));
    QByteArray waiting = Gbk::FromUnicode(QStringLiteral("频度未到，等待"));
    QByteArray seconds = Gbk::FromUnicode(QStringLiteral("秒"));
};

const ReportTexts &Texts()
{
    static const ReportTexts texts;
    return texts;
}

bool HasByte(const QByteArray &frame, int offset)
{
    return offset < frame.size();
}

std::uint8_t ByteAt(const QByteArray &frame, int offset)
{
    return static_cast<std::uint8_t>(frame[offset]);
}

// ---- $DWXX

constexpr int kTimeAt = 14;
constexpr int kLongitudeAt = 18;
constexpr int kLatitudeAt = 22;
constexpr int kHeightAt = 26;
constexpr int kAnomalyAt = 28;

// Four single-byte fields: a sep b sep c "." d.
void AppendQuad(QByteArray &out, const QByteArray &frame, int offset, char separator)
{
    AppendFieldDecimal(out, frame, offset, 1);
    out.append(separator);
    AppendFieldDecimal(out, frame, offset + 1, 1);
    out.append(separator);
    AppendFieldDecimal(out, frame, offset + 2, 1);
    out.append('.');
    AppendFieldDecimal(out, frame, offset + 3, 1);
}

// ---- $TXXX

constexpr int kCategoryAt = 10;
constexpr int kSenderAt = 11;
constexpr int kBitLengthAt = 16;
constexpr int kContentAt = 18;
constexpr std::uint8_t kCodeCategory = 0x60;
constexpr std::uint8_t kMixedMark = 0xA4;

std::uint64_t ContentSize(std::uint64_t bits)
{
    return bits % 8 == 0 ? bits / 8 : (bits + 4) / 8;
}

QByteArray CodeDigits(const QByteArray &content, bool dropFiller)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QByteArray digits;
    digits.reserve(content.size() * 2);
    for (char c : content) {
        const auto b = static_cast<unsigned char>(c);
        for (char d : {kDigits[b >> 4], kDigits[b & 0x0F]}) {
            if (!(dropFiller && d == 'F'))
                digits.append(d);
        }
    }
    return digits;
}

// ---- $FKXX

constexpr int kFlagAt = 10;
constexpr int kInstructionAt = 11;
constexpr int kInstructionSize = 4;
constexpr int kOldWaitAt = 11;
constexpr int kNewWaitAt = 14;

enum FeedbackFlag : std::uint8_t {
    kDone = 0x00,
    kFailed = 0x01,
    kTooEarly = 0x04,
    kCrcError = 0x06,
    kSuppressed = 0x07,
};

enum class Answered { Positioning, Message, IfCoding, Threshold, Other };

Answered AnsweredInstruction(const QByteArray &frame)
{
    if (frame.size() < kInstructionAt + kInstructionSize)
        return Answered::Other;
    const QByteArrayView letters(frame.constData() + kInstructionAt, kInstructionSize);
    if (letters == "DWSQ")
        return Answered::Positioning;
    if (letters == "TXSQ")
        return Answered::Message;
    if (letters == "BIAN")
        return Answered::IfCoding;
    if (letters == "YUZH")
        return Answered::Threshold;
    return Answered::Other;
}

Feedback TextFeedback(QByteArray text)
{
    Feedback feedback;
    feedback.kind = Feedback::Text;
    feedback.text = std::move(text);
    return feedback;
}

Feedback Numbered(std::int64_t count, const QByteArray &tail)
{
    QByteArray text = Texts().ordinal;
    text.append(QByteArray::number(qlonglong(count)));
    text.append(tail);
    return TextFeedback(std::move(text));
}

// The texts of one flag for the four instructions it may answer; a setting
// without a text leaves the feedback box as it is.
struct AnswerTexts {
    const QByteArray &position;
    const QByteArray &message;
    std::optional<QByteArray> ifCoding;
    std::optional<QByteArray> threshold;
};

Feedback AnswerFeedback(const QByteArray &frame, std::int64_t posRequests, std::int64_t msgTx,
                        const AnswerTexts &texts)
{
    switch (AnsweredInstruction(frame)) {
    case Answered::Positioning:
        return Numbered(posRequests, texts.position);
    case Answered::Message:
        return Numbered(msgTx, texts.message);
    case Answered::IfCoding:
        return texts.ifCoding ? TextFeedback(*texts.ifCoding) : Feedback();
    case Answered::Threshold:
        return texts.threshold ? TextFeedback(*texts.threshold) : Feedback();
    case Answered::Other:
        break;
    }
    return Feedback();
}

Feedback WaitingFeedback(const QByteArray &frame)
{
    const std::uint64_t newWait = FieldValue(frame, kNewWaitAt, 1);
    const std::uint64_t oldWait = FieldValue(frame, kOldWaitAt, 1);
    QByteArray text = Texts().waiting;
    if (newWait == 0 && oldWait == 0) {
        text.append('0');
        text.append(Texts().seconds);
    } else {
        AppendDecimal(text, newWait > 0 ? newWait : oldWait);
        text.append(Texts().seconds);
        text.append(newWait > 0 ? "!NV" : "!OV");
    }
    return TextFeedback(std::move(text));
}

Feedback OtherFeedback(const QByteArray &frame)
{
    QByteArray flag = frame.mid(kFlagAt, 1);
    BytesToHexText(flag);
    return TextFeedback("Others:" + flag);
}

// ---- $ICXX, $ZJXX, $SJXX

constexpr int kAddressAt = 7;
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

// At least two digits, the layout of a clock: 8 -> "08", 100 -> "100".
void AppendClockPart(QByteArray &out, const QByteArray &frame, int offset)
{
    const std::uint64_t value = FieldValue(frame, offset, 1);
    if (value < 10)
        out.append('0');
    AppendDecimal(out, value);
}

} // namespace

QByteArray PositionResultText(const QByteArray &frame)
{
    const ReportTexts &texts = Texts();
    QByteArray text;
    text.reserve(80);
    text.append("T:");
    AppendQuad(text, frame, kTimeAt, ':');
    text.append(' ').append(texts.longitude).append(':');
    AppendQuad(text, frame, kLongitudeAt, '/');
    text.append(' ').append(texts.latitude).append(':');
    AppendQuad(text, frame, kLatitudeAt, '/');
    text.append(" H:");
    AppendFieldDecimal(text, frame, kHeightAt, 2);
    text.append(texts.metres).append(" h:");
    AppendFieldDecimal(text, frame, kAnomalyAt, 2);
    text.append(texts.metres);
    return text;
}

ReceivedMessage DecodeMessage(const QByteArray &frame)
{
    ReceivedMessage message;
    message.sender = FieldToDecimal(frame, kSenderAt, 3);
    const std::uint64_t bits = FieldValue(frame, kBitLengthAt, 2);
    const std::uint64_t size = ContentSize(bits);
    const QByteArray content = frame.mid(kContentAt, qsizetype(size));
    const std::uint64_t flagAt = kContentAt + size;
    message.intact = flagAt < std::uint64_t(frame.size()) && frame[qsizetype(flagAt)] == 0;

    const bool codeForm = HasByte(frame, kCategoryAt) && ByteAt(frame, kCategoryAt) == kCodeCategory;
    const bool mixed = codeForm && HasByte(frame, kContentAt) && ByteAt(frame, kContentAt) == kMixedMark;
    if (mixed)
        message.text = content.mid(1);
    else if (codeForm)
        message.text = CodeDigits(content, bits % 8 != 0);
    else
        message.text = content;
    return message;
}

Feedback DecodeFeedback(const QByteArray &frame, std::int64_t posRequests, std::int64_t msgTx,
                        const QByteArray &ifValue, const QByteArray &thresholdValue)
{
    if (!HasByte(frame, kFlagAt))
        return OtherFeedback(frame);
    const ReportTexts &t = Texts();
    switch (ByteAt(frame, kFlagAt)) {
    case kDone:
        return AnswerFeedback(frame, posRequests, msgTx,
                              {t.posOk, t.msgOk, t.ifSet + ifValue,
                               t.thresholdSet + thresholdValue});
    case kFailed:
        return AnswerFeedback(frame, posRequests, msgTx,
                              {t.posFailed, t.msgFailed, t.ifFailed, t.thresholdFailed});
    case kCrcError:
        return AnswerFeedback(frame, posRequests, msgTx,
                              {t.posCrc, t.msgCrc, std::nullopt, std::nullopt});
    case kTooEarly:
        return WaitingFeedback(frame);
    case kSuppressed: {
        Feedback feedback;
        feedback.kind = Feedback::Suppression;
        return feedback;
    }
    default:
        return OtherFeedback(frame);
    }
}

CardInfo DecodeCardInfo(const QByteArray &frame)
{
    CardInfo card;
    card.localAddrHex = frame.mid(kAddressAt, 3).toHex().toUpper();
    card.localAddr = FieldToDecimal(frame, kAddressAt, 3);
    const std::uint64_t freq = FieldValue(frame, kServiceFreqAt, 2);
    card.serviceFreq = QByteArray::number(qulonglong(freq));
    card.serviceFreqValue = int(freq);
    return card;
}

BeamLevels DecodeBeamLevels(const QByteArray &frame)
{
    BeamLevels beams;
    beams.count = FieldValue(frame, kLengthLowAt, 1) == kLongSelfCheck ? 10 : 6;
    for (int i = 0; i < beams.count; ++i)
        beams.level[i] = FieldToDecimal(frame, kBeamsAt + i, 1);
    return beams;
}

QByteArray TimeText(const QByteArray &frame)
{
    QByteArray text;
    text.reserve(24);
    AppendFieldDecimal(text, frame, kYearAt, 2);
    text.append('-');
    AppendFieldDecimal(text, frame, kMonthAt, 1);
    text.append('-');
    AppendFieldDecimal(text, frame, kDayAt, 1);
    text.append(' ');
    AppendClockPart(text, frame, kHourAt);
    text.append(':');
    AppendClockPart(text, frame, kMinuteAt);
    text.append(':');
    AppendClockPart(text, frame, kSecondAt);
    return text;
}
