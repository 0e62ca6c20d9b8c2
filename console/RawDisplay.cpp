/*
 * Gives four members of the window empty bodies: calling them does nothing.
 */
#include "TerminalTestDlg.h"

void CTerminalTestDlg::OnCommRxByte(std::uint8_t, unsigned) {}
void CTerminalTestDlg::ShowRawByte(std::uint8_t) {}
void CTerminalTestDlg::FlushRawDisplay() {}
void CTerminalTestDlg::DispatchFrame(const QByteArray &) {}
