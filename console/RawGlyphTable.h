#pragma once
// What each character measures in the raw receive box's font, as the box's
// layout measures it: its advance and right bearing from the one font
// engine that sets all of the box's text, learnt once per character. Asking
// the font for every character laid out is most of the cost of laying out
// the text the box receives.

#include "RawLineLayout.h"

#include <QFontMetricsF>

#include <array>
#include <memory>

class QFont;
class QPaintDevice;

class CRawGlyphTable {
public:
    // The font as the box's document sets it on `device`.
    CRawGlyphTable(const QFont &font, const QPaintDevice *device);

    // False when Qt lays this font out in a way the model does not follow:
    // fonts merged, shaping, spacing, or scripts set in different engines.
    bool Usable() const { return m_usable; }
    RawFixed MinimumRightBearing() const { return m_minimumRightBearing; }

    // What the model knows of a character.
    struct Glyph {
        RawCharMetrics metrics;
        bool learnt = false;
        bool known = false;         // false: the model does not know how Qt lays it out
        bool letter = false;        // ends numbers (EndsNumbers, LetterEndsNumbers)
        bool hexadecimal = false;   // of the hexadecimal view's text (IsHexadecimalChar)
        unsigned char lineClass = 0xFF;   // for the line-breaking rules, if learnt (RawLineRules.h)
    };
    const Glyph &Of(char16_t c)
    {
        if (const Page *page = m_pages[c >> 8].get()) {
            const Glyph &glyph = (*page)[c & 0xFF];
            if (glyph.learnt)
                return glyph;
        }
        return Learn(c);
    }

private:
    using Page = std::array<Glyph, 256>;

    const Glyph &Learn(char16_t c);

    QFontMetricsF m_metrics;
    bool m_usable = false;
    RawFixed m_minimumRightBearing = 0;
    std::array<std::unique_ptr<Page>, 256> m_pages;
};
