// corvane: the console's window. --version and --help are answered before
// the application object exists, so that they need no display and never
// show the window; every other argument is left to Qt (-platform, -style...).

#include "ProgramVersion.h"
#include "TerminalTestApp.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace {

QString HelpText()
{
    return QCoreApplication::translate(
        "CommandLine",
        "Usage: corvane [options]\n"
        "Opens the test console for BeiDou RDSS user terminals on a serial line.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Displays this help.\n"
        "  -v, --version  Displays version information.\n"
        "\n"
        "Qt's options for programs with a window are accepted too, such as\n"
        "-platform offscreen or -style fusion. See man corvane.\n");
}

bool IsOption(const char *argument, const char *shortName, const char *longName)
{
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

// The text for the first of --help and --version on the command line, or an
// empty one when the window is to open.
QString InformationAsked(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (IsOption(argv[i], "-h", "--help"))
            return HelpText();
        if (IsOption(argv[i], "-v", "--version"))
            return ProgramVersionText("corvane");
    }
    return QString();
}

} // namespace

int main(int argc, char *argv[])
{
    const QString information = InformationAsked(argc, argv);
    if (!information.isEmpty()) {
        std::fputs(information.toLocal8Bit().constData(), stdout);
        return 0;
    }
    CTerminalTestApp theApp(argc, argv);
    theApp.InitInstance();
    return 0;
}
