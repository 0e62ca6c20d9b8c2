#include "TestEvidence.h"

#include "Dispatch.h"
#include "Gbk.h"
#include "RateText.h"
#include "Reports.h"
#include "TerminalSession.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// Lines reach the disk in batches: a flood costs one write per batch, and
// a quiet line still shows its frames within this time.
constexpr int kFlushDelayMs = 250;

QByteArray Instruction(const QByteArray &frame)
{
    return frame.mid(1, 4);
}

QByteArray UserAddress(const QByteArray &frame)
{
    if (frame.size() < 10)
        return QByteArray();
    const auto byte = [&](int i) { return std::uint32_t(std::uint8_t(frame.at(i))); };
    return QByteArray::number((byte(7) << 16) | (byte(8) << 8) | byte(9));
}

QByteArray FeedbackOutcome(int flag)
{
    switch (flag) {
    case 0x00: return "ok";
    case 0x01: return "failed";
    case 0x04: return "waiting";
    case 0x06: return "CRC error";
    case 0x07: return "suppressed";
    default: return "other";
    }
}

} // namespace

EvidenceClock EvidenceClock::System()
{
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    return {[started] { return started->elapsed(); }, [] { return QDateTime::currentDateTime(); }};
}

CTestEvidence::CTestEvidence(CTerminalSession &session, EvidenceClock clock, QObject *parent)
    : QObject(parent),
      m_session(session),
      m_clock(std::move(clock)),
      m_journal([this](const QString &failure) { OnJournalOutcome(failure); })
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kFlushDelayMs);
    connect(&m_flushTimer, &QTimer::timeout, this, [this] { m_journal.Flush(); });
    connect(&session, &CTerminalSession::frameWritten, this, &CTestEvidence::OnFrameWritten);
    connect(&session, &CTerminalSession::frameReceived, this, &CTestEvidence::OnFrameReceived);
    m_feedbackChange = session.FeedbackText().Change();
}

CTestEvidence::~CTestEvidence()
{
    m_journal.EndRun();
}

void CTestEvidence::SetJournalOn(bool on)
{
    if (!on)
        m_journal.EndRun();
    m_bJournalOn = on;
}

JournalLine CTestEvidence::LineFor(const QByteArray &direction, const QByteArray &frame) const
{
    JournalLine line;
    line.local = m_clock.local();
    line.monotonicMs = m_clock.monotonicMs();
    line.direction = direction;
    line.instruction = Instruction(frame);
    line.userAddress = UserAddress(frame);
    line.frame = frame;
    return line;
}

void CTestEvidence::OnFrameWritten(const QByteArray &frame)
{
    JournalLine line = LineFor("sent", frame);
    const CTestScheduler &scheduler = m_session.Scheduler();
    if (scheduler.Running() != TestMethod::Normal) {
        m_eLastMethod = scheduler.Running();
        m_nLastPeriodMs = scheduler.TestPeriodMs();
    }
    for (ResponseKind kind : m_times.OnSent(frame, line.monotonicMs))
        RecordUnanswered(kind, line.instruction);
    if (line.instruction == "TXSQ")
        line.shown = Gbk::ToUnicode(m_session.MsgSendText());
    line.outcome = "ok";
    Record(line);
    Chart(line, std::nullopt);
}

void CTestEvidence::OnFrameReceived(const QByteArray &frame)
{
    JournalLine line = LineFor("received", frame);
    const std::optional<ResponseAnswer> answer = m_times.OnReceived(frame, line.monotonicMs);
    if (answer)
        line.responseMs = answer->ms;
    line.shown = ShownFor(frame);
    line.outcome = OutcomeOf(frame);
    if (line.outcome == "suppressed") {
        ++m_nSuppressions;
        if (answer)
            ++m_suppressed[std::size_t(answer->kind)];
    }
    Record(line);
    Chart(line, answer);
}

// A position that never came is the terminal's "no fix".
void CTestEvidence::RecordUnanswered(ResponseKind kind, const QByteArray &request)
{
    JournalLine line = LineFor("event", QByteArray());
    line.instruction = request;
    line.outcome = kind == ResponseKind::PosFix ? "no fix" : "unanswered";
    static const char *const kAwaited[] = {"FKXX", "DWXX", "FKXX", "TXXX"};
    line.shown = QStringLiteral("no %1 before the next request").arg(QLatin1String(kAwaited[int(kind)]));
    Record(line);
}

void CTestEvidence::OnPortLost()
{
    ++m_nPortLosses;
    JournalLine line = LineFor("event", QByteArray());
    line.outcome = "port lost";
    Record(line);
}

void CTestEvidence::OnPortOpened()
{
    JournalLine line = LineFor("event", QByteArray());
    line.outcome = "port open";
    Record(line);
}

