#include "RawModelParagraph.h"

#include "RawGlyphTable.h"
#include "RawLineRules.h"

#include <algorithm>

namespace {

// A line's layout looks past its end by about a word; the break
// opportunities are found this far ahead of it, and further when it looks
// further.
constexpr int kLookAhead = 256;

} // namespace

// What each character measures, where Qt starts its runs, and the
// advances before each position: in passes of a few values each, which
// the processor keeps in its registers.
bool CRawModelParagraph::Reset(const QString &text)
{
    m_text = text;
    const int size = int(text.size());
    m_chars.resize(size);
    m_letters.resize(size);
    m_classes.resize(size);
    m_advanceBefore.resize(size + 1);
    m_tabsBefore.resize(size + 1);
    m_lines.clear();
    m_items.clear();
    m_allLaidOut = false;
    m_kept = 0;
    m_lastEnd = 0;
    m_narrowFrom = -1;
    const TextTraits traits = MeasureCharacters();
    if (!traits.known) {
        Reset(QString());   // nothing half made is left to ask
        return false;
    }
    SumAdvances();
    FindRuns(traits);
    m_breaks.Reset(m_text, m_letters.constData(), traits.classed ? m_classes.data() : nullptr, traits.hexadecimal);
    return true;
}

CRawModelParagraph::TextTraits CRawModelParagraph::MeasureCharacters()
{
    const int size = int(m_text.size());
    const QChar *units = m_text.constData();
    RawCharMetrics *chars = m_chars.data();
    bool *letters = m_letters.data();
    unsigned char *classes = m_classes.data();
    bool hexadecimal = true;
    bool classed = true;
    for (int i = 0; i < size; ++i) {
        const CRawGlyphTable::Glyph &glyph = m_table.Of(units[i].unicode());
        if (!glyph.known)
            return TextTraits{false};
        chars[i] = glyph.metrics;
        letters[i] = glyph.letter;
        classes[i] = glyph.lineClass;
        hexadecimal &= glyph.hexadecimal;
        classed &= glyph.lineClass != kNoLineClass;
    }
    return TextTraits{true, hexadecimal, classed};
}

void CRawModelParagraph::SumAdvances()
{
    const int size = int(m_text.size());
    const RawCharMetrics *chars = m_chars.data();
    qint64 *advanceBefore = m_advanceBefore.data();
    int *tabsBefore = m_tabsBefore.data();
    qint64 advance = 0;
    int tabs = 0;
    RawFixed widestAdvance = 0;
    RawFixed widestReach = 0;
    advanceBefore[0] = 0;
    tabsBefore[0] = 0;
    for (int i = 0; i < size; ++i) {
        const RawCharMetrics &c = chars[i];
        advance += c.advance;   // 0 for a tab, whose width depends on where it stands
        tabs += c.tab;
        advanceBefore[i + 1] = advance;
        tabsBefore[i + 1] = tabs;
        widestAdvance = std::max(widestAdvance, c.advance);
        widestReach = std::max(widestReach, c.negativeBearing);
    }
    m_widestAdvance = widestAdvance;
    m_widestReach = widestReach;
}

// The hexadecimal view's text has no tabs and one script of its own (its
// digits and spaces have none, A to F are Latin): Qt splits its runs only
// for their length. Any other text is told to the splitter character by
// character.
void CRawModelParagraph::FindRuns(const TextTraits &traits)
{
    const int size = int(m_text.size());
    if (size == 0)
        return;
    m_items.push_back(0);
    if (traits.hexadecimal) {
        for (int start = CRawRunSplitter::kMaxRunLength; start < size; start += CRawRunSplitter::kMaxRunLength)
            m_items.push_back(start);
        return;
    }
    // Every position is written and only a run's start kept: scripts
    // change at random in the text the box receives.
    m_items.resize(size);
    int *items = m_items.data();
    const QChar *units = m_text.constData();
    const RawCharMetrics *chars = m_chars.data();
    CRawRunSplitter runs;
    runs.StartsRun(0, chars[0], units[0]);   // the first character starts the first run
    int count = 1;
    for (int i = 1; i < size; ++i) {
        items[count] = i;
        count += runs.StartsRun(i, chars[i], units[i]);
    }
    m_items.resize(count);
}

RawParagraph CRawModelParagraph::Whole() const
{
    RawParagraph whole;
    whole.chars = m_chars.data();
    whole.lineBreaks = m_breaks.Breaks();
    whole.itemStarts = m_items.data();
    whole.itemCount = int(m_items.size());
    whole.length = int(m_text.size());
    whole.advanceBefore = m_advanceBefore.data();
    whole.tabsBefore = m_tabsBefore.data();
    return whole;
}

// The break opportunities are made right as far as the line looked; a
// line that looked further is laid out again.
const RawLine *CRawModelParagraph::Line(int index)
{
    const int size = int(m_text.size());
    while (int(m_lines.size()) <= index && !m_allLaidOut) {
        const int from = m_lines.empty() ? 0 : m_lines.back().End();
        int valid = std::min(size, from + kLookAhead);
        RawLine line;
        for (;;) {
            m_breaks.MakeValidThrough(valid);
            line = LayoutRawLine(Whole(), m_settings, from);
            if (line.lastRead <= valid || valid >= size)
                break;
            valid = std::min(size, std::max(line.lastRead, from + 2 * (valid - from)));
        }
        m_lines.push_back(line);
        m_allLaidOut = line.End() >= size;
    }
    return index < int(m_lines.size()) ? &m_lines[index] : nullptr;
}

