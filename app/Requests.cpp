#include "Frame.h"
#include "Requests.h"
#include "TerminalTestDlg.h"

#include <cstring>

namespace {

QString RefusalReason(PayloadResult result)
{
    if (result == PayloadResult::TooManyDigits)
        return QStringLiteral("代码报文过长，未发送：代码最多%1位。").arg(2 * kHexReadCapacity);
    return QStringLiteral("报文过长，未发送：报文内容最多%1字节（整帧不超过%2字节）。")
        .arg(kMaxMessageContent)
        .arg(Frame::kTxBufferSize);
}

} // namespace

void CTerminalTestDlg::SendPositioningRequest()
{
    if (!m_bPortOpen)
        return;
    SetDlgItemText(IDC_POS_RESULT, QByteArray());
    if (!WriteFrame(BuildPositioningRequest(ReadHexAddress(m_strLocalAddrHex))))
        return;
    RestartCountdown();
    ++m_nPosRequests;
    UpdatePosStats();
}

void CTerminalTestDlg::SendMessageRequest()
{
    if (!m_bPortOpen)
        return;
    SetDlgItemText(IDC_MSG_RECV, QByteArray());
    const std::uint32_t sender = ReadHexAddress(m_strLocalAddrHex);
    const std::uint32_t recipient = ReadMessageRecipient();
    m_strMsgType = GetSelectedItemText(IDC_MSG_TYPE);

    // The box gives its line breaks as CR LF, as the terminal expects them.
    const QByteArray text = GetDlgItemText(IDC_MSG_TEXT);
    MessagePayload payload;
    const PayloadResult result = BuildMessagePayload(MessageTypeFromText(m_strMsgType), text, &payload);
    if (result == PayloadResult::EmptyText) {
        m_strMsgSend = text;
        return;
    }
    if (result != PayloadResult::Ok) {
        RefuseMessage(RefusalReason(result));
        return;
    }
    if (payload.usedTestText)
        SetDlgItemText(IDC_MSG_TEXT, MixedModeTestText());
    m_strMsgSend = payload.sendText;

    if (!WriteFrame(BuildMessageRequest(sender, recipient, payload)))
        return;
    RestartCountdown();
    ++m_nMsgTx;
    UpdateMsgStats();
    UpdateErrorStats();
}

void CTerminalTestDlg::RestartCountdown()
{
    m_nCountdown = ReadUnsigned(m_strServiceFreq);
    SetTimer(TIMER_COUNTDOWN, 1000);
}

bool CTerminalTestDlg::WriteFrame(const QByteArray &frame)
{
    const int length = int(frame.size());
    const bool fits = length <= int(sizeof(m_TxBuffer));
    if (fits)
        std::memcpy(m_TxBuffer, frame.constData(), std::size_t(length));
    if (fits && m_Port.WriteBytes(m_TxBuffer, length)) {
        if (m_bWriteFailureShown)
            ClearNotice();
        m_bWriteFailureShown = false;
        return true;
    }
    // A test timer may call again every period: tell the operator once, in
    // the window, rather than with a box per tick.
    if (!m_bWriteFailureShown) {
        ShowNotice(QStringLiteral("串口未接受写入：%1字节的帧未发出。").arg(length));
        m_bLogFailureShown = false; // the notice line no longer shows the log's trouble
    }
    m_bWriteFailureShown = true;
    return false;
}

// By default the terminal sends the message to itself.
std::uint32_t CTerminalTestDlg::ReadMessageRecipient()
{
    m_strMsgDest = GetDlgItemText(IDC_MSG_DEST);
    m_strLocalAddr = GetDlgItemText(IDC_LOCAL_ADDR);
    if (!m_strMsgDest.isEmpty())
        return ReadUnsigned(m_strMsgDest);
    SetDlgItemText(IDC_MSG_DEST, m_strLocalAddr);
    return ReadUnsigned(m_strLocalAddr);
}

// A continuous test asks again every period; while the box is up its ticks
// are refused without a second box on top of the first.
void CTerminalTestDlg::RefuseMessage(const QString &reason)
{
    if (m_bRefusalBoxOpen)
        return;
    m_bRefusalBoxOpen = true;
    MessageBox(reason);
    m_bRefusalBoxOpen = false;
}
