#include "TerminalTestApp.h"

#include "SignalPipe.h"
#include "ConsoleWindows.h"
#include "UiLanguage.h"

#include <cstdio>

CTerminalTestApp::CTerminalTestApp(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Corvane"));
    setApplicationVersion(QStringLiteral("1.0.1"));
    setDesktopFileName(QStringLiteral("corvane"));
    // Before the first window: every text is translated as it is made.
    const UiLanguage language = ConsoleLanguage();
    InstallTranslation(language);
    // Qt's own dialogs and buttons read in the window's language; without
    // the translation they stay English, and the console says so once.
    if (!InstallQtTranslation(language))
        std::fprintf(stderr, "corvane: %s not found (Debian package qt6-translations-l10n): "
                             "Qt's own dialogs and buttons read in English\n",
                     qPrintable(QtTranslationFile(language)));
}

// SIGTERM (a session's logout, a job's time-out), SIGINT and SIGHUP close
// the window as its close box does, so that what the terminal still holds
// (records, the journal's last lines) reaches the disk before the end. The
// handlers outlive the windows: a second signal while they write their
// last records must not end the console half way.
bool CTerminalTestApp::InitInstance()
{
    CSignalPipe endSignals;
    endSignals.Install();
    CConsoleWindows windows;
    QObject::connect(&endSignals, &CSignalPipe::Signalled, &windows, &CConsoleWindows::EndAll);
    // Further windows and the bench close with the first, not before.
    setQuitOnLastWindowClosed(false);
    QObject::connect(&windows, &CConsoleWindows::ended, this, &QCoreApplication::quit, Qt::QueuedConnection);
    windows.ShowFirst();
    exec();
    return false;
}
