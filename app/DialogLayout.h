#pragma once
// Window templates keep their rectangles in dialog units, so that a window
// grows with its font the way the original platform's dialogs do: a dialog
// unit is a quarter of the font's average character width across and an
// eighth of its em down.

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QSize>

class QPushButton;
class QWidget;

struct DialogBaseUnits {
    int cx = 0;   // average character width, pixels
    int cy = 0;   // character height, pixels
};

// The template's font: 9-point "宋体", or the nearest Chinese face this
// machine has. The locale alone would pick Japanese glyph shapes.
QFont DialogFont(int pointSize = 9);
QFont DialogFontInPixels(int pixelSize, bool bold);

// Across, the mean width of the 52 Latin letters, rounded, as the original
// platform measures a dialog font; down, the font's em, which is the
// template font's full height. A CJK face's line is some 1.45 em with its
// ascent and descent: measured from it, a window would grow well past the
// size its template was drawn for.
DialogBaseUnits BaseUnitsOf(const QFont &font);

// Rounded the way MulDiv rounds, so that neighbouring controls that meet in
// dialog units still meet in pixels.
int DluToPixelsX(int units, const DialogBaseUnits &base);
int DluToPixelsY(int units, const DialogBaseUnits &base);
QRect MapDialogRect(const QRect &units, const DialogBaseUnits &base);

// Turns the geometry of every template widget below `dialog` (its own
// children and, recursively, those of its group boxes) from dialog units
// into pixels. Each rectangle is mapped whole and then made relative to its
// group box, so that rounding never shifts a control against its neighbours.
// A combo box gets the template's closed height; the rest of its template
// height sets how many items its dropped-down list shows. A static too short
// for the face's line shows its line centred. A group box draws its caption
// on its frame's top line and rises so that the caption's line is centred
// where the template font's was. Buttons marked multiLine get a caption
// that wraps.
void MapDialogTemplate(QWidget *dialog, const DialogBaseUnits &base);

// A push button whose caption wraps over several lines inside it.
void WrapButtonCaption(QPushButton *button);
// Where such a caption is drawn inside the button's contents: as narrow as
// its lines allow, centred; the caption's lines fill it.
constexpr int kWrappedCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
QRect BalancedCaptionRect(const QFontMetrics &metrics, const QRect &contents, const QString &text);

// Keeps every control of a fixed-size dialog within reach on a screen too
// small for it: when the dialog is shown, a side that does not fit the
// screen's available area (less room for a title bar) is cut to it and
// gets a scroll bar that moves the dialog's controls. The controls keep
// their parents; the scroll bars are named "dialogScrollBarV" and
// "dialogScrollBarH".
void ScrollWhenScreenTooSmall(QWidget *dialog);
