#pragma once
// Where the raw receive box is emptied while it takes a batch of received
// text: the box counts its lines after each byte's text, and empties
// itself when they reach 20; scratch QTextLayouts laid out as the box lays
// out its paragraphs tell where.

#include <QString>

class QPlainTextEdit;

// The box is emptied when it shows this many lines, wrapped ones included.
inline constexpr int kRawLineLimit = 20;

// Where each byte's text ends in a batch: every `pieceLength` characters.
class CRawPieces {
public:
    explicit CRawPieces(int pieceLength) : m_length(pieceLength) {}
    // The end of the piece that holds the character before `position`.
    int EndAtOrAfter(int position) const { return (position + m_length - 1) / m_length * m_length; }

private:
    int m_length;
};

// The length of `text` after which the box, fed it byte by byte after what
// it holds, last starts again empty; -1 when it is never emptied.
int LayoutLastEmptying(const QString &text, const CRawPieces &pieces, const QPlainTextEdit *box);
