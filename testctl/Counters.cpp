#include "TerminalTestDlg.h"

void CTerminalTestDlg::UpdatePosStats() {}
void CTerminalTestDlg::UpdateMsgStats() {}
void CTerminalTestDlg::UpdateErrorStats() {}
void CTerminalTestDlg::OnPosClear() {}
void CTerminalTestDlg::OnMsgClear() {}
void CTerminalTestDlg::OnSuppressClear() {}
