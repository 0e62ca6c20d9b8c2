// The serial data panel: arbitrary bytes out, as text or hexadecimal, and
// the two view switches of its boxes.

#include "TerminalTestDlg.h"

#include "EditorText.h"
#include "Gbk.h"
#include "HexText.h"

#include <QPlainTextEdit>

namespace {

constexpr int kHexSendCapacity = 512;

// Each returns an empty text when the bytes went to the port, otherwise why
// nothing at all was sent: cutting the data would send something other
// than what the operator typed.
QString SendHexText(CSerialPort &port, const QByteArray &text)
{
    unsigned char bytes[kHexSendCapacity];
    bool outOfRoom = false;
    const int count = HexTextToBytes(text, bytes, kHexSendCapacity, &outOfRoom);
    if (outOfRoom)
        return QStringLiteral("十六进制数据超过 %1 字节，未发送。").arg(kHexSendCapacity);
    if (count > 0 && !port.WriteBytes(bytes, count))
        return QStringLiteral("串口未能接收这 %1 字节数据，未发送。").arg(count);
    return {};
}

// The box's text in the window's code page, line breaks as CR LF, up to the
// first zero byte.
QString SendPlainText(CSerialPort &port, const QByteArray &text)
{
    const int length = int(qstrlen(text.constData()));
    if (length > port.WriteBufferSize())
        return QStringLiteral("发送数据 %1 字节，超过串口发送缓冲区的 %2 字节，未发送。")
            .arg(length)
            .arg(port.WriteBufferSize());
    if (!port.WriteText(text.constData()))
        return QStringLiteral("串口未能接收这 %1 字节数据，未发送。").arg(length);
    return {};
}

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
    else if (IsDlgButtonChecked(IDC_HEX_SEND))
        refusal = SendHexText(m_Port, typed.gbk);
    else
        refusal = SendPlainText(m_Port, typed.gbk);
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
