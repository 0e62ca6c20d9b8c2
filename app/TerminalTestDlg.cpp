#include "TerminalTestDlg.h"

CTerminalTestDlg::CTerminalTestDlg(QWidget *pParent) : QDialog(pParent) {}
CTerminalTestDlg::~CTerminalTestDlg() = default;
bool CTerminalTestDlg::event(QEvent *e) { return QDialog::event(e); }
void CTerminalTestDlg::keyPressEvent(QKeyEvent *e) { QDialog::keyPressEvent(e); }
void CTerminalTestDlg::contextMenuEvent(QContextMenuEvent *) {}
void CTerminalTestDlg::closeEvent(QCloseEvent *e) { QDialog::closeEvent(e); }
void CTerminalTestDlg::accept() {}
void CTerminalTestDlg::reject() {}
