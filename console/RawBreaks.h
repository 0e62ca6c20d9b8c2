#pragma once
// Where a line of the raw receive box may break, as Qt's text layout finds
// it: QTextBoundaryFinder runs the same line-breaking code, and the text
// the box shows holds none of the characters (Hangul, complex scripts) for
// which the two tell apart. Where each character's class is known the
// rules are run here (RawLineRules.h), which costs a tenth of the finder;
// the hexadecimal view's text is simpler still.
//
// One rule looks ahead: Qt keeps a number ("$(12.5)%") from breaking, and
// decides only at its end whether the breaks inside it count. A text cut
// short can therefore break inside a number where the whole text cannot.
// Letters end any number, so a cut text breaks as the whole one does up to
// its last letter.

#include <QStringView>
#include <QVarLengthArray>

class CRawBreaks {
public:
    // `letters[i]`: the character at i ends any number (LetterEndsNumbers,
    // EndsNumbers); `classes`: the characters' classes for the rules, or
    // none; `hexadecimal`: the paragraph is the hexadecimal view's text
    // (IsHexadecimalChar, every one).
    void Reset(QStringView paragraph, const bool *letters, const unsigned char *classes, bool hexadecimal);

    // Break opportunities of the whole paragraph (before position i),
    // right at least up to `upTo` once MakeValidThrough(upTo) has run.
    const bool *Breaks() const { return m_breaks.constData(); }
    void MakeValidThrough(int upTo);

    // The last position before `end` up to which the paragraph's first
    // `end` characters break as the whole paragraph does.
    int AgreesThrough(int end) const;
    // Break opportunities of the paragraph's first `end` characters after
    // `from` = AgreesThrough(end), indexed from `from`.
    const bool *PrefixTail(int from, int end);

    // How far the hexadecimal view's text has been followed, and what the
    // line breaking remembers there.
    struct HexState {
        int at = 0;
        int before = 0;   // the kind of the character before; 0 at the start
        bool inNumber = false;
    };

private:
    void FindChunk();

    QStringView m_text;
    const unsigned char *m_classes = nullptr;
    QVarLengthArray<bool, 1024> m_breaks;
    QVarLengthArray<int, 1024> m_lastLetter;   // the last letter at or before i that ends numbers
    QVarLengthArray<bool, 256> m_tail;
    int m_valid = 0;
    bool m_hexadecimal = false;
    HexState m_hex;
};

// Whether a character belongs to the hexadecimal view's text: digits, A to
// F and spaces.
inline bool IsHexadecimalChar(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        || c == QLatin1Char(' ');
}
// Whether the line breaking ends any number it was reading at this letter
// and starts afresh, whatever came before it.
bool LetterEndsNumbers(char16_t c);
// Whether a character stands as a grapheme of its own between others.
bool IsOwnGrapheme(char16_t c);
