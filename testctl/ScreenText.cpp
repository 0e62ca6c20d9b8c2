#include "ScreenText.h"

#include "Gbk.h"
#include "HexText.h"

#include <QCoreApplication>

#include <array>
#include <cstring>

namespace {

// The decimal digits of every byte value, written as they are read.
struct ByteDigits {
    char text[3];
    int size;
};

constexpr std::array<ByteDigits, 256> MakeByteDigits()
{
    std::array<ByteDigits, 256> table{};
    for (int value = 0; value < 256; ++value) {
        ByteDigits &digits = table[std::size_t(value)];
        if (value >= 100)
            digits.text[digits.size++] = char('0' + value / 100);
        if (value >= 10)
            digits.text[digits.size++] = char('0' + value / 10 % 10);
        digits.text[digits.size++] = char('0' + value % 10);
    }
    return table;
}

constexpr std::array<ByteDigits, 256> kByteDigits = MakeByteDigits();

// A text of bounded length put together on the stack: reports come by the
// thousand each second, and the journal shows each again, so a position
// line costs one allocation rather than one call per digit.
class ShortText {
public:
    ShortText &operator<<(char c)
    {
        Q_ASSERT(m_size < kCapacity);
        m_bytes[m_size++] = c;
        return *this;
    }
    ShortText &operator<<(const QByteArray &bytes)
    {
        Q_ASSERT(m_size + bytes.size() <= kCapacity);
        std::memcpy(m_bytes + m_size, bytes.constData(), std::size_t(bytes.size()));
        m_size += int(bytes.size());
        return *this;
    }
    ShortText &Decimal(std::uint64_t value)
    {
        char digits[20];
        int count = 0;
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0)
            *this << digits[--count];
        return *this;
    }
    // A byte's value, from a table: a position line holds fourteen.
    ShortText &Byte(std::uint8_t value)
    {
        Q_ASSERT(m_size + 3 <= kCapacity);
        const ByteDigits &digits = kByteDigits[value];
        std::memcpy(m_bytes + m_size, digits.text, sizeof digits.text);
        m_size += digits.size;
        return *this;
    }
    // At least two digits, the layout of a clock: 8 -> "08", 100 -> "100".
    ShortText &Clock(std::uint8_t value)
    {
        if (value < 10)
            *this << '0';
        return Decimal(value);
    }
    QByteArray Bytes() const { return QByteArray(m_bytes, m_size); }

private:
    static constexpr int kCapacity = 128;   // a position line takes at most 75
    char m_bytes[kCapacity];
    int m_size = 0;
};

using ScreenText::Wording;

// A record's words are the source texts themselves; the screen's are looked
// up once, when first needed (after the translation is in).
QString Tr(const char *text, Wording wording)
{
    return wording == Wording::Screen ? QCoreApplication::translate("ScreenText", text) : QString::fromUtf8(text);
}

// The units of the position line belong to the result log's format too:
// a record keeps them in Chinese.
struct PositionTexts {
    QByteArray longitude;
    QByteArray latitude;
    QByteArray metres;

    explicit PositionTexts(Wording wording)
        : longitude(Gbk::FromUnicode(Tr(QT_TRANSLATE_NOOP("ScreenText", "经"), wording))),
          latitude(Gbk::FromUnicode(Tr(QT_TRANSLATE_NOOP("ScreenText", "纬"), wording))),
          metres(Gbk::FromUnicode(Tr(QT_TRANSLATE_NOOP("ScreenText", "米"), wording)))
    {
    }
    bool operator==(const PositionTexts &other) const
    {
        return longitude == other.longitude && latitude == other.latitude && metres == other.metres;
    }
};

// A set of texts in either wording, each made once, when first asked for.
template <class Texts>
const Texts &InWording(Wording wording)
{
    static const Texts record(Wording::Record);
    if (wording == Wording::Record)
        return record;
    static const Texts screen(Wording::Screen);
    return screen;
}

// A translated line around its one "%1", as GBK pieces: feedback comes by
// the thousand each second, so the pieces are made once, when the first
// feedback arrives (after the translations are in).
struct Pattern {
    QByteArray before;
    QByteArray after;

