/*
 * Works out where a second window goes next to the main one. PlaceBeside measures the main window
 * and its screen, ChartsPlace chooses among the remembered place, the right, the left and an
 * overlap, and Within keeps the choice on the screen. The choosing is done in frame rectangles;
 * the result is a client rectangle, as setGeometry takes.
 */
#include "ChartsPlace.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The rectangle moved (and shrunk, if it must) into `available`.
QRect Within(const QRect &available, QRect rect)
{
    // Shrinking comes first: std::clamp needs its lower bound no higher than its upper, which
    // holds only once the rectangle is no larger than the screen.
    rect.setWidth(std::min(rect.width(), available.width()));
    rect.setHeight(std::min(rect.height(), available.height()));
    rect.moveLeft(std::clamp(rect.left(), available.left(), available.right() - rect.width() + 1));
    rect.moveTop(std::clamp(rect.top(), available.top(), available.bottom() - rect.height() + 1));
    return rect;
}

bool Fits(const QRect &rect, const QSize &minimum)
{
    return rect.width() >= minimum.width() && rect.height() >= minimum.height();
}

} // namespace

QRect ChartsPlace(const QRect &available, const QRect &mainFrame, const ChartsPlaceWish &wish)
{
    if (wish.remembered.isValid()) {
        const QRect remembered = Within(available, wish.remembered);
        if (Fits(remembered, wish.minimum))
            return remembered;
    }
    QRect place(QPoint(), wish.preferred);
    // QRect's right() is the last pixel inside: a screen ending at 1919 and a frame ending at 999
    // leave 920 pixels, from 1000 on.
    const int roomRight = available.right() - mainFrame.right();
    const int roomLeft = mainFrame.left() - available.left();
    if (roomRight >= wish.minimum.width()) {
        place.setWidth(std::min(place.width(), roomRight));
        place.moveLeft(mainFrame.right() + 1);
    } else if (roomLeft >= wish.minimum.width()) {
        place.setWidth(std::min(place.width(), roomLeft));
        place.moveRight(mainFrame.left() - 1);
    } else {
        place.moveRight(available.right());
    }
    place.moveTop(mainFrame.top());
    return Within(available, place);
}

QRect PlaceBeside(const QWidget *mainWindow, const QSize &preferred, const QSize &minimum,
                  const QRect &rememberedFrame)
{
    const QRect mainFrame = mainWindow->frameGeometry();
    const QRect mainClient = mainWindow->geometry();
    const QMargins frame(mainClient.left() - mainFrame.left(), mainClient.top() - mainFrame.top(),
                         mainFrame.right() - mainClient.right(), mainFrame.bottom() - mainClient.bottom());
    // The sizes asked for are client sizes, so they grow by the frame; the remembered rectangle
    // already includes it.
    const ChartsPlaceWish wish{preferred.grownBy(frame), minimum.grownBy(frame), rememberedFrame};
    return ChartsPlace(mainWindow->screen()->availableGeometry(), mainFrame, wish).marginsRemoved(frame);
}
