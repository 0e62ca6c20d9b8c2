// The steps follow Qt 6.4's QTextLine::layout_helper for text laid out
// without shaping, one glyph per character, in one font engine, without
// inline objects, soft hyphens or line separators. Qt's quirks are kept on
// purpose: the box shows what Qt does, not what it should do.

#include "RawLineLayout.h"

#include <QChar>

#include <algorithm>

namespace {

// Qt's mark for a right bearing not worked out yet (QFixed(1)).
constexpr RawFixed kBearingNotCalculated = kRawFixedOne;

struct Pending {
    RawFixed width = 0;
    int length = 0;
};

// QFixed's division, rounded as Qt rounds it.
RawFixed FixedDivide(RawFixed a, RawFixed b)
{
    const qint64 wide = (qint64(a) << 6) + (b >> 1);
    return RawFixed(wide / b);
}

class CLineBuilder {
public:
    CLineBuilder(const RawParagraph &paragraph, const RawLineSettings &settings, int from, bool anywhere)
        : m_p(paragraph), m_s(settings), m_from(from), m_anywhere(anywhere)
    {
    }

    RawLine Run();
    bool Overflows() const { return m_lineWidth > m_s.width - TrailingSpace(); }

private:
    const RawCharMetrics &Char(int i) const { return m_p.chars[i]; }
    // A position the layout decides by; what it reads of the characters
    // before it is decided by them too.
    const RawCharMetrics &Look(int i)
    {
        m_lastRead = std::max(m_lastRead, i);
        return m_p.chars[i];
    }
    int ItemEnd(int item) const { return item + 1 < m_p.itemCount ? m_p.itemStarts[item + 1] : m_p.length; }
    int ItemAt(int position) const
    {
        const int *end = m_p.itemStarts + m_p.itemCount;
        return int(std::upper_bound(m_p.itemStarts, end, position) - m_p.itemStarts) - 1;
    }
    RawFixed TrailingSpace() const { return m_s.includeTrailingSpaces ? m_space.width : 0; }
    RawFixed NegativeRightBearing() const { return m_bearing == kBearingNotCalculated ? 0 : -m_bearing; }
    RawFixed NewWidth() const { return m_lineWidth + m_word.width + m_space.width + NegativeRightBearing(); }

    void AddCluster(Pending &to)
    {
        to.width += Char(m_at).advance;
        ++to.length;
        ++m_at;
    }
    void EnterItem(int item);
    int TakeWordsThatFit();
    bool CheckFullOtherwiseExtend();
    void SaveCurrentGlyph();
    void CalculateRightBearing();
    void CalculateRightBearingForPreviousGlyph();
    RawFixed TabWidth(RawFixed x) const;
    void LayoutTab();
    bool LayoutSpaces();
    bool LayoutWord();

    const RawParagraph &m_p;
    const RawLineSettings &m_s;
    const int m_from;
    const bool m_anywhere;

