#include "Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtAlgorithms>
#include <QtEndian>

#include <array>
#include <cstring>
#include <cstdint>
#include <vector>

namespace {

constexpr char kCodecName[] = "GBK";

void RequireCodec(bool valid)
{
    if (!valid)
        qFatal("No GBK codec in this Qt (Qt Core needs ICU): terminal texts cannot be converted");
}

QStringEncoder OpenEncoder()
{
    QStringEncoder encoder(kCodecName, QStringConverter::Flag::Stateless);
    RequireCodec(encoder.isValid());
    return encoder;
}

QStringDecoder OpenDecoder()
{
    QStringDecoder decoder(kCodecName, QStringConverter::Flag::Stateless);
    RequireCodec(decoder.isValid());
    return decoder;
}

// Converters are not safe to share between threads: each thread opens its
// own, once.
QStringEncoder &Encoder()
{
    thread_local QStringEncoder encoder = OpenEncoder();
    return encoder;
}

QStringDecoder &Decoder()
{
    thread_local QStringDecoder decoder = OpenDecoder();
    return decoder;
}

// The UTF-8 of single GBK characters, each learned from the converter the
// first time it is met: a journal line per report would otherwise cost a
// converter call and a QString. Only what is certainly one character alone
// is learned: an ASCII byte that the converter takes as one character, and
// a lead byte (one the converter holds back when it comes last) with a byte
// after it that together give one character other than U+FFFD. A text made
// of such characters converts to them one after another, since the
// converter starts afresh at each one; any other text goes to the converter
// whole.
class CLearnedCharacters {
public:
    CLearnedCharacters()
    {
        for (int byte = 0; byte < 0x80; ++byte) {
            const std::uint32_t packed = Learn(QByteArray(1, char(byte)));
            m_bAsciiIsItself = m_bAsciiIsItself && packed == (1u << 24 | std::uint32_t(byte));
        }
    }

    // Every ASCII byte stands for itself, as the converter has always had
    // it; were that ever not so, every text would go to the converter.
    bool AsciiIsItself() const { return m_bAsciiIsItself; }

    // The character's UTF-8, packed: its bytes from the lowest, their count
    // in the top byte. 0 when the pair is not one character.
    std::uint32_t Pair(std::uint8_t lead, std::uint8_t trail)
    {
        if (!IsLead(lead))
            return 0;
        if (m_pairs.empty())
            m_pairs.assign(kLeads * 256, kUnlearned);
        std::uint32_t &learned = m_pairs[std::size_t(lead - kFirstLead) * 256 + trail];
        if (learned == kUnlearned)
            learned = Learn(QByteArray(1, char(lead)) + char(trail));
        return learned == kNotOne ? 0 : learned;
    }

private:
    static constexpr std::uint32_t kUnlearned = 0;
    static constexpr std::uint32_t kNotOne = 1;
    static constexpr std::uint8_t kFirstLead = 0x81;
    static constexpr int kLeads = 0xFE - kFirstLead + 1;
    enum class Lead : std::uint8_t { Unlearned, Yes, No };

    bool IsLead(std::uint8_t byte)
    {
        if (byte < kFirstLead || byte >= kFirstLead + kLeads)
            return false;
        Lead &learned = m_leads[byte - kFirstLead];
        if (learned == Lead::Unlearned)
            learned = QString(Decoder().decode(QByteArray(1, char(byte)))).isEmpty() ? Lead::Yes : Lead::No;
        return learned == Lead::Yes;
    }

    static std::uint32_t Learn(const QByteArray &bytes)
    {
        const QString decoded = Decoder().decode(bytes);
        if (decoded.size() != 1 || decoded.front() == QChar::ReplacementCharacter || decoded.front().isSurrogate())
            return kNotOne;
        const QByteArray utf8 = decoded.toUtf8();
        std::uint32_t packed = std::uint32_t(utf8.size()) << 24;
        for (int i = 0; i < int(utf8.size()); ++i)
            packed |= std::uint32_t(std::uint8_t(utf8[i])) << (8 * i);
        return packed;
    }

    bool m_bAsciiIsItself = true;
    std::array<Lead, kLeads> m_leads{};
    std::vector<std::uint32_t> m_pairs;   // made when the first pair is met
};

CLearnedCharacters &Learned()
{
    thread_local CLearnedCharacters learned;
    return learned;
}

// The first byte from `in` that is not ASCII, or `end`. Eight bytes are
// looked at together: a shown text is ASCII but for a few characters.
const std::uint8_t *FirstWide(const std::uint8_t *in, const std::uint8_t *end)
{
    constexpr quint64 kHighBits = 0x8080808080808080u;
    for (; end - in >= 8; in += 8) {
        // Read as little-endian, the first byte's high bit is the lowest.
        const quint64 high = qFromLittleEndian<quint64>(in) & kHighBits;
        if (high != 0)
            return in + qCountTrailingZeroBits(high) / 8;
    }
    while (in < end && *in < 0x80)
        ++in;
    return in;
}

} // namespace

namespace Gbk {

QByteArray FromUnicode(const QString &text)
{
    return Encoder().encode(text);
}

QString ToUnicode(const QByteArray &bytes)
{
    return Decoder().decode(bytes);
}

QByteArray ToUtf8(const QByteArray &bytes)
{
    CLearnedCharacters &learned = Learned();
    if (!learned.AsciiIsItself())
        return ToUnicode(bytes).toUtf8();
    const auto *in = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    const auto *const end = in + bytes.size();
    const auto *wide = FirstWide(in, end);
    if (wide == end)
        return bytes;
    // A byte becomes at most one byte of UTF-8, a pair at most three.
    QByteArray utf8(bytes.size() + bytes.size() / 2, Qt::Uninitialized);
    char *out = utf8.data();
    for (;;) {
        std::memcpy(out, in, std::size_t(wide - in));
        out += wide - in;
        if (wide == end)
            break;
        const std::uint32_t packed = wide + 1 < end ? learned.Pair(wide[0], wide[1]) : 0;
        if (packed == 0)
            return ToUnicode(bytes).toUtf8();
        for (int i = 0, count = int(packed >> 24); i < count; ++i)
            *out++ = char(packed >> (8 * i));
        in = wide + 2;
        wide = FirstWide(in, end);
    }
    utf8.truncate(out - utf8.constData());
    return utf8;
}

// Whole texts are checked with one conversion; only a failing one is walked
// character by character, surrogate pairs kept together.
Unencodable FirstUnencodable(const QString &text)
{
    QStringEncoder checker(kCodecName, QStringConverter::Flag::Stateless);
    RequireCodec(checker.isValid());
    (void)QByteArray(checker.encode(text));
    if (!checker.hasError())
        return {};
    int position = 0;
    for (int i = 0; i < text.size(); ++i) {
        const int width = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString character = text.mid(i, width);
        ++position;
        QStringEncoder one(kCodecName, QStringConverter::Flag::Stateless);
        (void)QByteArray(one.encode(character));
        if (one.hasError())
            return {position, character};
        i += width - 1;
    }
    return {};
}

} // namespace Gbk
