#pragma once
// What the window tests share: a shown main window with its probe, and the
// window on a pseudo-terminal; boxes are answered by CModalBoxCloser.

#include "ModalBoxCloser.h"
#include "WindowRig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The main window as the operator sees it: shown, so that its boxes have
// their real widths and wrap their lines as they will on screen.
struct CShownWindow : CWindow {
    CShownWindow() : CWindow(Shown) {}
};

// A shown window whose COM1 is a pseudo-terminal that the test plays the
// terminal on.
struct CWindowOnPty : CWindowRig {
    CWindowOnPty() : CWindowRig(CWindow::Shown) {}
};

inline QString Utf(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

inline QByteArray GbkOf(const char *utf8)
{
    return Gbk::FromUnicode(QString::fromUtf8(utf8));
}