QList<int> CRawModelParagraph::LineStarts()
{
    QList<int> starts;
    for (int i = 0; const RawLine *line = Line(i); ++i)
        starts.append(line->start);
    return starts;
}

int CRawModelParagraph::LineCount()
{
    while (Line(int(m_lines.size())))
        ;
    return int(m_lines.size());
}

int CRawModelParagraph::CharactersPerLine() const
{
    return m_lines.size() >= 2 ? std::max(1, m_lines.back().start / int(m_lines.size() - 1)) : 0;
}

void CRawModelParagraph::KeepLinesFor(int end)
{
    if (end < m_lastEnd)
        m_kept = 0;
    m_lastEnd = end;
    const int agrees = m_breaks.AgreesThrough(end);
    for (const RawLine *line = Line(m_kept); line && line->lastRead < end && line->lastRead <= agrees;
         line = Line(m_kept))
        ++m_kept;
}

int CRawModelParagraph::PrefixLineCount(int end, int enough)
{
    KeepLinesFor(end);
    const RawLine *next = Line(m_kept);
    if (!next)
        return m_kept;
    const int from = next->start;
    if (from >= end)
        return std::max(m_kept, 1);
    // A rest narrower than a line, with room for any glyph's reach past its
    // advance, fits on one line however its words fall.
    const bool tabs = m_tabsBefore[end] != m_tabsBefore[from];
    if (!tabs && m_advanceBefore[end] - m_advanceBefore[from] + m_widestReach <= m_settings.width)
        return m_kept + 1;
    const int most = MostLines(from, end);
    if (m_kept + most < enough)
        return m_kept + most;
    return m_kept + CountLines(from, end);
}

// Until the end passes what the first line not kept looked at, the same
// lines are kept, and the rest only grows: the answers of PrefixLineCount
// that stay below `enough` are found for a whole stretch of ends at once.
int CRawModelParagraph::FewerLinesThrough(int end, int enough)
{
    KeepLinesFor(end);
    const RawLine *next = Line(m_kept);
    if (!next || next->start >= end)
        return end - 1;
    const int from = next->start;
    int through = -1;
    if (m_kept + 1 < enough)
        through = NarrowThrough(from);
    if (through < end)
        through = LastEndWithMostLines(from, enough - 1 - m_kept);
    return through < end ? end - 1 : std::min(through, next->lastRead);
}

// Tabs count as two tab stops: a tab reaches at most just past the next.
qint64 CRawModelParagraph::RestWidth(int from, int end) const
{
    const qint64 tabs = m_tabsBefore[end] - m_tabsBefore[from];
    return m_advanceBefore[end] - m_advanceBefore[from] + tabs * 2 * m_settings.tabStop;
}

// Any two lines in a row that are not the last hold more than a line's
// width less the widest glyph and its reach: the second holds what did not
// fit on the first, or the first alone is full.
int CRawModelParagraph::MostLines(int from, int end) const
{
    const qint64 spare = qint64(m_settings.width) - m_widestAdvance - m_widestReach;
    if (spare <= 0)
        return INT_MAX / 2;
    return int(std::min<qint64>(INT_MAX / 2, 2 * (RestWidth(from, end) / spare) + 3));
}

// The ends are asked for a line several times over, as the pieces on it
// are counted: the last answer is kept.
int CRawModelParagraph::NarrowThrough(int from)
{
    if (from != m_narrowFrom) {
        m_narrowFrom = from;
        m_narrowThrough = LastNarrowEnd(from);
    }
    return m_narrowThrough;
}

// The last end whose rest from `from` PrefixLineCount takes as narrow.
int CRawModelParagraph::LastNarrowEnd(int from) const
{
    const qint64 widest = m_advanceBefore[from] + m_settings.width - m_widestReach;
    return LastWithinBeforeTab(m_advanceBefore.data(), m_tabsBefore.data(), from, int(m_text.size()), widest);
}

// The last end whose rest from `from` makes at most `most` lines by
// MostLines; below `from` when there is none.
int CRawModelParagraph::LastEndWithMostLines(int from, int most) const
{
    if (MostLines(from, from) > most)
        return from - 1;
    int low = from;
    int high = int(m_text.size());
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (MostLines(from, middle) <= most)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// The lines from `from` of the text cut at `end`, with the breaks the cut
// text has.
int CRawModelParagraph::CountLines(int from, int end)
{
    RawParagraph cut = Whole();
    cut.length = end;
    cut.itemCount = int(std::lower_bound(m_items.cbegin(), m_items.cend(), end) - m_items.cbegin());
    const int agrees = m_breaks.AgreesThrough(end);
    m_breaks.MakeValidThrough(agrees);
    if (agrees < end - 1) {
        cut.tailFrom = agrees;
        cut.tail = m_breaks.PrefixTail(agrees, end);
    }
    int lines = 0;
    for (int at = from;;) {
        ++lines;
        at = LayoutRawLine(cut, m_settings, at).End();
        if (at >= end)
            return lines;
    }
}
