#include "TerminalTestDlg.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    CTerminalTestDlg dlg;
    dlg.show();
    return app.exec();
}
