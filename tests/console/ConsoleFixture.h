#pragma once
// What the window tests share: a shown main window with its probe, and the
// window on a pseudo-terminal; boxes are answered by CModalBoxCloser.

#include "DlgProbe.h"
#include "ModalBoxCloser.h"
#include "PtyPeer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The main window as the operator sees it: shown, so that its boxes have
// their real widths and wrap their lines as they will on screen.
struct CShownWindow {
    CShownWindow()
    {
        dlg.show();
        exposed = QTest::qWaitForWindowExposed(&dlg);
    }

    CTerminalTestDlg dlg;
    CTerminalTestDlgProbe probe{dlg};
    bool exposed = false;
};

// A window whose COM1 is a pseudo-terminal that the test plays the
// terminal on. The sandbox comes first: the window reads the port links
// when it fills its lists.
struct CWindowOnPty {
    // Opens COM1 as the operator would; true when the panel shows it open.
    bool Open()
    {
        window.probe.Control<QPushButton>("IDC_OPEN")->click();
        return window.probe.m_bPortOpen() == 1;
    }

    PortLinkSandbox sandbox;
    PtyPeer peer{sandbox, 1};
    CShownWindow window;
};

inline QString Utf(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

inline QByteArray GbkOf(const char *utf8)
{
    return Gbk::FromUnicode(QString::fromUtf8(utf8));
}
