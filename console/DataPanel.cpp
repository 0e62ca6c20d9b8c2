// The serial data panel: arbitrary bytes out, as text or hexadecimal, and
// the two view switches of its boxes.

#include "TerminalTestDlg.h"

#include "EditorText.h"
#include "Gbk.h"
#include "HexText.h"

#include <QPlainTextEdit>

namespace {

// "?" would stand in for what the operator typed.
QString UnencodableRefusal(const Gbk::Unencodable &unencodable)
{
    return QStringLiteral("发送数据第%1个字符“%2”无法以GBK发送，未发送。")
        .arg(unencodable.position)
        .arg(unencodable.character);
}

} // namespace

void CTerminalTestDlg::OnSendRaw()
{
    if (!m_session.IsPortOpen())
        return;
    const COperatorText typed = TypedEditorText(qobject_cast<QPlainTextEdit *>(GetDlgItem(IDC_RAW_SEND))->toPlainText());
    QString refusal;
    if (!typed.Encodable())
        refusal = UnencodableRefusal(typed.unencodable);
    else
        refusal = m_terminal.SendRaw(typed.gbk, IsDlgButtonChecked(IDC_HEX_SEND));
    if (!refusal.isEmpty())
        MessageBox(refusal);
}

void CTerminalTestDlg::OnClearRaw()
{
    SetDlgItemText(IDC_RAW_RECV, QByteArray());
}

// The box shows its text converted at once, so whatever the operator puts
// in next lands in the converted text.
void CTerminalTestDlg::OnHexSendToggled()
{
    QByteArray text = GetDlgItemText(IDC_RAW_SEND);
    if (IsDlgButtonChecked(IDC_HEX_SEND))
        BytesToHexText(text);
    else
        HexTextToByteString(text);
    SetDlgItemText(IDC_RAW_SEND, text);
}

// Bytes received from now on follow the converted text, in the new view.
void CTerminalTestDlg::OnHexRecvToggled()
{
    QByteArray text = GetDlgItemText(IDC_RAW_RECV);
    if (IsDlgButtonChecked(IDC_HEX_RECV))
        BytesToHexText(text);
    else
        HexTextToByteString(text);
    SetDlgItemText(IDC_RAW_RECV, text);
    m_rawDecoder.resetState();
    m_bRawLastWasCr = false;
    if (auto *box = qobject_cast<QPlainTextEdit *>(GetDlgItem(IDC_RAW_RECV)))
        box->moveCursor(QTextCursor::End);
}
