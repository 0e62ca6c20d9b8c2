#include "DialogLayout.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <qdrawutil.h>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVariant>

namespace {

// What the platform gives a closed combo box, in dialog units, and the
// height of one item of its dropped-down list.
constexpr int kComboClosedUnits = 13;
constexpr int kListItemUnits = 8;

int MulDiv(int value, int numerator, int denominator)
{
    const long long scaled = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return int(scaled >= 0 ? (scaled + half) / denominator : (scaled - half) / denominator);
}

QList<QWidget *> TemplateChildren(QWidget *container)
{
    return container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

// Absolute rectangles in dialog units, read before anything is moved.
void CollectUnitRects(QWidget *container, const QPoint &origin, QHash<QWidget *, QRect> &rects)
{
    for (QWidget *w : TemplateChildren(container)) {
        const QRect absolute = w->geometry().translated(origin);
        rects.insert(w, absolute);
        if (qobject_cast<QGroupBox *>(w))
            CollectUnitRects(w, absolute.topLeft(), rects);
    }
}

// The closed height is the template's, not the style's: the style sizes
// the box for the face's whole line, taller than the cell the template
// allows for, and the box would reach into the controls below it.
void FitComboBox(QComboBox *combo, int templateUnits, QRect &pixels, const DialogBaseUnits &base)
{
    pixels.setHeight(DluToPixelsY(kComboClosedUnits, base));
    const int listUnits = templateUnits - kComboClosedUnits;
    combo->setMaxVisibleItems(qMax(1, listUnits / kListItemUnits));
}

// A static sized for one line of the template's font cannot hold a line
// of a face with a taller ascent and descent: drawn from the top, its
// text would lose its lower part. Centred, the line's spare room above and
// below is what the static cuts off, and the glyphs stay whole.
void CentreTallLine(QLabel *label)
{
    if (label->wordWrap() || label->contentsRect().height() >= label->fontMetrics().height())
        return;
    label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

// A group box's caption sits on its etched frame's top line, the line
// broken behind it, as on the platform the templates were drawn for. Styles
// that start the frame a whole line below the caption put the frame's top
// across the controls that the template sets just under the caption.
class CCaptionOnFrameStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override
    {
        const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
        if (control != CC_GroupBox || !box || box->text.isEmpty())
            return QProxyStyle::subControlRect(control, option, part, widget);
        const int line = option->fontMetrics.height();
        switch (part) {
        case SC_GroupBoxLabel:
            return QRect(option->rect.left() + kCaptionIndent, option->rect.top(),
                         option->fontMetrics.horizontalAdvance(box->text) + 2 * kCaptionPadding, line);
        case SC_GroupBoxFrame:
            return option->rect.adjusted(0, line / 2, 0, 0);
        default:
            return QProxyStyle::subControlRect(control, option, part, widget);
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
        if (control != CC_GroupBox || !box || box->text.isEmpty()) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
        painter->save();
        painter->setClipRegion(QRegion(option->rect).subtracted(caption));
        qDrawShadeRect(painter, subControlRect(control, option, SC_GroupBoxFrame, widget), box->palette, true);
        painter->restore();
        drawItemText(painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, box->palette,
                     box->state & State_Enabled, box->text, QPalette::WindowText);
    }

private:
    static constexpr int kCaptionIndent = 6;
    static constexpr int kCaptionPadding = 2;
};

// Raised by half the difference between the face's line and the template
// font's, the caption's line is centred where the template font's was.
void PutCaptionOnFrame(QGroupBox *group, const DialogBaseUnits &base, QRect &pixels)
{
    static QStyle *const style = new CCaptionOnFrameStyle;
    group->setStyle(style);
    pixels.setTop(pixels.top() - qMax(0, (group->fontMetrics().height() - base.cy + 1) / 2));
}

void PlaceWidgets(QWidget *container, const QRect &containerPixels,
                  const QHash<QWidget *, QRect> &unitRects, const DialogBaseUnits &base)
{
    for (QWidget *w : TemplateChildren(container)) {
        const QRect units = unitRects.value(w);
        QRect pixels = MapDialogRect(units, base);
        if (auto *combo = qobject_cast<QComboBox *>(w))
            FitComboBox(combo, units.height(), pixels, base);
        if (auto *button = qobject_cast<QPushButton *>(w); button && button->property("multiLine").toBool())
            WrapButtonCaption(button);
        if (auto *group = qobject_cast<QGroupBox *>(w))
            PutCaptionOnFrame(group, base, pixels);
        w->setGeometry(pixels.translated(-containerPixels.topLeft()));
        if (auto *label = qobject_cast<QLabel *>(w))
            CentreTallLine(label);
        if (qobject_cast<QGroupBox *>(w))
            PlaceWidgets(w, pixels, unitRects, base);
    }
}

QRect WrappedCaptionRect(const QFontMetrics &metrics, int width, const QString &text)
{
    return metrics.boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX), kWrappedCaptionFlags, text);
}

// Paints the button as the style does, but with its caption word-wrapped in
// the contents rectangle: Qt's push buttons only know single-line captions.
class CWrappedCaption : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        Paint(static_cast<QPushButton *>(watched));
        return true;
    }

