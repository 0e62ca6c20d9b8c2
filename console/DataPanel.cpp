#include "TerminalTestDlg.h"

void CTerminalTestDlg::OnSendRaw() {}
void CTerminalTestDlg::OnClearRaw() {}
void CTerminalTestDlg::OnHexSendToggled() {}
void CTerminalTestDlg::OnHexRecvToggled() {}
