// The box's cost at the line's top rate is the model's, a few steps a byte:
// painting happens at the window's refresh and covers only the lines in
// sight, each drawn as one run of glyphs placed in its cells.

#include "RawView.h"

#include "RawViewAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Room between the frame and the first cell, as an edit box leaves it.
constexpr int kMargin = 3;

// One fixed-pitch font with GBK's characters in it, its Chinese twice the
// width of its Latin: each glyph then fills its cells exactly. Where it is
// not installed, the system's fixed-pitch font, Chinese merged into it.
QFont CellFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans Mono CJK TC"),
                      QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

bool Shows(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() != 0x7F && !c.isSpace();
}

} // namespace

CRawView::CRawView(QWidget *parent) : QAbstractScrollArea(parent)
{
    InstallRawViewAccessible();
    setFocusPolicy(Qt::StrongFocus);
    setFont(CellFont());
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
    m_paintTimer.setSingleShot(true);
    connect(&m_paintTimer, &QTimer::timeout, this, &CRawView::ShowChanges);
    UseCellFont();
}

void CRawView::Gather(const QByteArray &bytes, bool hex)
{
    if (hex != m_bPendingHex) {
        Flush();
        m_bPendingHex = hex;
    }
    m_strPending.append(bytes);
}

void CRawView::Flush()
{
    if (m_strPending.isEmpty()) {
        m_nEmptyingFlushes = 0;
        return;
    }
    m_model.SetHexView(m_bPendingHex);
    bool emptied = false;
    for (char c : std::as_const(m_strPending))
        emptied = m_model.Feed(std::uint8_t(c)) || emptied;
    m_strPending.resize(0);
    m_nEmptyingFlushes = emptied ? m_nEmptyingFlushes + 1 : 0;
    // A box emptied since it was last painted is flooded: what it showed is
    // gone before anyone could read it, and it is painted less often.
    if (emptied && m_paintTimer.isActive())
        return;
    if (emptied && m_lastPaint.isValid() && m_lastPaint.elapsed() < kFloodedPaintMs) {
        m_paintTimer.start(int(kFloodedPaintMs - m_lastPaint.elapsed()));
        return;
    }
    m_paintTimer.stop();
    ShowChanges();
}

// The scroll bar follows the lines, the caret stays in sight.
void CRawView::ShowChanges()
{
    Relaid();
    ScrollTo(m_model.Caret());
    TellTextChanged();
}

void CRawView::SwitchView(bool hex)
{
    Flush();
    m_bPendingHex = hex;
    m_model.SwitchView(hex);
    ShowChanges();
}

void CRawView::Clear()
{
    m_strPending.resize(0);
    m_model.Clear();
    ShowChanges();
}

QString CRawView::SelectedText() const
{
    const auto [from, to] = std::minmax({m_model.Anchor(), m_model.Caret()});
    return m_model.Text(from, to);
}

// Line breaks go out as the platform's text boxes give them.
void CRawView::Copy() const
{
    if (m_model.HasSelection())
        QApplication::clipboard()->setText(SelectedText());
}

void CRawView::SelectAll()
{
    m_model.SetCaret(0);
    m_model.SetCaret(m_model.Size(), true);
    CaretChanged();
}

void CRawView::SetCaret(int position, bool keepAnchor)
{
    m_model.SetCaret(position, keepAnchor);
    CaretChanged();
}

void CRawView::UseCellFont()
{
    const QFontMetricsF metrics(font());
    // Fonts merged in for Chinese may be wider than twice the Latin.
    m_fCell = std::ceil(std::max(metrics.horizontalAdvance(QLatin1Char('0')),
                                 metrics.horizontalAdvance(QChar(0x5317)) / 2));
    m_fLine = std::ceil(metrics.lineSpacing());
    m_fAscent = std::round(metrics.ascent());
    m_rawFont = QRawFont::fromFont(font());
    std::fill(m_cellGlyphs.begin(), m_cellGlyphs.end(), CellGlyph());
    Relaid();
}

// The width in cells follows the box; the scroll bar its lines.
void CRawView::Relaid()
{
    m_model.SetWidth(int((viewport()->width() - 2 * kMargin) / m_fCell));
    const int visible = VisibleLines();
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setRange(0, std::max(0, m_model.LineCount() - visible));
    viewport()->update();
}

int CRawView::VisibleLines() const
{
    return std::max(1, int((viewport()->height() - 2 * kMargin) / m_fLine));
}

int CRawView::LineOf(int position, const std::vector<int> &starts) const
{
    return int(std::upper_bound(starts.begin(), starts.end(), position) - starts.begin()) - 1;
}

int CRawView::CellsBefore(int position, const std::vector<int> &starts) const
{
    const auto &glyphs = m_model.Glyphs();
    int cells = 0;
    for (int i = starts[std::size_t(LineOf(position, starts))]; i < position; ++i)
        cells += glyphs[std::size_t(i)].cells;
    return cells;
}