private:
    static constexpr int kCaptionFlags = kWrappedCaptionFlags;

    static void Paint(QPushButton *button)
    {
        QStyleOptionButton option;
        option.initFrom(button);
        option.features = QStyleOptionButton::None;
        if (button->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (button->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        option.state |= button->isDown() ? QStyle::State_Sunken : QStyle::State_Raised;

        QStylePainter painter(button);
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        painter.drawItemText(BalancedCaptionRect(button->fontMetrics(), contents, button->text()), kCaptionFlags,
                             button->palette(), button->isEnabled(), button->text(), QPalette::ButtonText);
        if (button->hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(button);
            focus.rect = button->style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, button);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

// The window manager's frame is unknown until the window is up; its title
// bar and borders are allowed for.
constexpr QSize kFrameAllowance(16, 40);

class CScreenFit : public QObject {
public:
    explicit CScreenFit(QWidget *dialog) : QObject(dialog), m_pDialog(dialog)
    {
        setObjectName(QStringLiteral("screenFit"));
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !m_bFitted) {
            m_bFitted = true;
            Fit();
        } else if (event->type() == QEvent::Wheel && m_pVertical) {
            QCoreApplication::sendEvent(m_pVertical, event);
            return true;
        }
        return false;
    }

private:
    void Fit()
    {
        const QScreen *screen = m_pDialog->screen();
        if (!screen)
            return;
        const QSize room = screen->availableGeometry().size() - kFrameAllowance;
        const QSize full = m_pDialog->size();
        const int bar = m_pDialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pDialog);
        bool vertical = full.height() > room.height();
        const bool horizontal = full.width() + (vertical ? bar : 0) > room.width();
        vertical = full.height() + (horizontal ? bar : 0) > room.height();
        if (!vertical && !horizontal)
            return;

        const QSize shown(qMin(full.width() + (vertical ? bar : 0), room.width()),
                          qMin(full.height() + (horizontal ? bar : 0), room.height()));
        const QSize view(shown.width() - (vertical ? bar : 0), shown.height() - (horizontal ? bar : 0));
        m_pDialog->setFixedSize(shown);
        if (vertical)
            m_pVertical = AddBar(Qt::Vertical, full.height() - view.height(), view.height(),
                                 QRect(view.width(), 0, bar, view.height()));
        if (horizontal)
            m_pHorizontal = AddBar(Qt::Horizontal, full.width() - view.width(), view.width(),
                                   QRect(0, view.height(), view.width(), bar));
        m_view = view;
        connect(qApp, &QApplication::focusChanged, this, &CScreenFit::ShowFocused);
    }

    // A control reached with the keyboard is brought into view.
    void ShowFocused(QWidget *, QWidget *now)
    {
        if (!now || !m_pDialog->isAncestorOf(now))
            return;
        const QRect at(now->mapTo(m_pDialog, QPoint(0, 0)), now->size());
        if (m_pVertical)
            m_pVertical->setValue(m_pVertical->value() + Overhang(at.top(), at.bottom(), m_view.height()));
        if (m_pHorizontal)
            m_pHorizontal->setValue(m_pHorizontal->value() + Overhang(at.left(), at.right(), m_view.width()));
    }

    // How far the view must move for [first, last] to be inside [0, size).
    static int Overhang(int first, int last, int size)
    {
        if (first < 0)
            return first;
        return last >= size ? qMin(first, last - size + 1) : 0;
    }

    QScrollBar *AddBar(Qt::Orientation orientation, int overflow, int page, const QRect &geometry)
    {
        auto *bar = new QScrollBar(orientation, m_pDialog);
        bar->setObjectName(orientation == Qt::Vertical ? QStringLiteral("dialogScrollBarV")
                                                       : QStringLiteral("dialogScrollBarH"));
        bar->setRange(0, overflow);
        bar->setPageStep(page);
        bar->setSingleStep(page / 20);
        bar->setGeometry(geometry);
        bar->raise();
        bar->show();
        connect(bar, &QScrollBar::valueChanged, this, &CScreenFit::MoveControls);
        return bar;
    }

    void MoveControls()
    {
        const QPoint offset(m_pHorizontal ? m_pHorizontal->value() : 0, m_pVertical ? m_pVertical->value() : 0);
        const QPoint shift = m_offset - offset;
        m_offset = offset;
        for (QWidget *w : TemplateChildren(m_pDialog)) {
            if (w != m_pVertical && w != m_pHorizontal)
                w->move(w->pos() + shift);
        }
    }

    QWidget *m_pDialog;
    QScrollBar *m_pVertical = nullptr;
    QScrollBar *m_pHorizontal = nullptr;
    QPoint m_offset;
    QSize m_view;
    bool m_bFitted = false;
};

} // namespace

