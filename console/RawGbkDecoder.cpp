#include "RawGbkDecoder.h"

#include <QStringDecoder>

#include <array>
#include <vector>

namespace {

constexpr uchar kFirstLead = 0x81;
constexpr int kLeads = 0xFE - kFirstLead + 1;
// A byte that stands alone, put after each byte learnt: had the converter
// held anything back, it would not show as itself.
constexpr char kMarker = '#';

// The characters of every byte standing alone and of every lead and trail
// byte, learnt from the converter at once: one conversion a lead byte.
class CGbkTables {
public:
    CGbkTables() : m_pairs(std::size_t(kLeads) * 256, 0)
    {
        QStringDecoder converter("GBK");
        m_usable = converter.isValid() && LearnSingles(converter);
        for (int lead = kFirstLead; m_usable && lead < kFirstLead + kLeads; ++lead)
            m_usable = LearnPairs(converter, uchar(lead));
    }

    bool Usable() const { return m_usable; }
    char16_t Single(uchar byte) const { return m_singles[byte]; }
    char16_t Pair(uchar lead, uchar trail) const { return m_pairs[std::size_t(lead - kFirstLead) * 256 + trail]; }

private:
    static QString Converted(QStringDecoder &converter, const QByteArray &bytes)
    {
        converter.resetState();
        return converter.decode(bytes);
    }

    // A byte other than a lead shows one character and holds nothing back;
    // a lead byte alone shows nothing yet.
    bool LearnSingles(QStringDecoder &converter)
    {
        for (int byte = 0; byte < 256; ++byte) {
            if (IsGbkLead(uchar(byte))) {
                if (!Converted(converter, QByteArray(1, char(byte))).isEmpty())
                    return false;
                continue;
            }
            const QString shown = Converted(converter, QByteArray(1, char(byte)) + kMarker);
            if (shown.size() != 2 || shown[1] != QLatin1Char(kMarker))
                return false;
            m_singles[byte] = shown[0].unicode();
        }
        return m_singles[uchar(kMarker)] == kMarker;
    }

    // The lead byte before each byte in turn, each pair followed by the
    // marker: a trail byte makes one character with it, any other byte
    // U+FFFD and its own.
    bool LearnPairs(QStringDecoder &converter, uchar lead)
    {
        QByteArray bytes;
        for (int byte = 0; byte < 256; ++byte)
            bytes += QByteArray(1, char(lead)) + char(byte) + kMarker;
        const QString shown = Converted(converter, bytes);
        qsizetype at = 0;
        for (int byte = 0; byte < 256; ++byte) {
            const bool trail = IsGbkTrail(uchar(byte));
            const qsizetype length = trail ? 2 : 3;
            if (at + length > shown.size() || shown[at + length - 1] != QLatin1Char(kMarker))
                return false;
            if (trail) {
                m_pairs[std::size_t(lead - kFirstLead) * 256 + byte] = shown[at].unicode();
            } else if (shown[at] != QChar::ReplacementCharacter || shown[at + 1].unicode() != m_singles[byte]) {
                return false;
            }
            at += length;
        }
        return at == shown.size();
    }

    bool m_usable = false;
    std::array<char16_t, 256> m_singles{};
    std::vector<char16_t> m_pairs;
};

const CGbkTables &Tables()
{
    static const CGbkTables tables;
    return tables;
}

} // namespace

bool CRawGbkDecoder::Usable()
{
    return Tables().Usable();
}

QString CRawGbkDecoder::Decode(const QByteArray &bytes, QList<int> &seconds)
{
    const CGbkTables &tables = Tables();
    // A byte gives at most two characters, and those only after a lead byte.
    QString text(bytes.size() + 1, Qt::Uninitialized);
    char16_t *const begin = reinterpret_cast<char16_t *>(text.data());
    char16_t *out = begin;
    uchar lead = m_lead;
    for (char c : bytes) {
        const uchar byte = uchar(c);
        if (lead) {
            if (IsGbkTrail(byte)) {
                *out++ = tables.Pair(lead, byte);
            } else {
                *out++ = char16_t(QChar::ReplacementCharacter);
                seconds.append(int(out - begin));
                *out++ = tables.Single(byte);
            }
            lead = 0;
        } else if (IsGbkLead(byte)) {
            lead = byte;
        } else {
            *out++ = tables.Single(byte);
        }
    }
    m_lead = lead;
    text.truncate(out - begin);
    return text;
}