void CRawView::ScrollTo(int position)
{
    const int line = LineOf(position, m_model.LineStarts());
    QScrollBar *bar = verticalScrollBar();
    if (line < bar->value())
        bar->setValue(line);
    else if (line >= bar->value() + VisibleLines())
        bar->setValue(line - VisibleLines() + 1);
}

// In viewport coordinates: the cell after the position, a caret's width
// where it is a break or the end.
QRect CRawView::PositionRect(int position) const
{
    const std::vector<int> starts = m_model.LineStarts();
    const int line = LineOf(position, starts);
    const qreal x = kMargin + CellsBefore(position, starts) * m_fCell;
    const qreal y = kMargin + (line - verticalScrollBar()->value()) * m_fLine;
    int cells = 1;
    if (position < m_model.Size() && !m_model.Glyphs()[std::size_t(position)].IsBreak())
        cells = m_model.Glyphs()[std::size_t(position)].cells;
    return QRectF(x, y, cells * m_fCell, m_fLine).toAlignedRect();
}

// The position nearest the point: after a glyph whose second half was hit.
int CRawView::PositionAt(const QPoint &point) const
{
    const std::vector<int> starts = m_model.LineStarts();
    const int line = std::clamp(int((point.y() - kMargin) / m_fLine) + verticalScrollBar()->value(), 0,
                                int(starts.size()) - 1);
    const int end = line + 1 < int(starts.size()) ? starts[std::size_t(line + 1)] : m_model.Size();
    const qreal cell = (point.x() - kMargin) / m_fCell;
    int cells = 0;
    for (int i = starts[std::size_t(line)]; i < end; ++i) {
        const CRawViewModel::Glyph &glyph = m_model.Glyphs()[std::size_t(i)];
        if (glyph.IsBreak() || cell < cells + glyph.cells / 2.0)
            return i;
        cells += glyph.cells;
    }
    return end;
}

void CRawView::paintEvent(QPaintEvent *)
{
    m_lastPaint.start();
    QPainter painter(viewport());
    const std::vector<int> starts = m_model.LineStarts();
    const int first = verticalScrollBar()->value();
    const int last = std::min(int(starts.size()), first + VisibleLines() + 1);
    for (int line = first; line < last; ++line)
        PaintLine(painter, starts, line, QPointF(kMargin, kMargin + (line - first) * m_fLine));
    if (hasFocus() && !m_model.HasSelection()) {
        const QRect caret = PositionRect(m_model.Caret());
        painter.fillRect(QRect(caret.left(), caret.top(), 1, caret.height()), palette().text());
    }
}

const CRawView::CellGlyph &CRawView::GlyphOf(QChar c)
{
    CellGlyph &glyph = m_cellGlyphs[c.unicode()];
    if (!glyph.known) {
        int count = 1;
        m_rawFont.glyphIndexesForChars(&c, 1, &glyph.index, &count);
        QPointF advance;
        m_rawFont.advancesForGlyphIndexes(&glyph.index, &advance, 1);
        // A character the cell font lacks (U+FFFD, say) comes from a font
        // merged in; one that no font has shows the cell font's box.
        const QFontMetricsF metrics(font());
        glyph.merged = glyph.index == 0 && metrics.inFont(c);
        if (glyph.merged)
            advance.setX(metrics.horizontalAdvance(c));
        glyph.advance = float(advance.x());
        glyph.known = true;
    }
    return glyph;
}

