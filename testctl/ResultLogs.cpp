#include "TerminalTestDlg.h"

void CTerminalTestDlg::AppendPositionRecord(const QByteArray &) {}
void CTerminalTestDlg::AppendMessageRecord(const QByteArray &, const QByteArray &) {}
void CTerminalTestDlg::AppendLogRecord(const QByteArray &, const QByteArray &) {}