    explicit Pattern(const QString &translated)
    {
        const qsizetype at = translated.indexOf(QLatin1String("%1"));
        before = Gbk::FromUnicode(at < 0 ? translated : translated.left(at));
        after = at < 0 ? QByteArray() : Gbk::FromUnicode(translated.mid(at + 2));
    }
    QByteArray With(const QByteArray &value) const { return before + value + after; }
};

struct FeedbackTexts {
    explicit FeedbackTexts(Wording w) : wording(w) {}
    Wording wording;   // read by the patterns below as they are made
    Pattern posOk{Tr(QT_TRANSLATE_NOOP("ScreenText", "第%1次定位申请成功"), wording)};
    Pattern msgOk{Tr(QT_TRANSLATE_NOOP("ScreenText", "第%1次通信申请成功"), wording)};
    Pattern ifSet{Tr(QT_TRANSLATE_NOOP("ScreenText", "中频编码设置为%1"), wording)};
    Pattern thresholdSet{Tr(QT_TRANSLATE_NOOP("ScreenText", "阈值设置为%1"), wording)};
    Pattern posFailed{Tr(QT_TRANSLATE_NOOP("ScreenText", "第%1次定位申请失败"), wording)};
    Pattern msgFailed{Tr(QT_TRANSLATE_NOOP("ScreenText", "第%1次通信申请失败"), wording)};
    Pattern ifFailed{Tr(QT_TRANSLATE_NOOP("ScreenText", "中频编码设置失败"), wording)};
    Pattern thresholdFailed{Tr(QT_TRANSLATE_NOOP("ScreenText", "阈值设置失败"), wording)};
    Pattern posCrc{Tr(QT_TRANSLATE_NOOP("ScreenText", "第%1次定位申请CRC错误"), wording)};
    Pattern msgCrc{Tr(QT_TRANSLATE_NOOP("ScreenText", "第%1次通信申请CRC错误"), wording)};
    Pattern waiting{Tr(QT_TRANSLATE_NOOP("ScreenText", "频度未到，等待%1秒"), wording)};
    Pattern other{Tr(QT_TRANSLATE_NOOP("ScreenText", "Others:%1"), wording)};
};

// The lines of one flag for the four instructions that it may answer; a
// setting without a line leaves the feedback box as it is.
struct AnswerLines {
    const Pattern &position;
    const Pattern &message;
    const Pattern *ifCoding;
    const Pattern *threshold;
};

struct Counts {
    std::int64_t posRequests;
    std::int64_t msgTx;
};

std::optional<QByteArray> AnswerText(const Feedback &feedback, Counts counts, const AnswerLines &lines,
                                     const QByteArray &ifValue = QByteArray(),
                                     const QByteArray &thresholdValue = QByteArray())
{
    switch (feedback.answered.value_or(Instruction::Unknown)) {
    case Instruction::DWSQ: return lines.position.With(QByteArray::number(qlonglong(counts.posRequests)));
    case Instruction::TXSQ: return lines.message.With(QByteArray::number(qlonglong(counts.msgTx)));
    case Instruction::BIAN:
        return lines.ifCoding ? std::optional<QByteArray>(lines.ifCoding->With(ifValue)) : std::nullopt;
    case Instruction::YUZH:
        return lines.threshold ? std::optional<QByteArray>(lines.threshold->With(thresholdValue)) : std::nullopt;
    default: return std::nullopt;
    }
}

QByteArray WaitingText(const Feedback &feedback, const FeedbackTexts &lines)
{
    const QByteArray line = lines.waiting.With(ScreenText::Decimal(feedback.waitSeconds));
    switch (feedback.waitField) {
    case WaitField::New: return line + "!NV";
    case WaitField::Old: return line + "!OV";
    case WaitField::None: break;
    }
    return line;
}

// The flag as the hexadecimal text of its byte, "%02X " with its blank.
QByteArray OtherText(const Feedback &feedback, const FeedbackTexts &lines)
{
    QByteArray flag;
    if (feedback.flag != FeedbackFlag::Missing) {
        flag = QByteArray(1, char(feedback.rawFlag));
        BytesToHexText(flag);
    }
    return lines.other.With(flag);
}

