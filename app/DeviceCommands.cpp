#include "TerminalTestDlg.h"

void CTerminalTestDlg::SendCardCheck() {}
void CTerminalTestDlg::SendSignalCheck() {}
void CTerminalTestDlg::SendTimeOutput() {}
void CTerminalTestDlg::SendBeamSetting() {}
void CTerminalTestDlg::SendBaudSetting() {}
void CTerminalTestDlg::OnBeamChange() {}
void CTerminalTestDlg::OnBaudNewChange() {}
