#pragma once
// One paragraph of the raw receive box as the line model sees it, and the
// question the box asks of it after every byte: how many lines does the
// paragraph's text up to here make?
//
// A text cut short keeps the whole paragraph's lines as long as their
// layout looked at nothing past the cut, nor at a break that the cut can
// change (RawBreaks.h); only the lines after them are laid out for it, and
// not even those while what follows is narrower than a line.

#include "RawBreaks.h"
#include "RawLineLayout.h"

#include <QList>
#include <QString>

#include <vector>

class CRawGlyphTable;

class CRawModelParagraph {
public:
    CRawModelParagraph(CRawGlyphTable &table, const RawLineSettings &settings) : m_table(table), m_settings(settings) {}

    // False when the text holds a character the model does not know.
    bool Reset(const QString &text);
    const QString &Text() const { return m_text; }

    QList<int> LineStarts();
    int LineCount();
    // About how many characters a line holds, from the lines laid out.
    int CharactersPerLine() const;

    // The lines of the first `end` characters, exactly when they are
    // `enough` or more; otherwise a number below `enough`. Cheapest when
    // asked with growing `end`.
    int PrefixLineCount(int end, int enough);
    // The last end, from `end` on, up to which the first characters surely
    // make fewer than `enough` lines; below `end` when that is not sure at
    // `end` itself.
    int FewerLinesThrough(int end, int enough);

private:
    // What MeasureCharacters found in the whole text.
    struct TextTraits {
        bool known = true;         // every character
        bool hexadecimal = true;   // every character (IsHexadecimalChar)
        bool classed = true;       // every character has a class for the rules
    };

    TextTraits MeasureCharacters();
    void SumAdvances();
    void FindRuns(const TextTraits &traits);
    RawParagraph Whole() const;
    const RawLine *Line(int index);
    void KeepLinesFor(int end);
    int CountLines(int from, int end);
    qint64 RestWidth(int from, int end) const;
    int MostLines(int from, int end) const;
    int NarrowThrough(int from);
    int LastNarrowEnd(int from) const;
    int LastEndWithMostLines(int from, int most) const;

    CRawGlyphTable &m_table;
    const RawLineSettings &m_settings;
    QString m_text;
    std::vector<RawCharMetrics> m_chars;
    QList<bool> m_letters;
    std::vector<unsigned char> m_classes;
    std::vector<qint64> m_advanceBefore;
    std::vector<int> m_tabsBefore;
    std::vector<int> m_items;   // kept, with its room, from one text to the next
    CRawBreaks m_breaks;
    std::vector<RawLine> m_lines;   // laid out so far
    bool m_allLaidOut = false;
    RawFixed m_widestAdvance = 0;
    RawFixed m_widestReach = 0;
    int m_kept = 0;        // whole-paragraph lines the last cut text shared
    int m_lastEnd = 0;
    int m_narrowFrom = -1;   // LastNarrowEnd's last question, and its answer
    int m_narrowThrough = 0;
};
