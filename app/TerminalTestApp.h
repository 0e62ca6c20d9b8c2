#pragma once
// The application object: it runs the main window modally and ends when the
// window closes.

#include <QApplication>

class CTerminalTestApp : public QApplication {
    Q_OBJECT

public:
    CTerminalTestApp(int &argc, char **argv);

    // Runs the main window; false, so that the application ends with it.
    bool InitInstance();
};
