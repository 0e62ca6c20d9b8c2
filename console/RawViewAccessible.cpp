/*
 * Presents the raw receive box to screen readers: a factory hands Qt an interface object, which
 * answers from the box and its model at the moment of asking and keeps no text or caret of its
 * own. Callers speak in character offsets and the box in glyph positions, so offsets pass through
 * PositionOf on the way in and CharacterOf on the way out. Changes to caret and selection go
 * through the view, since the model is reachable only as const.
 */
#include "RawViewAccessible.h"

#include "RawView.h"

#include <QAccessibleWidget>
#include <QScrollBar>

namespace {

// Offsets are characters of the box's text (three a byte in the
// hexadecimal view); the box itself counts glyphs.
class CRawViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit CRawViewAccessible(CRawView *view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The text interface is the second base and has its own address inside the object. The
        // cast must name it, because a void pointer carries no type to adjust by later.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return View()->Text();
        return QAccessibleWidget::text(t);
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !Model().HasSelection())
            return;
        // A selection made backwards has its anchor after its caret, say 7 and 4, and is reported
        // as 4 to 7. The braces make minmax return copies, where its two-argument form would
        // return references to temporaries.
        const auto [from, to] = std::minmax({Model().Anchor(), Model().Caret()});
        *startOffset = Model().CharacterOf(from);
        *endOffset = Model().CharacterOf(to);
    }
    int selectionCount() const override { return Model().HasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        // Setting the caret where it already stands, without keepAnchor, brings the anchor to it
        // and so ends the selection.
        if (selectionIndex == 0)
            View()->SetCaret(Model().Caret());
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        // The anchor goes down first, then the caret moves away from it. In the hexadecimal view
        // offsets 3 to 6 become positions 1 to 2, the second byte; an offset inside a byte's three
        // characters falls back to that byte's start.
        View()->SetCaret(Model().PositionOf(startOffset));
        View()->SetCaret(Model().PositionOf(endOffset), true);
    }

    int cursorPosition() const override { return Model().CharacterOf(Model().Caret()); }
    void setCursorPosition(int position) override { View()->SetCaret(Model().PositionOf(position)); }

    QString text(int startOffset, int endOffset) const override
    {
        return View()->Text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return Model().CharacterOf(Model().Size()); }

    QRect characterRect(int offset) const override
    {
        const QRect rect = View()->PositionRect(Model().PositionOf(offset));
        return QRect(View()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint at = View()->viewport()->mapFromGlobal(point);
        if (!View()->viewport()->rect().contains(at))
            return -1;
        return Model().CharacterOf(View()->PositionAt(at));
    }
    void scrollToSubstring(int startIndex, int) override { View()->ScrollTo(Model().PositionOf(startIndex)); }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = offset;
        *endOffset = offset;
        return QString();
    }

private:
    CRawView *View() const { return static_cast<CRawView *>(widget()); }
    const CRawViewModel &Model() const { return View()->Model(); }
};

QAccessibleInterface *RawViewAccessible(const QString &className, QObject *object)
{
    // The name match is what makes the downcast valid. Null leaves Qt to look for an interface
    // elsewhere.
    if (className == QLatin1String("CRawView") && object && object->isWidgetType())
        return new CRawViewAccessible(static_cast<CRawView *>(object));
    return nullptr;
}

} // namespace

void InstallRawViewAccessible()
{
    // A static local is initialized on the first call only, so later calls do not install the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(RawViewAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}
