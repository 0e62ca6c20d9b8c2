#include "RawGlyphTable.h"

#include "RawBreaks.h"
#include "RawLineRules.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace {

// QFixed::fromReal: Qt's metrics are whole 64ths of a pixel already.
RawFixed Fixed(qreal value)
{
    return RawFixed(value * kRawFixedOne);
}

// The scripts of the text the box receives (GBK's), each with a character
// of its own. Qt sets a run of text in the engine it loads for the run's
// script; with fonts not merged that is one engine for all of them, but
// only if the font's family holds the script, which the table checks.
struct ScriptSample {
    QChar::Script script;
    char16_t sample;
};
constexpr ScriptSample kScripts[] = {
    {QChar::Script_Common, u'1'},     {QChar::Script_Latin, u'a'},    {QChar::Script_Greek, u'\u03B1'},
    {QChar::Script_Cyrillic, u'\u0434'}, {QChar::Script_Han, u'\u5317'}, {QChar::Script_Hiragana, u'\u306E'},
    {QChar::Script_Katakana, u'\u30A2'}, {QChar::Script_Bopomofo, u'\u3105'},
};

bool IsTableScript(QChar::Script script)
{
    if (script == QChar::Script_Unknown)   // private use: set in the run around it
        return true;
    return std::any_of(std::begin(kScripts), std::end(kScripts),
                       [script](const ScriptSample &s) { return s.script == script; });
}

bool IsRightToLeftOrEmbedding(QChar c)
{
    switch (c.direction()) {
    case QChar::DirR: case QChar::DirAN: case QChar::DirAL:
    case QChar::DirLRE: case QChar::DirLRO: case QChar::DirRLE: case QChar::DirRLO: case QChar::DirPDF:
    case QChar::DirLRI: case QChar::DirRLI: case QChar::DirFSI: case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

// The characters whose layout the model follows: one glyph each, no
// joining, no special run, no special break (line and paragraph
// separators, soft hyphens, objects, breaks held back by no-break spaces),
// no bidirectional text.
bool IsFollowed(char16_t code)
{
    const QChar c(code);
    if (c.isSurrogate() || code == u'\n' || code == u'\r' || (code >= 0x80 && code <= 0x9F) || code == 0xFFFC)
        return false;
    switch (c.category()) {
    case QChar::Mark_NonSpacing: case QChar::Mark_SpacingCombining: case QChar::Mark_Enclosing:
    case QChar::Other_Format: case QChar::Other_Surrogate: case QChar::Other_NotAssigned:
    case QChar::Separator_Line: case QChar::Separator_Paragraph:
        return false;
    default:
        break;
    }
    if (c.decompositionTag() == QChar::NoBreak || IsRightToLeftOrEmbedding(c))
        return false;
    return IsTableScript(c.script()) && IsOwnGrapheme(code);
}

QRawFont EngineSetting(QChar c, const QFont &font, const QPaintDevice *device)
{
    QTextLayout layout(QString(c), font, device);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.isEmpty() ? QRawFont() : runs.first().rawFont();
}

bool OneEngineForAllScripts(const QFont &font, const QPaintDevice *device)
{
    const QRawFont common = EngineSetting(QChar(kScripts[0].sample), font, device);
    if (!common.isValid())
        return false;
    return std::all_of(std::begin(kScripts), std::end(kScripts), [&](const ScriptSample &s) {
        return EngineSetting(QChar(s.sample), font, device) == common;
    });
}

// The font's metrics are those the layout takes: a line of two glyphs,
// one reaching past its advance, measures what they add up to.
bool MetricsAreTheLayouts(const QFontMetricsF &metrics, const QFont &font, const QPaintDevice *device)
{
    const QString text = QStringLiteral("\u5317x");
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    const RawFixed advance = Fixed(metrics.horizontalAdvance(text[0])) + Fixed(metrics.horizontalAdvance(text[1]));
    const RawFixed reach = std::max(0, -Fixed(metrics.rightBearing(text[1])));
    return Fixed(line.horizontalAdvance()) == advance && Fixed(line.naturalTextWidth()) == advance + reach;
}

} // namespace

CRawGlyphTable::CRawGlyphTable(const QFont &font, const QPaintDevice *device) : m_metrics(font, device)
{
    const QFont::StyleStrategy needed = QFont::StyleStrategy(QFont::PreferNoShaping | QFont::NoFontMerging);
    m_usable = (font.styleStrategy() & needed) == needed && font.capitalization() == QFont::MixedCase
        && font.letterSpacing() == 0 && font.wordSpacing() == 0 && OneEngineForAllScripts(font, device)
        && MetricsAreTheLayouts(m_metrics, font, device);
    m_minimumRightBearing = std::min(0, Fixed(m_metrics.minRightBearing()));
}

// Qt counts no width for a character it does not print, but still looks
// at its glyph's bearing.
const CRawGlyphTable::Glyph &CRawGlyphTable::Learn(char16_t code)
{
    std::unique_ptr<Page> &page = m_pages[code >> 8];
    if (!page)
        page = std::make_unique<Page>();
    Glyph &entry = (*page)[code & 0xFF];
    entry.learnt = true;
    if (!IsFollowed(code))
        return entry;
    const QChar c(code);
    // A tab's width is worked out where it stands; its glyph's advance is
    // not counted.
    const bool counted = QChar::isPrint(char32_t(code)) && code != u'\t';
    entry.metrics.advance = counted ? Fixed(m_metrics.horizontalAdvance(c)) : 0;
    entry.metrics.negativeBearing = std::max(0, -Fixed(m_metrics.rightBearing(c)));
    entry.metrics.glyphless = !m_metrics.inFont(c);
    entry.metrics.whiteSpace = c.isSpace();
    entry.metrics.tab = code == u'\t';
    entry.metrics.script = static_cast<unsigned char>(c.script());
    entry.lineClass = LineRulesAreQts() ? LearnLineClass(code) : static_cast<unsigned char>(kNoLineClass);
    entry.letter = entry.lineClass != kNoLineClass ? EndsNumbers(entry.lineClass)
                                                   : c.isLetter() && LetterEndsNumbers(code);
    entry.hexadecimal = IsHexadecimalChar(c);
    entry.known = true;
    return entry;
}
