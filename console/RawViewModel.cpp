#include "RawViewModel.h"

#include "Gbk.h"
#include "HexText.h"

#include <QtGlobal>

#include <algorithm>
#include <array>

namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr int kHexCells = 3;
constexpr int kPairCells = 2;

// GBK's shape: a lead byte takes the trail byte after it into one character.
bool IsLead(std::uint8_t byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

bool IsTrail(std::uint8_t byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE);
}

CRawViewModel::Glyph Single(std::uint8_t byte)
{
    return {byte, 0, 1, 1};
}

// A glyph's character, asked of the GBK decoding once per character: the box
// is painted ten times a second, and the same few characters come again.
class CGlyphCharacters {
public:
    QChar Of(std::uint8_t first, std::uint8_t second, int length)
    {
        char16_t &known = length == 2 ? m_pairs[first << 8 | second] : m_singles[first];
        if (known == 0) {
            const char bytes[2] = {char(first), char(second)};
            const QString text = Gbk::ToUnicode(QByteArray(bytes, length));
            // A pair the decoding would not give as one character still
            // takes its glyph's place.
            known = text.size() == 1 ? text.front().unicode() : char16_t(QChar::ReplacementCharacter);
        }
        return QChar(known);
    }

private:
    std::array<char16_t, 256> m_singles{};
    std::vector<char16_t> m_pairs = std::vector<char16_t>(1 << 16);
};

QChar GlyphCharacter(const CRawViewModel::Glyph &glyph)
{
    // The zero byte is never shown, so a known character is never 0.
    if (glyph.length == 1 && (IsLead(glyph.first) || glyph.first == 0))
        return QChar::ReplacementCharacter;
    thread_local CGlyphCharacters characters;
    return characters.Of(glyph.first, glyph.second, glyph.length);
}

// "%02X ", as BytesToHexText writes each byte.
void AppendHex(QString &text, std::uint8_t byte)
{
    QByteArray hex(1, char(byte));
    BytesToHexText(hex);
    text += QLatin1String(hex);
}

int CharactersOf(const CRawViewModel::Glyph &glyph)
{
    return glyph.IsHex() ? kHexCells : 1;
}

} // namespace

bool CRawViewModel::Feed(std::uint8_t byte)
{
    ++m_nFed;
    // Any selection is cancelled to its end, where the byte goes.
    m_nCaret = m_nAnchor = std::max(m_nCaret, m_nAnchor);
    if (m_bHex)
        Insert({byte, 0, 1, kHexCells});
    else
        FeedText(byte);
    if (m_nLines < kLineLimit)
        return false;
    Clear();
    return true;
}

void CRawViewModel::FeedText(std::uint8_t byte)
{
    if (byte == 0)
        return;   // a one-character text of a zero byte inserts nothing
    if (m_nLead != 0) {
        const std::uint8_t lead = m_nLead;
        m_nLead = 0;
        if (IsTrail(byte)) {
            Insert({lead, byte, 2, kPairCells});
            return;
        }
        Insert(Single(lead));   // U+FFFD, and the byte stands on its own
    }
    const bool joinsCr = byte == kLf && m_bLastWasCr;
    m_bLastWasCr = byte == kCr;
    if (IsLead(byte)) {
        m_nLead = byte;
    } else if (joinsCr) {
        // CR LF breaks the line once; when the CR was emptied away or the
        // caret moved on, the LF has nothing left to join.
        if (m_nCaret > 0) {
            Glyph &before = m_glyphs[std::size_t(m_nCaret - 1)];
            if (before.IsBreak() && before.length == 1 && before.first == kCr) {
                before.second = kLf;
                before.length = 2;
            }
        }
    } else if (byte == kCr || byte == kLf) {
        Insert({byte, 0, 1, 0});
    } else {
        Insert(Single(byte));
    }
}

void CRawViewModel::Insert(const Glyph &glyph)
{
    if (m_nCaret == Size()) {
        m_glyphs.push_back(glyph);
        PlaceAtEnd(glyph);
    } else {
        m_glyphs.insert(m_glyphs.begin() + m_nCaret, glyph);
        Relayout();
    }
    m_nAnchor = ++m_nCaret;
}