QFont DialogFont(int pointSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSize(pointSize);
    return font;
}

QFont DialogFontInPixels(int pixelSize, bool bold)
{
    QFont font = DialogFont();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont &font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogBaseUnits{(letters / 26 + 1) / 2, QFontInfo(font).pixelSize()};
}

int DluToPixelsX(int units, const DialogBaseUnits &base)
{
    return MulDiv(units, base.cx, 4);
}

int DluToPixelsY(int units, const DialogBaseUnits &base)
{
    return MulDiv(units, base.cy, 8);
}

QRect MapDialogRect(const QRect &units, const DialogBaseUnits &base)
{
    const int left = DluToPixelsX(units.left(), base);
    const int top = DluToPixelsY(units.top(), base);
    const int right = DluToPixelsX(units.left() + units.width(), base);
    const int bottom = DluToPixelsY(units.top() + units.height(), base);
    return QRect(left, top, right - left, bottom - top);
}

void MapDialogTemplate(QWidget *dialog, const DialogBaseUnits &base)
{
    QHash<QWidget *, QRect> unitRects;
    CollectUnitRects(dialog, QPoint(0, 0), unitRects);
    PlaceWidgets(dialog, QRect(), unitRects, base);
}

// The narrowest width that needs no more lines than the full one, so that
// "单次通信" breaks into two even lines rather than three characters and
// one. A word of Latin letters does not break: the caption stops narrowing
// where its longest word would stick out.
QRect BalancedCaptionRect(const QFontMetrics &metrics, const QRect &contents, const QString &text)
{
    const int height = WrappedCaptionRect(metrics, contents.width(), text).height();
    int width = contents.width();
    while (width > 1) {
        const QRect narrower = WrappedCaptionRect(metrics, width - 1, text);
        if (narrower.height() > height || narrower.width() > width - 1)
            break;
        --width;
    }
    QRect balanced(0, contents.top(), width, contents.height());
    balanced.moveLeft(contents.left() + (contents.width() - width) / 2);
    return balanced;
}

void WrapButtonCaption(QPushButton *button)
{
    const QString name = QStringLiteral("wrappedCaption");
    if (button->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *caption = new CWrappedCaption(button);
    caption->setObjectName(name);
    button->installEventFilter(caption);
}

void ScrollWhenScreenTooSmall(QWidget *dialog)
{
    new CScreenFit(dialog);
}
