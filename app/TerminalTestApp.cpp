#include "TerminalTestApp.h"

#include "TerminalTestDlg.h"

CTerminalTestApp::CTerminalTestApp(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Corvane"));
    setApplicationVersion(QStringLiteral("1.0.1"));
    setDesktopFileName(QStringLiteral("corvane"));
}

bool CTerminalTestApp::InitInstance()
{
    CTerminalTestDlg dlg;
    dlg.exec();
    return false;
}
