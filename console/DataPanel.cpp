// The serial data panel: arbitrary bytes out, as text or hexadecimal, and
// the send box's view switch. The receive box is a widget of its own
// (RawView).

#include "TerminalTestDlg.h"

#include "EditorText.h"
#include "HexText.h"
#include "ui_TerminalTestDlg.h"

void CTerminalTestDlg::OnSendRaw()
{
    if (!m_session.IsPortOpen())
        return;
    const COperatorText typed = TypedEditorText(m_pUi->IDC_RAW_SEND->toPlainText());
    // "?" would stand in for what the operator typed.
    const QString refusal = typed.Encodable()
        ? m_terminal.SendRaw(typed.gbk, m_pUi->IDC_HEX_SEND->isChecked())
        : tr("发送数据第%1个字符“%2”无法以GBK发送，未发送。")
              .arg(typed.unencodable.position)
              .arg(typed.unencodable.character);
    if (!refusal.isEmpty())
        ShowRefusal(refusal);
}

// The box shows its text converted at once, so whatever the operator puts
// in next lands in the converted text.
void CTerminalTestDlg::OnHexSendToggled()
{
    QByteArray text = FromEditorText(m_pUi->IDC_RAW_SEND->toPlainText());
    if (m_pUi->IDC_HEX_SEND->isChecked())
        BytesToHexText(text);
    else
        HexTextToByteString(text);
    m_pUi->IDC_RAW_SEND->setPlainText(ToEditorText(text));
}
