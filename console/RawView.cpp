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

// What is drawn of a line: its characters and where each one stands.
struct LineRun {
    QString characters;
    QList<QPointF> positions;
    QList<bool> selected;
    QList<qreal> widths;   // of the cells each character stands in
};

} // namespace

CRawView::CRawView(QWidget *parent) : QAbstractScrollArea(parent)
{
    InstallRawViewAccessible();
    setFocusPolicy(Qt::StrongFocus);
    setFont(CellFont());
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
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
    if (m_strPending.isEmpty())
        return;
    m_model.SetHexView(m_bPendingHex);
    for (char c : std::as_const(m_strPending))
        m_model.Feed(std::uint8_t(c));
    m_strPending.resize(0);
    Relaid();
    ScrollTo(m_model.Caret());
    TellTextChanged();
}

void CRawView::SwitchView(bool hex)
{
    Flush();
    m_bPendingHex = hex;
    m_model.SwitchView(hex);
    Relaid();
    ScrollTo(m_model.Caret());
    TellTextChanged();
}

void CRawView::Clear()
{
    m_strPending.resize(0);
    m_model.Clear();
    Relaid();
    TellTextChanged();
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

void CRawView::PaintLine(QPainter &painter, const std::vector<int> &starts, int line, QPointF origin) const
{
    const auto &glyphs = m_model.Glyphs();
    const int from = starts[std::size_t(line)];
    const int to = line + 1 < int(starts.size()) ? starts[std::size_t(line + 1)] : m_model.Size();
    const auto [selFrom, selTo] = std::minmax({m_model.Anchor(), m_model.Caret()});
    LineRun run;
    qreal x = origin.x();
    const qreal baseline = origin.y() + m_fAscent;
    for (int i = from; i < to; ++i) {
        const CRawViewModel::Glyph &glyph = glyphs[std::size_t(i)];
        const bool selected = i >= selFrom && i < selTo;
        const qreal width = std::max(1, int(glyph.cells)) * m_fCell;
        if (selected)
            painter.fillRect(QRectF(x, origin.y(), width, m_fLine), palette().highlight());
        const QString text = CRawViewModel::GlyphText(glyph);
        // "XX " is drawn as its two digits, one a cell.
        const int drawn = glyph.IsHex() ? 2 : 1;
        for (int c = 0; c < drawn && !glyph.IsBreak(); ++c) {
            if (!Shows(text[c]))
                continue;
            run.characters += text[c];
            run.positions.append(QPointF(x + c * m_fCell, baseline));
            run.selected.append(selected);
            run.widths.append(glyph.IsHex() ? m_fCell : width);
        }
        x += glyph.IsBreak() ? 0 : width;
    }
    if (run.characters.isEmpty())
        return;
    const QList<quint32> indexes = m_rawFont.glyphIndexesForString(run.characters);
    const QList<QPointF> advances = m_rawFont.advancesForGlyphIndexes(indexes);
    for (bool selected : {false, true}) {
        QList<quint32> runIndexes;
        QList<QPointF> runPositions;
        painter.setPen(selected ? palette().highlightedText().color() : palette().text().color());
        for (int k = 0; k < int(indexes.size()); ++k) {
            if (run.selected[k] != selected)
                continue;
            // A glyph narrower than its cells stands in their middle.
            QPointF at = run.positions[k];
            at.rx() += std::max<qreal>(0, (run.widths[k] - advances[k].x()) / 2);
            if (indexes[k] != 0) {
                runIndexes.append(indexes[k]);
                runPositions.append(at);
            } else {
                painter.drawText(at, QString(run.characters[k]));   // from a merged font
            }
        }
        if (runIndexes.isEmpty())
            continue;
        QGlyphRun glyphRun;
        glyphRun.setRawFont(m_rawFont);
        glyphRun.setGlyphIndexes(runIndexes);
        glyphRun.setPositions(runPositions);
        painter.drawGlyphRun(QPointF(0, 0), glyphRun);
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
