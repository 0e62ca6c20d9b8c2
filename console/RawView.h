#pragma once
// The raw receive box of the serial data panel: the received bytes in fixed
// cells (RawViewModel), painted a visible line at a time. The operator
// reads, selects and copies; nothing is typed into it, since nothing in it
// is sent.
//
// Bytes are gathered as they arrive and shown at the next Flush, which the
// window calls on its refresh: each byte goes through the 20-line rule on
// its own, so the box empties at the byte that fills it. A flooded box
// (emptied since it was last painted) is painted four times a second.

#include "RawViewModel.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QElapsedTimer>
#include <QRawFont>
#include <QTimer>

class CRawView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit CRawView(QWidget *parent = nullptr);

    // The bytes of one read, in the view they arrived in; they show at the
    // next Flush.
    void Gather(const QByteArray &bytes, bool hex);
    void Flush();
    bool HasGathered() const { return !m_strPending.isEmpty(); }
    // The last two Flushes that brought bytes emptied the box: it fills
    // faster than anyone reads.
    bool IsFlooded() const { return m_nEmptyingFlushes >= 2; }

    // The operator has switched the view: the text shown is turned into the
    // new view, and the bytes received from then on follow it there.
    void SwitchView(bool hex);
    // Empties the box, the bytes gathered for it included.
    void Clear();

    const CRawViewModel &Model() const { return m_model; }
    int LineCount() const { return m_model.LineCount(); }
    // The text shown, LF between lines.
    QString Text() const { return m_model.Text(); }
    QString SelectedText() const;
    void Copy() const;
    void SelectAll();

    // For the accessibility interface: glyph positions on the screen.
    void SetCaret(int position, bool keepAnchor = false);
    QRect PositionRect(int position) const;
    int PositionAt(const QPoint &viewportPoint) const;
    void ScrollTo(int position);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    void UseCellFont();
    void ShowChanges();
    void Relaid();
    int VisibleLines() const;
    int LineOf(int position, const std::vector<int> &starts) const;
    int CellsBefore(int position, const std::vector<int> &starts) const;
    void PaintLine(QPainter &painter, const std::vector<int> &starts, int line, QPointF origin);
    // A character's glyph in the cell font and its advance, asked of the
    // font once: a character-map search for every glyph of every paint
    // would be most of the box's cost.
    struct CellGlyph {
        quint32 index = 0;
        float advance = 0;
        bool merged = false;   // drawn from a font merged into the cell font
        bool known = false;
    };
    const CellGlyph &GlyphOf(QChar c);

    void MoveCaret(int position, bool keepAnchor);
    void CaretChanged();
    void TellTextChanged();

    CRawViewModel m_model;
    QByteArray m_strPending;
    bool m_bPendingHex = false;   // the view the gathered bytes arrived in
    int m_nEmptyingFlushes = 0;   // in a row
    QRawFont m_rawFont;           // draws a line's glyphs in one run
    std::vector<CellGlyph> m_cellGlyphs = std::vector<CellGlyph>(0x10000);

    qreal m_fCell = 8;            // a cell's width in pixels
    qreal m_fLine = 16;           // a line's height
    qreal m_fAscent = 12;
    QString m_strToldText;        // to assistive technology, while it listens
    // A flooded box is painted at most this often; one that is not, at
    // every refresh of the window.
    static constexpr int kFloodedPaintMs = 250;
    QElapsedTimer m_lastPaint;
    QTimer m_paintTimer;
};
