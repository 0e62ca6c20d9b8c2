#include "WindowPlace.h"

#include <QWidget>

#include <algorithm>

namespace {

// A frame larger than the area is fitted to it by the dialog's own screen
// fit (scroll bars); its caption still belongs at the area's top-left.
QSize Fitted(const QRect &available, const QSize &frameSize)
{
    return frameSize.boundedTo(available.size());
}

// One coordinate of a cascade: `stepped` when the frame [stepped, stepped +
// length) ends within [near, far], else the near edge.
int Cascade(int stepped, int length, int near, int far)
{
    return stepped + length - 1 <= far ? std::max(stepped, near) : near;
}

} // namespace

QPoint FirstWindowPlace(const QRect &available, const QSize &frameSize)
{
    const QSize size = Fitted(available, frameSize);
    return {available.left() + (available.width() - size.width()) / 2,
            available.top() + (available.height() - size.height()) / 2};
}

QPoint NextWindowPlace(const QRect &available, const QRect &previousFrame, const QSize &frameSize,
                       const QSize &step)
{
    const QSize size = Fitted(available, frameSize);
    return {Cascade(previousFrame.left() + step.width(), size.width(), available.left(), available.right()),
            Cascade(previousFrame.top() + step.height(), size.height(), available.top(), available.bottom())};
}

QMargins FrameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    if (!window->isVisible() || frame == client)
        return kFrameEstimate;
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}