// Four single-byte fields: a sep b sep c "." d.
void PutQuad(ShortText &out, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, char separator)
{
    out.Byte(a) << separator;
    out.Byte(b) << separator;
    out.Byte(c) << '.';
    out.Byte(d);
}

void PutAngle(ShortText &out, const Angle &angle)
{
    PutQuad(out, angle.degrees, angle.minutes, angle.seconds, angle.fraction, '/');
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

} // namespace

namespace ScreenText {

QByteArray PositionResult(const PositionFix &fix, Wording wording)
{
    const PositionTexts &units = InWording<PositionTexts>(wording);
    ShortText text;
    text << 'T' << ':';
    PutQuad(text, fix.time.hour, fix.time.minute, fix.time.second, fix.time.fraction, ':');
    text << ' ' << units.longitude << ':';
    PutAngle(text, fix.longitude);
    text << ' ' << units.latitude << ':';
    PutAngle(text, fix.latitude);
    text << ' ' << 'H' << ':';
    text.Decimal(fix.height) << units.metres << ' ' << 'h' << ':';
    text.Decimal(fix.anomaly) << units.metres;
    return text.Bytes();
}

bool PositionWordsAsRecorded()
{
    // Both sets are made once, so their likeness is known from then on.
    static const bool same = InWording<PositionTexts>(Wording::Screen) == InWording<PositionTexts>(Wording::Record);
    return same;
}

// Only an odd count of digits carries a filler, and then every "F" goes.
QByteArray MessageText(const ReceivedMessage &message)
{
    if (message.type == MessageType::Code)
        return CodeDigits(message.payload, message.bits % 8 != 0);
    return message.payload;
}

QByteArray TimeText(const TerminalTime &time)
{
    ShortText text;
    text.Decimal(time.year) << '-';
    text.Decimal(time.month) << '-';
    text.Decimal(time.day) << ' ';
    text.Clock(time.hour) << ':';
    text.Clock(time.minute) << ':';
    text.Clock(time.second);
    return text.Bytes();
}

std::optional<QByteArray> FeedbackText(const Feedback &feedback, std::int64_t posRequests, std::int64_t msgTx,
                                       const QByteArray &ifValue, const QByteArray &thresholdValue,
                                       Wording wording)
{
    const FeedbackTexts &l = InWording<FeedbackTexts>(wording);
    const Counts counts{posRequests, msgTx};
    switch (feedback.flag) {
    case FeedbackFlag::Ok:
        return AnswerText(feedback, counts, {l.posOk, l.msgOk, &l.ifSet, &l.thresholdSet}, ifValue, thresholdValue);
    case FeedbackFlag::Failed:
        return AnswerText(feedback, counts, {l.posFailed, l.msgFailed, &l.ifFailed, &l.thresholdFailed});
    case FeedbackFlag::CrcError:
        return AnswerText(feedback, counts, {l.posCrc, l.msgCrc, nullptr, nullptr});
    case FeedbackFlag::Waiting:
        return WaitingText(feedback, l);
    case FeedbackFlag::Suppressed:
        return std::nullopt;
    case FeedbackFlag::Other:
    case FeedbackFlag::Missing:
        break;
    }
    return OtherText(feedback, l);
}

QString CountOnScreen(const QByteArray &gbk)
{
    static const char *const kLabels[] = {QT_TRANSLATE_NOOP("ScreenText", "成功率:"),
                                          QT_TRANSLATE_NOOP("ScreenText", "成功:"),
                                          QT_TRANSLATE_NOOP("ScreenText", "请求:")};
    const QString text = Gbk::ToUnicode(gbk);
    for (const char *label : kLabels) {
        const QString chinese = QString::fromUtf8(label);
        if (text.startsWith(chinese))
            return QCoreApplication::translate("ScreenText", label) + text.mid(chinese.size());
    }
    return text;
}

QByteArray Decimal(std::uint64_t value)
{
    return ShortText().Decimal(value).Bytes();
}

} // namespace ScreenText
