#include "TerminalTestDlg.h"

void CTerminalTestDlg::SendPositioningRequest() {}
void CTerminalTestDlg::SendMessageRequest() {}
void CTerminalTestDlg::RestartCountdown() {}
bool CTerminalTestDlg::WriteFrame(const QByteArray &) { return false; }
