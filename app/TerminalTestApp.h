#pragma once
// The application object: it runs the console's terminal windows and ends
// when the first one closes.

#include <QApplication>

class CTerminalTestApp : public QApplication {
    Q_OBJECT

public:
    CTerminalTestApp(int &argc, char **argv);

    // Runs the main window; false, so that the application ends with it.
    bool InitInstance();
};
