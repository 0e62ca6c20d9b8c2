#include "TerminalTestDlg.h"

QWidget *CTerminalTestDlg::GetDlgItem(int id) const { return m_controls.value(id); }
void CTerminalTestDlg::SetDlgItemText(int, const QByteArray &) {}
QByteArray CTerminalTestDlg::GetDlgItemText(int) const { return {}; }
void CTerminalTestDlg::InsertAtCaret(int, const QByteArray &) {}
void CTerminalTestDlg::CancelSelection(int) {}
int CTerminalTestDlg::GetLineCount(int) const { return 0; }
bool CTerminalTestDlg::IsDlgButtonChecked(int) const { return false; }
void CTerminalTestDlg::EnableDlgItem(int, bool) {}
bool CTerminalTestDlg::IsDlgItemEnabled(int) const { return true; }
void CTerminalTestDlg::ResetList(int) {}
void CTerminalTestDlg::AddListItem(int, const QByteArray &) {}
int CTerminalTestDlg::SelectListPrefix(int, const QByteArray &) { return -1; }
void CTerminalTestDlg::SelectListIndex(int, int) {}
int CTerminalTestDlg::GetListSelection(int) const { return -1; }
QByteArray CTerminalTestDlg::GetListItemText(int, int) const { return {}; }
QByteArray CTerminalTestDlg::GetSelectedItemText(int) const { return {}; }
void CTerminalTestDlg::SetTimer(int, unsigned) {}
void CTerminalTestDlg::KillTimer(int) {}
bool CTerminalTestDlg::IsTimerRunning(int) const { return false; }
void CTerminalTestDlg::MessageBox(const QString &) {}
void CTerminalTestDlg::ShowNotice(const QString &) {}
void CTerminalTestDlg::ClearNotice() {}