    int m_lineLength = 0;
    RawFixed m_lineWidth = 0;
    Pending m_word;
    Pending m_space;
    int m_at = 0;
    int m_item = -1;
    int m_itemStart = 0;
    int m_itemEnd = 0;
    int m_previousGlyph = -1;   // a position whose glyph it is, -1 for none
    RawFixed m_bearing = kBearingNotCalculated;
    bool m_whiteSpaceOrObject = true;
    int m_lastRead = -1;
};

void CLineBuilder::EnterItem(int item)
{
    m_item = item;
    m_itemStart = m_p.itemStarts[item];
    m_itemEnd = ItemEnd(item);
    m_at = std::max(m_from, m_itemStart);
}

// Words that end where even the font's most negative bearing stays inside
// the line are each taken without a bearing: their widths decide alone, and
// the advances before each position tell them at once. The layout goes on
// from the start of the last of them (after any spaces before it), as Qt's
// would there. Returns that position, or -1 when there is none to pass.
int CLineBuilder::TakeWordsThatFit()
{
    const qint64 *before = m_p.advanceBefore;
    const int *tabs = m_p.tabsBefore;
    const qint64 limit = before[m_from] + m_s.width + m_s.minimumRightBearing;
    const int fitting = LastWithinBeforeTab(before, tabs, m_from, m_p.length, limit);
    int start = std::min(fitting, m_p.length - 1);
    Look(start);
    for (; start > m_from; --start) {
        if (!Char(start).whiteSpace && (Char(start - 1).whiteSpace || m_p.BreakBefore(start)))
            break;
    }
    if (start <= m_from)
        return -1;
    int spaces = start;
    while (spaces > m_from && Char(spaces - 1).whiteSpace)
        --spaces;
    m_lineLength = spaces - m_from;
    m_lineWidth = RawFixed(before[spaces] - before[m_from]);
    m_space.length = start - spaces;
    m_space.width = RawFixed(before[start] - before[spaces]);
    return start;
}

bool CLineBuilder::CheckFullOtherwiseExtend()
{
    if (m_lineLength && NewWidth() > m_s.width)
        return true;
    m_lineWidth += m_word.width + m_space.width;
    m_lineLength += m_word.length + m_space.length;
    m_word = Pending();
    m_space = Pending();
    return false;
}

// Qt looks the glyph up in the current run's own glyphs with the index the
// character before has in its run: at the first character of a run that is
// another run's glyph, or none when the index is past this run's end.
void CLineBuilder::SaveCurrentGlyph()
{
    const int before = m_at - 1;
    if (before >= m_itemStart) {
        m_previousGlyph = before;
        return;
    }
    m_previousGlyph = -1;
    if (before < 0)
        return;
    const int index = before - m_p.itemStarts[m_item - 1];
    if (index < m_itemEnd - m_itemStart) {
        m_previousGlyph = m_itemStart + index;
        Look(m_previousGlyph);
    }
}

void CLineBuilder::CalculateRightBearing()
{
    if (m_at <= 0)
        return;
    m_bearing = -Char(m_at - 1).negativeBearing;
}

// A glyphless character counts as no glyph at all here.
void CLineBuilder::CalculateRightBearingForPreviousGlyph()
{
    if (m_previousGlyph >= 0 && !Char(m_previousGlyph).glyphless)
        m_bearing = -Char(m_previousGlyph).negativeBearing;
}

// The default tab stops of QTextEngine::calculateTabWidth, with QFixed's
// rounded division: just before a stop, the tab reaches the next one.
RawFixed CLineBuilder::TabWidth(RawFixed x) const
{
    const RawFixed tab = m_s.tabStop;
    const int stops = FixedDivide(x, tab) >> 6;
    return (stops + 1) * tab - x;
}

void CLineBuilder::LayoutTab()
{
    const RawFixed x = m_lineWidth + m_word.width + m_space.width;
    m_space.width += TabWidth(x);
    ++m_space.length;
}

// False when the spaces alone are wider than the line, which ends it.
bool CLineBuilder::LayoutSpaces()
{
    while (m_at < m_itemEnd && Look(m_at).whiteSpace)
        AddCluster(m_space);
    if (m_space.width > m_s.width) {
        m_space.width = m_s.width;
        return false;
    }
    return true;
}

// False when the word does not fit, which ends the line before it.
bool CLineBuilder::LayoutWord()
{
    bool wordEnds = false;
    SaveCurrentGlyph();
    do {
        AddCluster(m_word);
        // Every position between the characters taken is a grapheme
        // boundary: breaking anywhere breaks after each character.
        if (m_at >= m_p.length || Look(m_at).whiteSpace || m_p.BreakBefore(m_at) || m_word.width >= kRawFixedMax) {
            wordEnds = true;
            break;
        }
        if (m_anywhere)
            break;
    } while (m_at < m_itemEnd);
    if (wordEnds || m_anywhere) {
        const RawFixed previousBearing = m_bearing;
        // Qt skips the bearing when even the font's most negative one
        // would leave the word inside the line.
        if (NewWidth() - m_s.minimumRightBearing > m_s.width)
            CalculateRightBearing();
        if (CheckFullOtherwiseExtend()) {
            if (previousBearing != kBearingNotCalculated)
                m_bearing = previousBearing;
            else
                CalculateRightBearingForPreviousGlyph();
            return false;
        }
    }
    SaveCurrentGlyph();
    return true;
}

RawLine CLineBuilder::Run()
{
    RawLine line;
    line.start = m_from;
    if (m_p.length == 0 || m_from >= m_p.length)
        return line;
    int item = -1;
    int newItem = ItemAt(m_from);
    m_at = m_from;
    if (!m_anywhere && m_p.advanceBefore) {
        if (const int start = TakeWordsThatFit(); start >= 0) {
            item = newItem = ItemAt(start);
            EnterItem(item);
            m_at = start;
        }
    }
    bool ended = false;
    while (!ended && newItem < m_p.itemCount) {
        m_bearing = kBearingNotCalculated;
        if (newItem != item) {
            item = newItem;
            EnterItem(item);
        }
        Look(m_at);
        if (Char(m_itemStart).tab) {
            m_whiteSpaceOrObject = true;
            if (CheckFullOtherwiseExtend()) {
                ended = true;
                break;
            }
            LayoutTab();
            newItem = item + 1;
            ended = CheckFullOtherwiseExtend();
        } else if (Char(m_at).whiteSpace) {
            m_whiteSpaceOrObject = true;
            ended = !LayoutSpaces();
        } else {
            m_whiteSpaceOrObject = false;
            ended = !LayoutWord();
        }
        if (!ended && m_at == m_itemEnd)
            newItem = item + 1;
    }
    if (!ended)
        CheckFullOtherwiseExtend();
    if (m_bearing == kBearingNotCalculated && !m_whiteSpaceOrObject)
        CalculateRightBearing();
    m_lineWidth += NegativeRightBearing();
    if (m_lineLength == 0) {
        m_lineWidth += m_word.width;
        m_lineLength += m_word.length;
    }
    line.length = m_lineLength;
    line.trailingSpaces = m_space.length;
    line.lastRead = m_lastRead;
    return line;
}

} // namespace

// A word wider than the line, or a bearing that pushes the line past its
// width, has the line laid out again breaking anywhere.
RawLine LayoutRawLine(const RawParagraph &paragraph, const RawLineSettings &settings, int from)
{
    const bool anywhere = settings.wrap == RawLineSettings::Wrap::Anywhere;
    CLineBuilder words(paragraph, settings, from, anywhere);
    RawLine line = words.Run();
    if (settings.wrap != RawLineSettings::Wrap::WordOrAnywhere || !words.Overflows())
        return line;
    CLineBuilder characters(paragraph, settings, from, true);
    const int lastRead = line.lastRead;
    line = characters.Run();
    line.lastRead = std::max(line.lastRead, lastRead);
    return line;
}
