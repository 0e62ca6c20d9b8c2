#pragma once
// Where the terminal windows open. The first is centred on the screen; each
// further one a step down and right of the one opened before it. Every
// rectangle is a frame, title bar and borders included: a window manager
// puts the frame's top-left where the window is moved to, so a frame kept
// within the screen's available area keeps the caption on the screen too.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Until a window manager has framed one of our windows, its frame is not
// known: about this much on a common desktop.
inline const QMargins kFrameEstimate(8, 32, 8, 8);

// The frame's top-left for the first window, whose frame is `frameSize`:
// centred in `available`, never with its caption above the area's top or
// its left border past the area's left.
QPoint FirstWindowPlace(const QRect &available, const QSize &frameSize);

// The frame's top-left for a further window: `step` down and right of
// `previousFrame`, wholly within `available`. Where that step would take
// the frame past the area's far edge, that coordinate starts again at the
// area's near edge, so that a new cascade begins there.
QPoint NextWindowPlace(const QRect &available, const QRect &previousFrame, const QSize &frameSize,
                       const QSize &step);

// The window's frame around its client area: as the window manager framed
// it, else kFrameEstimate (a window not shown yet, or offscreen's none).
QMargins FrameMargins(const QWidget *window);
