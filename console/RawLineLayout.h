#pragma once
// Where the raw receive box breaks its lines, worked out without laying the
// text out: the steps of Qt's own line breaking (QTextLine's layout of one
// line in Qt 6.4) for text that is neither shaped nor set in merged fonts,
// fed with what is known of each character beforehand. Pure: the caller
// says what each character measures and where its line may break.

#include <QChar>
#include <QtGlobal>

#include <algorithm>

#include <climits>

// Lengths in 64ths of a pixel, as Qt's text layout counts them.
using RawFixed = int;

inline constexpr RawFixed kRawFixedOne = 64;
// The widest line Qt lays out (its QFIXED_MAX).
inline constexpr RawFixed kRawFixedMax = INT_MAX / 256 * kRawFixedOne;

// One character as the line breaking sees it.
struct RawCharMetrics {
    RawFixed advance = 0;           // 0 for a character Qt does not print, and a tab
    RawFixed negativeBearing = 0;   // how far its glyph reaches past its advance
    bool glyphless = false;         // the font has no glyph for it
    bool whiteSpace = false;
    bool tab = false;
    unsigned char script = 2;       // QChar::Script: Common
};

// What the box's document sets for every line.
struct RawLineSettings {
    enum class Wrap { WordOrAnywhere, Word, Anywhere };
    RawFixed width = kRawFixedMax;
    RawFixed minimumRightBearing = 0;   // the font's, 0 or below
    RawFixed tabStop = 80 * kRawFixedOne;
    Wrap wrap = Wrap::WordOrAnywhere;
    bool includeTrailingSpaces = false;
};

// One paragraph, or the first `length` characters of one: every array is
// indexed by position in the whole paragraph. Break opportunities after
// `tailFrom` come from `tail` (indexed from `tailFrom`) when it is set: a
// shorter text can break where the whole one cannot.
struct RawParagraph {
    const RawCharMetrics *chars = nullptr;
    const bool *lineBreaks = nullptr;   // a break is allowed before position i
    const int *itemStarts = nullptr;    // where Qt starts a new run of text
    int itemCount = 0;                  // runs that start before `length`
    int length = 0;
    int tailFrom = INT_MAX;
    const bool *tail = nullptr;
    // When set: the advances of the characters before each position (tabs
    // counting none), and the tabs before it. With them the words that fit
    // however their bearings fall are taken at once.
    const qint64 *advanceBefore = nullptr;
    const int *tabsBefore = nullptr;

    bool BreakBefore(int i) const { return i > tailFrom ? tail[i - tailFrom] : lineBreaks[i]; }
};

struct RawLine {
    int start = 0;
    int length = 0;
    int trailingSpaces = 0;
    // The last position the line's layout looked at: a text that agrees
    // with this one up to there has the same line.
    int lastRead = -1;

    int End() const { return start + length + trailingSpaces; }
};

// Where Qt starts a new run of text in a paragraph (its initScripts and
// split into runs), told one character after another: at each change of
// script, around each tab, and every 4096 characters. A character of no
// script of its own joins the run before it, and those that open the text
// join the first script; a script never begins with a full stop, which
// Qt keeps in the run before. (The model takes no marks, which would join
// the run before them too.)
class CRawRunSplitter {
public:
    // Written without branches: the text the box receives changes script
    // at random.
    bool StartsRun(int position, const RawCharMetrics &c, QChar character)
    {
        const bool newScript = (c.script > kCommon) & (c.script != m_script);
        bool starts = newScript & (m_script > kCommon) & (character != QLatin1Char('.'));
        m_script = newScript ? c.script : m_script;
        starts |= c.tab | m_afterTab | (position - m_start >= kMaxRunLength);
        m_afterTab = c.tab;
        starts &= position != 0;
        m_start = starts ? position : m_start;
        return starts;
    }

    static constexpr int kMaxRunLength = 4096;

private:
    static constexpr int kCommon = 2;   // QChar::Script_Common
    int m_script = kCommon;
    int m_start = 0;
    bool m_afterTab = false;
};

// The last position in [from, to] at which `advanceBefore` (growing) is at
// most `limit`, and at most the first tab's from `from` on (`tabsBefore`);
// from - 1 when there is none. The answer is about a line ahead and a tab
// rare: it is found in steps that double from `from`, and the tabs are
// looked for only before it.
inline int LastWithinBeforeTab(const qint64 *advanceBefore, const int *tabsBefore, int from, int to, qint64 limit)
{
    if (advanceBefore[from] > limit)
        return from - 1;
    int low = from;   // within the limit
    int step = 1;
    while (low + step <= to && advanceBefore[low + step] <= limit) {
        low += step;
        step *= 2;
    }
    const qint64 *beyond = std::upper_bound(advanceBefore + low + 1, advanceBefore + std::min(low + step, to + 1), limit);
    const int within = int(beyond - advanceBefore) - 1;
    if (tabsBefore[within] == tabsBefore[from])
        return within;
    const int *afterTab = std::upper_bound(tabsBefore + from, tabsBefore + within + 1, tabsBefore[from]);
    return int(afterTab - tabsBefore) - 1;   // the tab's own position
}

// The line that starts at `from`, as QTextLine::setLineWidth lays it out.
RawLine LayoutRawLine(const RawParagraph &paragraph, const RawLineSettings &settings, int from);

