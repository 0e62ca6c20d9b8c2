#pragma once
// The one rig of the window tests: the real main window with its probe,
// shown when the test needs real widths, and optionally a pseudo-terminal
// on COM1 that the test plays the terminal on. The port-link sandbox comes
// first: the window reads the port links when it fills its lists, and the
// window goes before the far end of its line, so that it never sees the
// device vanish under an open port.

#include "DlgProbe.h"
#include "ModalBoxCloser.h"
#include "PtyPeer.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>


class CWindow {
public:
    enum Visibility { Hidden, Shown };
    explicit CWindow(Visibility visibility = Hidden)
    {
        if (visibility == Shown) {
            dlg.show();
            exposed = QTest::qWaitForWindowExposed(&dlg);
        }
    }

    void Feed(const QByteArray &bytes) { probe.RxBytes(bytes); }
    // A control's text as the window shows it, after the refresh that is
    // due.
    QString Text(int id)
    {
        probe.Refresh();
        return probe.Text(id);
    }
    void SetText(int id, const QString &text) { probe.SetText(id, text); }
    // False when the window has no such button.
    bool Click(const char *idcName)
    {
        QAbstractButton *button = probe.Control<QAbstractButton>(idcName);
        if (button)
            button->click();
        return button != nullptr;
    }
    // Chooses the item with this text as the operator would.
    bool Choose(const char *idcName, const QString &itemText)
    {
        QComboBox *list = probe.Control<QComboBox>(idcName);
        const int index = list ? list->findText(itemText) : -1;
        if (index < 0)
            return false;
        list->setCurrentIndex(index);
        emit list->activated(index);
        return true;
    }

    CTerminalTestDlg dlg;
    CTerminalTestDlgProbe probe{dlg};
    bool exposed = false;
};

// The window with a terminal on COM1.
struct CWindowRig {
    explicit CWindowRig(CWindow::Visibility visibility = CWindow::Hidden) : window(visibility) {}

    // Opens COM1 as the operator would; true when the panel shows it open.
    bool Open() { return peer.IsOpen() && window.Click("IDC_OPEN") && window.probe.PortOpen(); }
    // Nothing arrives within a short wait.
    bool Silent() { return peer.Read(300).isEmpty(); }

    PortLinkSandbox sandbox;
    PtyPeer peer{sandbox, 1};
    CWindow window;
};
