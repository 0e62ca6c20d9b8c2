#pragma once
// What the raw receive box shows, laid out in fixed cells: the bytes shown
// since the box was last emptied, each byte's text as the box's view makes
// it, and the box's lines at its width in cells.
//
// Cells: a byte in the hexadecimal view, "XX ", takes three; in the text
// view a GBK pair is one glyph of two cells, a lead byte that no trail byte
// follows shows U+FFFD in one, CR, LF and CR LF break the line once, a zero
// byte shows nothing, and any other byte takes one. A line wraps before the
// glyph that would not fit in it. The lines are a function of the glyphs and
// the width alone, so that what the box counts is what it shows.
//
// Bytes go in at the caret, which stays after them: at the box's end until
// the operator puts it elsewhere. When the box holds 20 lines it is emptied
// at once, at the byte that brought it there.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class CRawViewModel {
public:
    // The box is emptied when it holds this many lines, wrapped ones included.
    static constexpr int kLineLimit = 20;

    // One byte's text, or two bytes' (a GBK pair, CR LF).
    struct Glyph {
        std::uint8_t first = 0;
        std::uint8_t second = 0;
        std::uint8_t length = 1;   // bytes
        std::uint8_t cells = 1;    // 0: a line break; 3: a byte in hexadecimal
        bool IsBreak() const { return cells == 0; }
        bool IsHex() const { return cells == 3; }
    };

    // Shows one received byte in the current view. True when the box then
    // held 20 lines and was emptied.
    bool Feed(std::uint8_t byte);

    bool HexView() const { return m_bHex; }
    // The bytes received from now on are shown in this view; what is shown
    // stays as it is.
    void SetHexView(bool hex);
    // The operator's switch: the text shown becomes its hexadecimal text, or
    // the hexadecimal text shown becomes the text it spells (the conversions
    // of the send box), and the caret goes to the end.
    void SwitchView(bool hex);
    // Empties the box. A GBK pair or CR LF split by it still joins.
    void Clear();

    void SetWidth(int cells);
    int Width() const { return m_nWidth; }
    int LineCount() const { return m_nLines; }
    // The glyph each line starts with, the first line's 0 included.
    std::vector<int> LineStarts() const;

    const std::vector<Glyph> &Glyphs() const { return m_glyphs; }
    int Size() const { return int(m_glyphs.size()); }

    // Positions lie between glyphs, 0 to Size(). The selection runs from
    // the anchor to the caret.
    int Caret() const { return m_nCaret; }
    int Anchor() const { return m_nAnchor; }
    void SetCaret(int position, bool keepAnchor = false);
    bool HasSelection() const { return m_nCaret != m_nAnchor; }

    // The text shown from `from` to `to` (glyph positions), line breaks as
    // LF; in the text view each glyph is one character, in the hexadecimal
    // view three.
    QString Text(int from, int to) const;
    QString Text() const { return Text(0, Size()); }
    // The character a glyph of the text view shows, a line break's LF
    // included.
    static QChar Character(const Glyph &glyph);
    // Characters of Text() before a position, and the position before a
    // character.
    int CharacterOf(int position) const;
    int PositionOf(int character) const;

    // Received bytes shown or emptied away, for the figures.
    std::int64_t BytesFed() const { return m_nFed; }

private:
    void FeedText(std::uint8_t byte);
    void Insert(const Glyph &glyph);
    void Relayout();
    void PlaceAtEnd(const Glyph &glyph);
    void Load(const QByteArray &bytes, bool hex);

    std::vector<Glyph> m_glyphs;
    bool m_bHex = false;
    int m_nWidth = 80;
    int m_nLines = 1;
    int m_nLastLineCells = 0;
    int m_nCaret = 0;
    int m_nAnchor = 0;
    // The received stream's own state, which an emptying does not end.
    std::uint8_t m_nLead = 0;   // a GBK lead byte waiting for its trail; 0 for none
    bool m_bLastWasCr = false;
    std::int64_t m_nFed = 0;
};
