#include "TerminalTestDlg.h"

void CTerminalTestDlg::FillPortLists() {}
void CTerminalTestDlg::ReadPortSettings() {}
void CTerminalTestDlg::EnablePortControls(bool) {}
void CTerminalTestDlg::OnOpenClose() {}
void CTerminalTestDlg::OpenSerial() {}
void CTerminalTestDlg::CloseSerial() {}
void CTerminalTestDlg::FillBaudRates() {}
void CTerminalTestDlg::UpdatePortToolTips() {}
