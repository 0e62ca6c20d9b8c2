#pragma once
// Qt 6.4's line-breaking rules, run over the classes of the characters:
// the pair table of UAX #14 as Qt tailors it, numbers kept whole, spaces,
// combining marks and mandatory breaks, as QTextBoundaryFinder applies
// them. Qt finds each character's class in tables of its own, which it does
// not publish; the class of a character is learnt once from Qt's finder,
// as the one under which these rules break it as the finder does next to
// every other class.

#include <QStringView>

// Qt's line break classes, in Qt's order (the rules compare them), and two
// kept apart: an opening punctuation of wide width breaks after a number or
// a letter, an alphabetic maths symbol belongs to a number.
enum RawLineClass : unsigned char {
    kLineOP, kLineCL, kLineCP, kLineQU, kLineGL, kLineNS, kLineEX, kLineSY, kLineIS, kLinePR, kLinePO,
    kLineNU, kLineAL, kLineHL, kLineID, kLineIN, kLineHY, kLineBA, kLineBB, kLineB2, kLineZW, kLineCM,
    kLineWJ, kLineH2, kLineH3, kLineJL, kLineJV, kLineJT, kLineRI, kLineCB, kLineEB, kLineEM, kLineZWJ,
    kLineSA, kLineSG, kLineSP, kLineCR, kLineLF, kLineBK,
    kLineOPWide, kLineALMath,
    kNoLineClass = 0xFF
};

// The break opportunities of a text of `size` characters of these classes:
// out[i] for a break before position i, i from 0 to `size`.
void RawLineRuleBreaks(const unsigned char *classes, int size, bool *out);
// The same from Qt's own finder, for the text itself.
void QtLineBreaks(QStringView text, bool *out);

// Whether the rules are Qt's, on a text of every class next to every
// other, with and without spaces, marks and numbers between.
bool LineRulesAreQts();

// The class under which the rules break `c` as Qt's finder does next to
// every class; kNoLineClass when there is none.
unsigned char LearnLineClass(char16_t c);

// Whether the line breaking ends any number it was reading at a character
// of this class and starts afresh, whatever came before it.
bool EndsNumbers(unsigned char lineClass);
