#include "TerminalSession.h"

#include "Gbk.h"
#include "Overloaded.h"

#include <cstring>
#include <variant>

namespace {

// Writes still unconfirmed when the port closes are among the last few.
constexpr std::size_t kRememberedRequests = 64;

} // namespace

CTerminalSession::CTerminalSession(ITestTimers &timers, FrameWriter writer, QObject *parent)
    : QObject(parent),
      m_writeFrame(std::move(writer)),
      m_scheduler(timers, {[this] { SendPositioningRequest(); }, [this] { SendMessageRequest(); }}),
      m_logs([this](const QString &failure) { ReportLogOutcome(failure); }),
      m_feedback(Gbk::FromUnicode(QStringLiteral("反馈信息")))
{
}

// Records still held reach their files while everything they report to
// is there.
CTerminalSession::~CTerminalSession()
{
    m_logs.WriteHeldRecords();
}

void CTerminalSession::PushByte(std::uint8_t b)
{
    const char byte = char(b);
    if (TakeBytes(&byte, 1))
        Changed();
}

void CTerminalSession::PushBytes(const QByteArray &bytes)
{
    if (TakeBytes(bytes.constData(), bytes.size()))
        Changed();
}

// True when a report was decoded.
bool CTerminalSession::TakeBytes(const char *bytes, qsizetype count)
{
    bool decoded = false;
    for (qsizetype taken = 0; taken < count;) {
        taken += m_rxAssembler.Push(bytes + taken, count - taken);
        if (m_rxAssembler.HasFrame())
            decoded = DispatchFrame(m_rxAssembler.Frame()) || decoded;
        else if (m_rxAssembler.IsDamaged())
            emit frameDamaged(m_rxAssembler.Frame());
    }
    return decoded;
}

// False for a frame that no decoder takes.
bool CTerminalSession::DispatchFrame(const QByteArray &frame)
{
    ReportValue value = DecodeReport(frame);
    if (std::holds_alternative<std::monostate>(value))
        return false;
    QByteArray shown = std::visit(Overloaded{
                                      [this](const PositionFix &fix) { return DecodeDWXX(fix); },
                                      [this](const CardInfo &card) { return DecodeICXX(card); },
                                      [this](const TerminalTime &time) { return DecodeSJXX(time); },
                                      [this](const ReceivedMessage &message) { return DecodeTXXX(message); },
                                      [this](const BeamLevels &beams) { return DecodeZJXX(beams); },
                                      [this](const Feedback &feedback) { return DecodeFKXX(feedback); },
                                      [](std::monostate) { return QByteArray(); },
                                  },
                                  value);
    emit frameReceived(frame);
    emit reportReceived({InstructionOf(frame), UserAddressOf(frame), frame, std::move(value), std::move(shown)});
    return true;
}

const QByteArray &CTerminalSession::LocalAddrHex() const
{
    static const QByteArray none;
    return m_card ? m_card->addressHex : none;
}

// A method change always stops the running test; with the port closed
// nothing starts. The typed period is shown back as it is used.
void CTerminalSession::OnTestMethodChange(TestMethod method)
{
    m_scheduler.Stop();
    m_logs.WriteHeldRecords();
    if (!m_bPortOpen)
        return;
    m_counters.ClearSuppressions();
    if (method != TestMethod::Normal) {
        const std::uint32_t seconds = TestPeriodSeconds(m_inputs.testFreq, ServiceFreq());
        Fill(FilledInput::TestFreq, m_inputs.testFreq, QByteArray::number(seconds));
        m_scheduler.Start(method, seconds);
    }
    Changed();
}

void CTerminalSession::TakeBackUnsent(const std::vector<std::uint64_t> &writeIds)
{
    for (std::uint64_t id : writeIds) {
        for (auto it = m_recentRequests.begin(); it != m_recentRequests.end(); ++it) {
            if (it->first != id)
                continue;
            const bool positioning = it->second == RequestKind::Positioning;
            if (positioning)
                m_counters.UncountPositioningRequest();
            else
                m_counters.UncountMessageSent();
            emit requestTakenBack(positioning ? Instruction::DWSQ : Instruction::TXSQ);
            m_recentRequests.erase(it);
            break;
        }
    }
    Changed();
}

// A request whose frame the line did not take is not counted, and the
// operator is told what stayed behind.
void CTerminalSession::OnPortClosed(const std::vector<std::uint64_t> &unsentWriteIds, qint64 unsentBytes)
{
    SetPortOpen(false);
    if (unsentWriteIds.empty())
        return;
    TakeBackUnsent(unsentWriteIds);
    ShowNotice(tr("关闭串口时线路未能接收%1字节（%2次写入），未发出的请求不计数。")
                   .arg(unsentBytes)
                   .arg(unsentWriteIds.size()));
}

void CTerminalSession::RememberRequest(std::uint64_t writeId, RequestKind kind)
{
    m_recentRequests.emplace_back(writeId, kind);
    if (m_recentRequests.size() > kRememberedRequests)
        m_recentRequests.pop_front();
}

void CTerminalSession::Fill(FilledInput input, QByteArray &field, const QByteArray &text)
{
    field = text;
    emit inputFilled(input, text);
}

void CTerminalSession::ShowNotice(const QString &text, NoticeTone tone)
{
    m_eNoticeTone = tone;
    m_notice.Set(text.toUtf8());
    Changed();
}

void CTerminalSession::ClearNotice()
{
    m_notice.Set(QByteArray());
    Changed();
}

// A report has been shown and counted before its record is written, so a
// record that cannot be written must not stop the test: the operator is told
// once, in the window, and told again only after a record has gone through.
void CTerminalSession::ReportLogOutcome(const QString &failure)
{
    if (failure.isEmpty()) {
        if (m_bLogFailureShown)
            ClearNotice();
        m_bLogFailureShown = false;
        return;
    }
    if (!m_bLogFailureShown) {
        ShowNotice(failure);
        m_bWriteFailureShown = false; // the notice line no longer shows the port's trouble
    }
    m_bLogFailureShown = true;
}
