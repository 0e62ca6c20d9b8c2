#pragma once
// Where the charts window and the bench open: where the operator left them,
// while that is still on the screen; else beside the main window where
// there is room, else over the main window's far side. Always wholly within
// the screen's available area. Rectangles are frames, title bar included.

#include <QRect>
#include <QSize>

class QWidget;

// Beside a 788 px wide console on a 1366 px wide laptop screen 578 px
// remain: enough for every label, and the legends in one line each.
inline const QSize kChartsPreferredSize(760, 740);
inline const QSize kChartsMinimumSize(560, 600);

struct ChartsPlaceWish {
    QSize preferred;    // what shows every label at ease
    QSize minimum;      // what still shows every label in full
    QRect remembered;   // invalid when there is none
};

QRect ChartsPlace(const QRect &available, const QRect &mainFrame, const ChartsPlaceWish &wish);

// The client rectangle for a window of `preferred` and `minimum` client
// size beside `mainWindow`, where the operator left it (`rememberedFrame`,
// invalid when never) if that is still on the screen. The window manager
// frames it as it frames the main window.
QRect PlaceBeside(const QWidget *mainWindow, const QSize &preferred, const QSize &minimum,
                  const QRect &rememberedFrame);