// The line rule, for a glyph that comes after the last one laid out.
void CRawViewModel::PlaceAtEnd(const Glyph &glyph)
{
    if (glyph.IsBreak()) {
        ++m_nLines;
        m_nLastLineCells = 0;
    } else if (m_nLastLineCells > 0 && m_nLastLineCells + glyph.cells > m_nWidth) {
        ++m_nLines;
        m_nLastLineCells = glyph.cells;
    } else {
        m_nLastLineCells += glyph.cells;
    }
}

void CRawViewModel::Relayout()
{
    m_nLines = 1;
    m_nLastLineCells = 0;
    for (const Glyph &glyph : m_glyphs)
        PlaceAtEnd(glyph);
}

std::vector<int> CRawViewModel::LineStarts() const
{
    std::vector<int> starts{0};
    int cells = 0;
    for (int i = 0; i < Size(); ++i) {
        const Glyph &glyph = m_glyphs[std::size_t(i)];
        if (glyph.IsBreak()) {
            starts.push_back(i + 1);
            cells = 0;
        } else if (cells > 0 && cells + glyph.cells > m_nWidth) {
            starts.push_back(i);
            cells = glyph.cells;
        } else {
            cells += glyph.cells;
        }
    }
    return starts;
}

void CRawViewModel::SetHexView(bool hex)
{
    m_bHex = hex;
}

void CRawViewModel::SwitchView(bool hex)
{
    // A lead byte still waiting shows as the decoder would show it at the
    // end of the text.
    if (m_nLead != 0) {
        m_nCaret = m_nAnchor = Size();
        Insert(Single(m_nLead));
        m_nLead = 0;
    }
    QString shown = Text();
    QByteArray bytes = Gbk::FromUnicode(shown.replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    if (!hex) {
        HexTextToByteString(bytes);
    }
    Load(bytes, hex);
}

// The box's text replaced by `bytes` as the view shows them, the received
// stream starting afresh after it.
void CRawViewModel::Load(const QByteArray &bytes, bool hex)
{
    m_glyphs.clear();
    m_nCaret = m_nAnchor = 0;
    m_nLead = 0;
    m_bLastWasCr = false;
    m_bHex = hex;
    Relayout();
    for (char c : bytes) {
        if (hex)
            Insert({std::uint8_t(c), 0, 1, kHexCells});
        else
            FeedText(std::uint8_t(c));
    }
    if (m_nLead != 0)
        Insert(Single(m_nLead));
    m_nLead = 0;
    m_bLastWasCr = false;
}

void CRawViewModel::Clear()
{
    m_glyphs.clear();
    m_nCaret = m_nAnchor = 0;
    m_nLines = 1;
    m_nLastLineCells = 0;
}

void CRawViewModel::SetWidth(int cells)
{
    cells = std::max(1, cells);
    if (cells == m_nWidth)
        return;
    m_nWidth = cells;
    Relayout();
}

void CRawViewModel::SetCaret(int position, bool keepAnchor)
{
    m_nCaret = qBound(0, position, Size());
    if (!keepAnchor)
        m_nAnchor = m_nCaret;
}

QChar CRawViewModel::Character(const Glyph &glyph)
{
    return glyph.IsBreak() ? QChar(QLatin1Char('\n')) : GlyphCharacter(glyph);
}

QString CRawViewModel::Text(int from, int to) const
{
    from = qBound(0, from, Size());
    to = qBound(from, to, Size());
    QString text;
    text.reserve(to - from);
    for (int i = from; i < to; ++i) {
        const Glyph &glyph = m_glyphs[std::size_t(i)];
        if (glyph.IsHex())
            AppendHex(text, glyph.first);
        else
            text += Character(glyph);
    }
    return text;
}

int CRawViewModel::CharacterOf(int position) const
{
    position = qBound(0, position, Size());
    int characters = 0;
    for (int i = 0; i < position; ++i)
        characters += CharactersOf(m_glyphs[std::size_t(i)]);
    return characters;
}

int CRawViewModel::PositionOf(int character) const
{
    int characters = 0;
    for (int i = 0; i < Size(); ++i) {
        characters += CharactersOf(m_glyphs[std::size_t(i)]);
        if (characters > character)
            return i;
    }
    return Size();
}
