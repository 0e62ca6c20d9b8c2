// What goes to the terminal: the positioning and message requests, which
// are counted and restart the countdown, and the five device commands.

#include "TerminalSession.h"

#include "Commands.h"
#include "Frame.h"
#include "LinkTag.h"
#include "Requests.h"

#include <cstring>

namespace {

QString RefusalReason(PayloadResult result)
{
    if (result == PayloadResult::TooManyDigits)
        return CTerminalSession::tr("代码报文过长，未发送：代码最多%1位。").arg(2 * kHexReadCapacity);
    return CTerminalSession::tr("报文过长，未发送：报文内容最多%1字节（整帧不超过%2字节）。")
        .arg(kMaxMessageContent)
        .arg(Frame::kTxBufferSize);
}

QString UnencodableReason(const Gbk::Unencodable &unencodable)
{
    return CTerminalSession::tr("报文第%1个字符“%2”无法以GBK发送，未发送。")
        .arg(unencodable.position)
        .arg(unencodable.character);
}

// A linked message's text: the operator's, else the test text, and its tag.
QByteArray LinkedText(const QByteArray &gbkText, std::uint64_t sequence)
{
    return (gbkText.isEmpty() ? MixedModeTestText() : gbkText) + LinkTag(sequence);
}

} // namespace

void CTerminalSession::SendPositioningRequest()
{
    if (!m_bPortOpen)
        return;
    m_posResult.Set(QByteArray());
    Changed();
    const std::uint64_t writeId = WriteFrame(BuildPositioningRequest(LocalAddress()));
    if (writeId == 0)
        return;
    RememberRequest(writeId, RequestKind::Positioning);
    RestartCountdown();
    m_counters.CountPositioningRequest();
}

void CTerminalSession::SendMessageRequest()
{
    if (!m_bPortOpen)
        return;
    m_msgRecv.Set(QByteArray());
    Changed();
    const std::uint32_t sender = LocalAddress();
    const std::uint32_t recipient = m_link ? m_link->recipient : ReadMessageRecipient();
    const COperatorText &text = m_inputs.msgText;
    if (!text.Encodable()) {
        RefuseMessage(UnencodableReason(text.unencodable));
        return;
    }
    if (m_link && m_inputs.msgType == MessageType::Code) {
        RefuseMessage(tr("链路测试的报文须为汉字或混发：代码报文带不了序号，未发送。"));
        return;
    }
    const QByteArray gbkText = m_link ? LinkedText(text.gbk, m_link->nextSequence) : text.gbk;
    MessagePayload payload;
    const PayloadResult result = BuildMessagePayload(m_inputs.msgType, gbkText, &payload);
    if (result == PayloadResult::EmptyText)
        return;
    if (result != PayloadResult::Ok) {
        RefuseMessage(RefusalReason(result));
        return;
    }
    if (payload.usedTestText) {
        m_inputs.msgText = COperatorText(MixedModeTestText());
        emit inputFilled(FilledInput::MsgText, MixedModeTestText());
    }

    const SentMessage sent{m_inputs.msgType, payload.typedText, recipient & Frame::kAddressMask};
    const std::uint64_t writeId = WriteFrame(BuildMessageRequest(sender, recipient, payload), sent);
    if (writeId == 0)
        return;
    RememberRequest(writeId, RequestKind::Message);
    RestartCountdown();
    m_counters.CountMessageSent();
    if (m_link)
        ++m_link->nextSequence;
}

void CTerminalSession::SetMessageLink(std::uint32_t recipient)
{
    m_link = MessageLink{recipient & Frame::kAddressMask, 1};
    Fill(FilledInput::MsgDest, m_inputs.msgDest, QByteArray::number(m_link->recipient));
}

void CTerminalSession::RestartCountdown()
{
    m_scheduler.RestartCountdown(std::uint32_t(ServiceFreq()));
}

// By default the terminal sends the message to itself.
std::uint32_t CTerminalSession::ReadMessageRecipient()
{
    if (!m_inputs.msgDest.isEmpty())
        return ReadUnsigned(m_inputs.msgDest);
    Fill(FilledInput::MsgDest, m_inputs.msgDest, m_localAddr.Text());
    return ReadUnsigned(m_localAddr.Text());
}

// A continuous test asks again every period; while the box is up its ticks
// are refused without a second box on top of the first.
void CTerminalSession::RefuseMessage(const QString &reason)
{
    if (m_bRefusalBoxOpen)
        return;
    m_bRefusalBoxOpen = true;
    emit messageRefused(reason);
    m_bRefusalBoxOpen = false;
}

std::uint64_t CTerminalSession::WriteFrame(const QByteArray &frame, const std::optional<SentMessage> &message)
{
    const int length = int(frame.size());
    const bool fits = length <= int(sizeof(m_TxBuffer));
    if (fits)
        std::memcpy(m_TxBuffer, frame.constData(), std::size_t(length));
    const std::uint64_t writeId = fits ? m_writeFrame(m_TxBuffer, length) : 0;
    if (writeId != 0) {
        emit frameWritten(frame);
        emit requestSent({InstructionOf(frame), UserAddressOf(frame), frame, message});
        if (m_bWriteFailureShown)
            ClearNotice();
        m_bWriteFailureShown = false;
        return writeId;
    }
    // A test timer may call again every period: tell the operator once, in
    // the window, rather than with a box per tick.
    if (!m_bWriteFailureShown) {
        ShowNotice(tr("串口未接受写入：%1字节的帧未发出。").arg(length));
        m_bLogFailureShown = false; // the notice line no longer shows the log's trouble
    }
    m_bWriteFailureShown = true;
    return 0;
}

// The address and frequency displays are emptied whether or not the port is
// open: the operator sees at once that the shown values are being renewed.
void CTerminalSession::SendCardCheck()
{
    m_localAddr.Set(QByteArray());
    m_serviceFreq.Set(QByteArray());
    Changed();
    if (!m_bPortOpen)
        return;
    WriteFrame(BuildCardCheck());
}

// An empty frequency box is filled with its default and sends that; any
// other text is read as "%u" reads it.
std::uint32_t CTerminalSession::FrequencyInput(QByteArray &input, FilledInput which, std::uint32_t fallback)
{
    if (!input.isEmpty())
        return ReadUnsigned(input);
    Fill(which, input, QByteArray::number(fallback));
    return fallback;
}

void CTerminalSession::SendSignalCheck()
{
    m_beams.fill(std::nullopt);
    for (CShownText &level : m_beamLevel)
        level.Set(QByteArray());
    Changed();
    const std::uint32_t freq = FrequencyInput(m_inputs.signalFreq, FilledInput::SignalFreq, 0);
    if (!m_bPortOpen)
        return;
    WriteFrame(BuildSignalCheck(LocalAddress(), freq));
}

void CTerminalSession::SendTimeOutput()
{
    const std::uint32_t freq = FrequencyInput(m_inputs.timeFreq, FilledInput::TimeFreq, 1);
    if (!m_bPortOpen)
        return;
    WriteFrame(BuildTimeOutput(LocalAddress(), freq));
}

void CTerminalSession::SendBeamSetting()
{
    if (!m_bPortOpen)
        return;
    WriteFrame(BuildBeamSetting(m_inputs.beam));
}

// The console's own port keeps its rate: the operator reopens it at the new
// rate once the terminal has switched.
void CTerminalSession::SendBaudSetting()
{
    if (!m_bPortOpen)
        return;
    WriteFrame(BuildBaudSetting(m_inputs.baudNew));
}
