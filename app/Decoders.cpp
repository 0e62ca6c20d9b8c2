#include "TerminalTestDlg.h"

void CTerminalTestDlg::DecodeDWXX(const QByteArray &) {}
void CTerminalTestDlg::DecodeICXX(const QByteArray &) {}
void CTerminalTestDlg::DecodeSJXX(const QByteArray &) {}
void CTerminalTestDlg::DecodeTXXX(const QByteArray &) {}
void CTerminalTestDlg::DecodeZJXX(const QByteArray &) {}
void CTerminalTestDlg::DecodeFKXX(const QByteArray &) {}
void CTerminalTestDlg::OnMsgRecvClear() {}
