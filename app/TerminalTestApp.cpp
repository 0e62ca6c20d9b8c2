#include "TerminalTestApp.h"

#include "TerminalTestDlg.h"
#include "UiLanguage.h"

CTerminalTestApp::CTerminalTestApp(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Corvane"));
    setApplicationVersion(QStringLiteral("1.0.1"));
    setDesktopFileName(QStringLiteral("corvane"));
    // Before the first window: every text is translated as it is made.
    InstallTranslation(ConsoleLanguage());
}

bool CTerminalTestApp::InitInstance()
{
    CTerminalTestDlg dlg;
    dlg.exec();
    return false;
}