void CRawView::PaintLine(QPainter &painter, const std::vector<int> &starts, int line, QPointF origin)
{
    static const char kDigits[] = "0123456789ABCDEF";
    const auto &glyphs = m_model.Glyphs();
    const int from = starts[std::size_t(line)];
    const int to = line + 1 < int(starts.size()) ? starts[std::size_t(line + 1)] : m_model.Size();
    const auto [selFrom, selTo] = std::minmax({m_model.Anchor(), m_model.Caret()});
    const qreal baseline = origin.y() + m_fAscent;
    const QColor colors[2] = {palette().text().color(), palette().highlightedText().color()};
    // Glyphs and where they stand, apart from the selected ones.
    QList<quint32> indexes[2];
    QList<QPointF> positions[2];
    const auto place = [&](QChar c, qreal left, qreal width, bool selected) {
        if (!Shows(c))
            return;
        const CellGlyph &glyph = GlyphOf(c);
        // A glyph narrower than its cells stands in their middle.
        const QPointF at(left + std::max<qreal>(0, (width - glyph.advance) / 2), baseline);
        if (glyph.merged) {
            painter.setPen(colors[selected]);
            painter.drawText(at, QString(c));
            return;
        }
        indexes[selected].append(glyph.index);
        positions[selected].append(at);
    };
    qreal x = origin.x();
    for (int i = from; i < to; ++i) {
        const CRawViewModel::Glyph &glyph = glyphs[std::size_t(i)];
        if (glyph.IsBreak())
            continue;
        const bool selected = i >= selFrom && i < selTo;
        const qreal width = glyph.cells * m_fCell;
        if (selected)
            painter.fillRect(QRectF(x, origin.y(), width, m_fLine), palette().highlight());
        if (glyph.IsHex()) {
            // "XX " is drawn as its two digits, one a cell.
            place(QLatin1Char(kDigits[glyph.first >> 4]), x, m_fCell, selected);
            place(QLatin1Char(kDigits[glyph.first & 0xF]), x + m_fCell, m_fCell, selected);
        } else {
            place(CRawViewModel::Character(glyph), x, width, selected);
        }
        x += width;
    }
    for (bool selected : {false, true}) {
        if (indexes[selected].isEmpty())
            continue;
        painter.setPen(colors[selected]);
        QGlyphRun run;
        run.setRawFont(m_rawFont);
        run.setGlyphIndexes(indexes[selected]);
        run.setPositions(positions[selected]);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
}

void CRawView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    Relaid();
}

void CRawView::changeEvent(QEvent *e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        UseCellFont();
}

void CRawView::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        MoveCaret(PositionAt(e->position().toPoint()), e->modifiers() & Qt::ShiftModifier);
}

void CRawView::mouseMoveEvent(QMouseEvent *e)
{
    if (e->buttons() & Qt::LeftButton)
        MoveCaret(PositionAt(e->position().toPoint()), true);
}

// As on X11's text boxes, a selection made with the mouse can be pasted
// with the middle button.
void CRawView::mouseReleaseEvent(QMouseEvent *e)
{
    QClipboard *clipboard = QApplication::clipboard();
    if (e->button() == Qt::LeftButton && m_model.HasSelection() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void CRawView::keyPressEvent(QKeyEvent *e)
{
    if (e == QKeySequence::Copy) {
        Copy();
        return;
    }
    if (e == QKeySequence::SelectAll) {
        SelectAll();
        return;
    }
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool control = e->modifiers() & Qt::ControlModifier;
    const std::vector<int> starts = m_model.LineStarts();
    const int caret = m_model.Caret();
    const int line = LineOf(caret, starts);
    const QRect at = PositionRect(caret);
    const auto lineEnd = [&](int l) {
        return l + 1 < int(starts.size()) ? std::max(starts[std::size_t(l)], starts[std::size_t(l + 1)] - 1)
                                          : m_model.Size();
    };
    const auto onLine = [&](int lines) {
        return PositionAt(QPoint(at.left(), at.center().y() + int(lines * m_fLine)));
    };
    switch (e->key()) {
    case Qt::Key_Left:
        MoveCaret(caret - 1, shift);
        return;
    case Qt::Key_Right:
        MoveCaret(caret + 1, shift);
        return;
    case Qt::Key_Up:
        MoveCaret(line == 0 ? 0 : onLine(-1), shift);
        return;
    case Qt::Key_Down:
        MoveCaret(line + 1 == int(starts.size()) ? m_model.Size() : onLine(1), shift);
        return;
    case Qt::Key_PageUp:
        MoveCaret(onLine(-VisibleLines()), shift);
        return;
    case Qt::Key_PageDown:
        MoveCaret(onLine(VisibleLines()), shift);
        return;
    case Qt::Key_Home:
        MoveCaret(control ? 0 : starts[std::size_t(line)], shift);
        return;
    case Qt::Key_End:
        MoveCaret(control ? m_model.Size() : lineEnd(line), shift);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(e);
    }
}

void CRawView::MoveCaret(int position, bool keepAnchor)
{
    m_model.SetCaret(position, keepAnchor);
    ScrollTo(m_model.Caret());
    CaretChanged();
}

void CRawView::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
}

void CRawView::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

void CRawView::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu menu(this);
    QAction *copy = menu.addAction(tr("复制(&C)"), this, &CRawView::Copy);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(m_model.HasSelection());
    QAction *all = menu.addAction(tr("全选(&A)"), this, &CRawView::SelectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(m_model.Size() > 0);
    menu.exec(e->globalPos());
}

void CRawView::CaretChanged()
{
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent event(this, m_model.CharacterOf(m_model.Caret()));
        QAccessible::updateAccessibility(&event);
    }
}

void CRawView::TellTextChanged()
{
    if (!QAccessible::isActive())
        return;
    QString text = Text();
    QAccessibleTextUpdateEvent event(this, 0, m_strToldText, text);
    QAccessible::updateAccessibility(&event);
    m_strToldText = std::move(text);
}
