#include "TerminalTestDlg.h"

void CTerminalTestDlg::OnTimer(int) {}
void CTerminalTestDlg::OnTestMethodChange() {}
void CTerminalTestDlg::CountdownTick() {}
void CTerminalTestDlg::ComputeTestPeriod() {}
