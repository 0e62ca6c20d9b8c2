// The one-byte-at-a-time count followed literally: after each byte's text
// the lines of the paragraph so far are counted, which the model answers
// from the paragraph's lines laid out once.

#include "RawEmptyings.h"

#include "RawModelParagraph.h"

#include <algorithm>

namespace {

// A paragraph is taken at most this much new text at a time, and at least
// this much: its first characters have the same lines whatever follows
// them, so a window that ends too soon is only made longer.
constexpr int kWindowMin = 64;
constexpr int kWindowMax = 4096;
// Characters a line holds before any line has been seen.
constexpr int kFirstPerLine = 16;

} // namespace

std::optional<int> ModelLastEmptying(const QString &text, const CRawPieces &pieces, const RawBoxText &box,
                                     CRawModelParagraph &paragraph)
{
    int emptiedAt = -1;
    int earlier = box.earlierLines;
    QString last = box.lastParagraph;
    bool holdsLast = false;   // the paragraph is `last`, whole
    // As last seen: the paragraph holds the box's last one still.
    int perLine = paragraph.CharactersPerLine() > 0 ? paragraph.CharactersPerLine() : kFirstPerLine;
    const int size = int(text.size());
    qsizetype joinedAt = 0;   // for pieces.EndAtOrAfter, the positions asked growing
    int at = 0;
    qsizetype lineFeed = text.indexOf(QLatin1Char('\n'));
    const auto empty = [&](int reachedAt) {
        emptiedAt = reachedAt;
        earlier = 0;
        last.clear();
        holdsLast = false;
        at = reachedAt;
    };
    while (at < size) {
        if (text[at] == QLatin1Char('\n')) {
            if (!holdsLast && !paragraph.Reset(last))
                return std::nullopt;
            earlier += paragraph.LineCount();
            last.clear();
            holdsLast = false;
            if (earlier + 1 >= kRawLineLimit)
                empty(pieces.EndAtOrAfter(at + 1, joinedAt));
            else
                ++at;
            continue;
        }
        if (lineFeed >= 0 && lineFeed < at)
            lineFeed = text.indexOf(QLatin1Char('\n'), at);
        const int paragraphEnd = lineFeed < 0 ? size : int(lineFeed);
        const int room = kRawLineLimit - earlier;
        const int offset = int(last.size()) - at;   // text position t is paragraph position t + offset
        // The lines still free hold what the paragraph has already too.
        int window = std::clamp((room + 1) * perLine - int(last.size()), kWindowMin, kWindowMax);
        int counted = at;   // the pieces that end up to here have been counted
        int reached = -1;
        for (;;) {
            const int windowEnd = std::min(paragraphEnd, at + window);
            QString paragraphText = last;
            paragraphText += QStringView(text).mid(at, windowEnd - at);
            if (!paragraph.Reset(paragraphText))
                return std::nullopt;
            for (int t = pieces.EndAtOrAfter(counted + 1, joinedAt); t <= windowEnd; t = pieces.EndAtOrAfter(counted + 1, joinedAt)) {
                const int fewer = paragraph.FewerLinesThrough(t + offset, room) - offset;
                if (fewer >= t) {
                    counted = fewer;
                    continue;
                }
                if (earlier + paragraph.PrefixLineCount(t + offset, room) >= kRawLineLimit) {
                    reached = t;
                    break;
                }
                counted = t;
            }
            if (const int seen = paragraph.CharactersPerLine())
                perLine = seen;
            if (reached >= 0 || windowEnd == paragraphEnd)
                break;
            window *= 2;
        }
        if (reached >= 0) {
            empty(reached);
            continue;
        }
        last = paragraph.Text();
        holdsLast = true;
        at = paragraphEnd;
    }
    return emptiedAt;
}
