#include "TerminalTestDlg.h"

void CTerminalTestDlg::ConnectHandlers() {}
