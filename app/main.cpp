#include "TerminalTestApp.h"

int main(int argc, char *argv[])
{
    CTerminalTestApp theApp(argc, argv);
    theApp.InitInstance();
    return 0;
}
