// The serial data panel: arbitrary bytes out, as text or hexadecimal, and
// the two view switches of its boxes.

#include "TerminalTestDlg.h"

#include "Gbk.h"
#include "HexText.h"

#include <QPlainTextEdit>

namespace {

constexpr int kHexSendCapacity = 512;

} // namespace

void CTerminalTestDlg::OnSendRaw()
{
    if (!m_bPortOpen)
        return;
    m_strRawSend = GetDlgItemText(IDC_RAW_SEND);
    if (IsDlgButtonChecked(IDC_HEX_SEND)) {
        unsigned char bytes[kHexSendCapacity];
        bool outOfRoom = false;
        const int count = HexTextToBytes(m_strRawSend, bytes, kHexSendCapacity, &outOfRoom);
        // Cutting the data silently would send a different frame than typed.
        if (outOfRoom) {
            MessageBox(QStringLiteral("十六进制数据超过 %1 字节，未发送。").arg(kHexSendCapacity));
            return;
        }
        if (count > 0 && !m_Port.WriteBytes(bytes, count))
            MessageBox(QStringLiteral("串口未能接收这 %1 字节数据，未发送。").arg(count));
        return;
    }
    // The box's text in the window's code page, line breaks as CR LF, up to
    // the first zero byte; a text longer than the port's buffer is refused
    // whole rather than cut.
    const int length = int(qstrlen(m_strRawSend.constData()));
    if (length > m_Port.WriteBufferSize()) {
        MessageBox(QStringLiteral("发送数据 %1 字节，超过串口发送缓冲区的 %2 字节，未发送。")
                       .arg(length)
                       .arg(m_Port.WriteBufferSize()));
        return;
    }
    if (!m_Port.WriteText(m_strRawSend.constData()))
        MessageBox(QStringLiteral("串口未能接收这 %1 字节数据，未发送。").arg(length));
}

void CTerminalTestDlg::OnClearRaw()
{
    SetDlgItemText(IDC_RAW_RECV, QByteArray());
}

void CTerminalTestDlg::OnHexSendToggled()
{
    m_strRawSend = GetDlgItemText(IDC_RAW_SEND);
    if (IsDlgButtonChecked(IDC_HEX_SEND))
        BytesToHexText(m_strRawSend);
    else
        HexTextToByteString(m_strRawSend);
    SetDlgItemText(IDC_RAW_SEND, m_strRawSend);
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
