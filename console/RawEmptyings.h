#pragma once
// Where the raw receive box is emptied while it takes a batch of received
// text: the box counts its lines after each byte's text, and empties
// itself when they reach 20. Two ways to find it: scratch QTextLayouts laid
// out as the box lays out its paragraphs, and the line model, which lays
// nothing out but knows only the fonts and text it follows.

#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

class CRawModelParagraph;
class QPlainTextEdit;

// The box is emptied when it shows this many lines, wrapped ones included.
inline constexpr int kRawLineLimit = 20;

// Where each byte's text ends in a batch: every `pieceLength` characters,
// but not at the positions in `joined` (in order), where one byte's text
// goes on.
class CRawPieces {
public:
    explicit CRawPieces(int pieceLength, QList<int> joined = {}) : m_length(pieceLength), m_joined(std::move(joined)) {}
    // The end of the piece that holds the character before `position`.
    int EndAtOrAfter(int position) const
    {
        const int end = PieceEnd(position);
        return std::binary_search(m_joined.cbegin(), m_joined.cend(), end) ? end + 1 : end;
    }
    // The same, asked with positions that mostly grow, as a batch is
    // walked: `next` (0 at first) keeps the place among the joined ones.
    int EndAtOrAfter(int position, qsizetype &next) const
    {
        const int end = PieceEnd(position);
        if (next > 0 && m_joined[next - 1] >= end)
            next = 0;
        while (next < m_joined.size() && m_joined[next] < end)
            ++next;
        return next < m_joined.size() && m_joined[next] == end ? end + 1 : end;
    }

private:
    int PieceEnd(int position) const { return m_length == 1 ? position : (position + m_length - 1) / m_length * m_length; }

    int m_length;
    QList<int> m_joined;
};

// What the box holds when the batch comes: the lines of all its paragraphs
// but the last, and the last one's text.
struct RawBoxText {
    int earlierLines = 0;
    QString lastParagraph;
};

// The length of `text` after which the box, fed it byte by byte after what
// it holds, last starts again empty; -1 when it is never emptied.
int LayoutLastEmptying(const QString &text, const CRawPieces &pieces, const QPlainTextEdit *box);
// The same from the line model; nothing when the text holds a character
// the model does not know.
std::optional<int> ModelLastEmptying(const QString &text, const CRawPieces &pieces, const RawBoxText &box,
                                     CRawModelParagraph &paragraph);
