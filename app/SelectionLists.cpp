#include "TerminalTestDlg.h"

void CTerminalTestDlg::FillBeams() {}
void CTerminalTestDlg::FillMessageTypes() {}
void CTerminalTestDlg::FillTestMethods() {}