QString CTestEvidence::ShownFor(const QByteArray &frame)
{
    QByteArray gbk;
    switch (ClassifyFrame(frame)) {
    case ReportKind::DWXX: gbk = m_session.PosResult().Text(); break;
    case ReportKind::TXXX: gbk = m_session.MsgRecv().Text(); break;
    case ReportKind::SJXX: gbk = m_session.TimeText().Text(); break;
    case ReportKind::ICXX: gbk = m_session.LocalAddr().Text() + ' ' + m_session.ServiceFreqText().Text(); break;
    case ReportKind::ZJXX:
        for (int beam = 0; beam < 10; ++beam)
            gbk += (beam ? " " : "") + m_session.BeamLevel(beam).Text();
        break;
    case ReportKind::FKXX:
        if (m_session.FeedbackText().Change() != m_feedbackChange)
            gbk = m_session.FeedbackText().Text();
        else if (FeedbackFlag(frame) == 0x07)
            gbk = m_session.Counters().SuppressText().Text();
        m_feedbackChange = m_session.FeedbackText().Change();
        break;
    case ReportKind::None: break;
    }
    return Gbk::ToUnicode(gbk);
}

QByteArray CTestEvidence::OutcomeOf(const QByteArray &frame) const
{
    switch (ClassifyFrame(frame)) {
    case ReportKind::FKXX: return FeedbackOutcome(FeedbackFlag(frame));
    case ReportKind::TXXX: return DecodeMessage(frame).intact ? "ok" : "CRC error";
    default: return "ok";
    }
}

void CTestEvidence::Record(JournalLine &line)
{
    if (!m_runStart.isValid()) {
        m_runStart = line.local;
        m_runStartMs = line.monotonicMs;
    }
    m_runLatest = line.local;
    if (!m_bJournalOn)
        return;
    m_journal.Add(m_session.Inputs().serialNo.gbk, line);
    if (m_journal.HasPending() && !m_flushTimer.isActive())
        m_flushTimer.start();
}

// Told once, like the result logs, and again only after a batch went through.
void CTestEvidence::OnJournalOutcome(const QString &failure)
{
    if (failure.isEmpty()) {
        m_bJournalFailureShown = false;
        return;
    }
    if (!m_bJournalFailureShown)
        m_session.ShowNotice(failure);
    m_bJournalFailureShown = true;
}

// Rates are drawn once the first request of their kind is settled.
void CTestEvidence::Chart(const JournalLine &line, const std::optional<ResponseAnswer> &answer)
{
    const qint64 runMs = line.monotonicMs - m_runStartMs;
    const bool request = line.direction == "sent" && (line.instruction == "DWSQ" || line.instruction == "TXSQ");
    if (request && !m_testStart.isValid())
        m_testStart = line.local;
    ChartRates(runMs, request ? line.frame : QByteArray());
    if (answer) {
        m_charts.response[std::size_t(answer->kind)].Add(runMs, double(answer->ms));
        m_charts.distribution[std::size_t(answer->kind)].Add(answer->ms);
    }
    if (line.instruction == "ZJXX") {
        m_charts.beamCount = 10;
        for (int beam = 0; beam < 10; ++beam) {
            m_charts.beamNow[std::size_t(beam)] = m_session.BeamLevel(beam).Text().toInt();
            m_charts.beams[std::size_t(beam)].Add(runMs, m_charts.beamNow[std::size_t(beam)]);
        }
    }
    ++m_charts.version;
}

namespace {

// The counters' rate with the requests still waiting for their answer left
// out: a request fails once its answer is due (a failure feedback, or the
// next request of its kind), not while it is on its way. None while every
// request counted still waits.
std::optional<float> SettledRate(std::int64_t successes, std::int64_t requests, int waiting, float countersRate)
{
    const std::int64_t settled = requests - std::max(waiting, 0);
    if (settled <= 0)
        return std::nullopt;
    if (settled == requests)
        return countersRate;
    float rate = 0;
    RateText(successes, settled, "%.2f", &rate);
    return rate;
}

// A message whose recipient (offsets 11-13) is its sender (7-9) is awaited
// back, as the response times await it.
bool AwaitsReturn(const QByteArray &request)
{
    return request.size() >= 14 && request.mid(7, 3) == request.mid(11, 3);
}

} // namespace

// The session counts a request once its frame went out, after this line:
// the request just sent already waits, but is not counted yet.
void CTestEvidence::ChartRates(qint64 runMs, const QByteArray &sentRequest)
{
    const CTestCounters &c = m_session.Counters();
    const QByteArray sent = Instruction(sentRequest);
    const int posWaiting = m_times.Waiting(ResponseKind::PosFix) - int(sent == "DWSQ");
    const int msgWaiting = m_times.Waiting(ResponseKind::MsgReturn) - int(sent == "TXSQ" && AwaitsReturn(sentRequest));
    if (const auto rate = SettledRate(c.PosSuccesses(), c.PosRequests(), posWaiting, c.PosSuccessRate()))
        m_charts.posRate.Add(runMs, *rate);
    if (const auto rate = SettledRate(c.MsgRx(), c.MsgTx(), msgWaiting, c.MsgSuccessRate()))
        m_charts.msgRate.Add(runMs, *rate);
}
