#pragma once
// The line model of one raw receive box: its font's glyph table and the
// settings its document lays lines out with, read from the box itself.

#include "RawEmptyings.h"
#include "RawGlyphTable.h"
#include "RawModelParagraph.h"

#include <QFont>

class QPaintDevice;
class QPlainTextEdit;

class CRawBoxModel {
public:
    explicit CRawBoxModel(const QPlainTextEdit *box);

    // Whether the model still measures the box's font as the box sets it.
    bool IsFor(const QPlainTextEdit *box) const;
    // Whether the model follows the box's layout as it stands (its width
    // read from the box's first paragraph, laid out).
    bool Follows(const QPlainTextEdit *box);
    // The paragraph the model lays out, with the settings last followed.
    CRawModelParagraph &Paragraph() { return m_paragraph; }
    CRawGlyphTable &Table() { return m_table; }

    // Nothing when the model cannot follow the box's layout or the text.
    std::optional<int> LastEmptying(const QString &text, const CRawPieces &pieces, const QPlainTextEdit *box);
    // Whether the box's own lines are those the model gives its
    // paragraphs (it has just laid them out itself).
    bool AgreesWithBox(const QPlainTextEdit *box);

private:

    QFont m_font;
    const QPaintDevice *m_device;
    int m_dpi;
    CRawGlyphTable m_table;
    RawLineSettings m_settings;
    CRawModelParagraph m_paragraph;
};
