#include "TestEvidence.h"

#include "Gbk.h"
#include "LocalClock.h"
#include "TerminalSession.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// Lines reach the disk in batches: a flood costs one write per batch, and
// a line's frames are in the file within this time, as the result logs'.
constexpr int kFlushDelayMs = 100;

// The journal's words are literals: a line per report must not allocate them.
QByteArray FeedbackOutcome(FeedbackFlag flag)
{
    switch (flag) {
    case FeedbackFlag::Ok: return QByteArrayLiteral("ok");
    case FeedbackFlag::Failed: return QByteArrayLiteral("failed");
    case FeedbackFlag::Waiting: return QByteArrayLiteral("waiting");
    case FeedbackFlag::CrcError: return QByteArrayLiteral("CRC error");
    case FeedbackFlag::Suppressed: return QByteArrayLiteral("suppressed");
    case FeedbackFlag::Other:
    case FeedbackFlag::Missing: break;
    }
    return QByteArrayLiteral("other");
}

QByteArray OutcomeOf(const ReportValue &value)
{
    if (const auto *feedback = std::get_if<Feedback>(&value))
        return FeedbackOutcome(feedback->flag);
    if (const auto *message = std::get_if<ReceivedMessage>(&value))
        return message->intact ? QByteArrayLiteral("ok") : QByteArrayLiteral("CRC error");
    return QByteArrayLiteral("ok");
}

bool IsSuppression(const ReportValue &value)
{
    const auto *feedback = std::get_if<Feedback>(&value);
    return feedback && feedback->flag == FeedbackFlag::Suppressed;
}

} // namespace

EvidenceClock EvidenceClock::System()
{
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    auto wallClock = std::make_shared<CLocalClock>();
    return {[started] { return started->elapsed(); }, [wallClock] { return wallClock->Now(); }};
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
    connect(&session, &CTerminalSession::requestSent, this, &CTestEvidence::OnRequestSent);
    connect(&session, &CTerminalSession::reportReceived, this, &CTestEvidence::OnReportReceived);
    connect(&session, &CTerminalSession::frameDamaged, this, &CTestEvidence::OnFrameDamaged);
    connect(&session, &CTerminalSession::requestTakenBack, this, &CTestEvidence::OnRequestTakenBack);
}

// The journal writes what it gathered as it goes, telling nobody: by then
// its owner has had its chance to end the run and hear how it went.
CTestEvidence::~CTestEvidence() = default;

QString CTestEvidence::EndJournal()
{
    m_flushTimer.stop();
    return m_journal.EndRun();
}

void CTestEvidence::FlushJournal()
{
    m_flushTimer.stop();
    m_journal.Flush();
}

void CTestEvidence::SetJournalOn(bool on)
{
    if (!on)
        m_journal.EndRun();
    m_bJournalOn = on;
}

void CTestEvidence::BeginRead()
{
    m_bInRead = true;
    m_readTime.reset();
}

void CTestEvidence::EndRead()
{
    m_bInRead = false;
}

CTestEvidence::LineTime CTestEvidence::Now() const
{
    return {m_clock.local(), m_clock.monotonicMs()};
}

CTestEvidence::LineTime CTestEvidence::ReceivedTime()
{
    if (!m_bInRead)
        return Now();
    if (!m_readTime)
        m_readTime = Now();
    return *m_readTime;
}

JournalLine CTestEvidence::LineFor(const LineTime &time, const QByteArray &direction, Instruction instruction,
                                   const std::optional<std::uint32_t> &userAddress, const QByteArray &frame)
{
    JournalLine line;
    line.local = time.local;
    line.monotonicMs = time.monotonicMs;
    line.direction = direction;
    line.instruction = InstructionLetters(instruction);
    line.userAddress = userAddress;
    line.frame = frame;
    return line;
}

// A message is journalled as it was typed: the mixed mode's mark and a code
// text's filler digit are the frame's business.
void CTestEvidence::OnRequestSent(const SentRequest &request)
{
    JournalLine line = LineFor(Now(), QByteArrayLiteral("sent"), request.instruction, request.userAddress, request.frame);
    const CTestScheduler &scheduler = m_session.Scheduler();
    if (scheduler.Running() != TestMethod::Normal) {
        m_eLastMethod = scheduler.Running();
        m_nLastPeriodMs = scheduler.TestPeriodMs();
    }
    for (ResponseKind kind : m_ledger.OnSent(request, line.monotonicMs))
        RecordUnanswered(kind, line.instruction);
    if (request.message)
        line.shown = Gbk::ToUtf8(request.message->typedText);
    line.outcome = QByteArrayLiteral("ok");
    Record(line);
    Chart(line, std::nullopt, &request);
}

void CTestEvidence::OnReportReceived(const ReceivedReport &report)
{
    JournalLine line =
        LineFor(ReceivedTime(), QByteArrayLiteral("received"), report.instruction, report.userAddress, report.frame);
    const std::optional<ResponseAnswer> answer = m_ledger.OnReceived(report, line.monotonicMs);
    if (answer)
        line.responseMs = answer->ms;
    line.shown = Gbk::ToUtf8(report.shown);
    line.outcome = OutcomeOf(report.value);
    if (IsSuppression(report.value))
        ++m_nSuppressions;
    if (const auto *fix = std::get_if<PositionFix>(&report.value))
        JudgeFix(*fix, line);
    Record(line);
    Chart(line, answer);
}

// The fix's error goes into its journal line, beside what the window showed.
void CTestEvidence::JudgeFix(const PositionFix &fix, JournalLine &line)
{
    const qint64 runMs = m_runStart.isValid() ? line.monotonicMs - m_runStartMs : 0;
    const FixAccuracy judged = m_accuracy.Add(fix, runMs);
    if (judged.unusable != FixUnusable::None)
        line.fixUnusable = UnusableName(judged.unusable);
    if (judged.error) {
        line.horizontalErrorM = judged.error->horizontalM;
        line.verticalErrorM = judged.error->verticalM;
    }
}

void CTestEvidence::OnRequestTakenBack(Instruction instruction)
{
    m_ledger.TakeBack(instruction == Instruction::DWSQ ? RequestType::Positioning : RequestType::Message);
}

// A position that never came is the terminal's "no fix".
void CTestEvidence::RecordUnanswered(ResponseKind kind, const QByteArray &request, bool atEnd)
{
    JournalLine line = LineFor(Now(), QByteArrayLiteral("event"), Instruction::Unknown, std::nullopt, QByteArray());
    line.instruction = request;
    line.outcome = kind == ResponseKind::PosFix ? QByteArrayLiteral("no fix") : QByteArrayLiteral("unanswered");
    static const char *const kAwaited[] = {"FKXX", "DWXX", "FKXX", "TXXX"};
    line.shown = QByteArray("no ") + kAwaited[int(kind)]
        + (atEnd ? " before the end of the run" : " before the next request");
    Record(line);
}

void CTestEvidence::CloseWaiting()
{
    for (ResponseKind kind : m_ledger.Close()) {
        const bool positioning = kind == ResponseKind::PosFeedback || kind == ResponseKind::PosFix;
        RecordUnanswered(kind, positioning ? "DWSQ" : "TXSQ", true);
    }
}

// A frame the line damaged: its bytes as they came, for whoever looks into
// what the terminal sent.
void CTestEvidence::OnFrameDamaged(const QByteArray &frame)
{
    JournalLine line = LineFor(ReceivedTime(), QByteArrayLiteral("received"), InstructionOf(frame), std::nullopt, frame);
    line.outcome = QByteArrayLiteral("damaged");
    Record(line);
}

void CTestEvidence::OnPortLost()
{
    ++m_nPortLosses;
    JournalLine line = LineFor(Now(), QByteArrayLiteral("event"), Instruction::Unknown, std::nullopt, QByteArray());
    line.outcome = QByteArrayLiteral("port lost");
    Record(line);
}

void CTestEvidence::OnPortOpened(const QString &note)
{
    JournalLine line = LineFor(Now(), QByteArrayLiteral("event"), Instruction::Unknown, std::nullopt, QByteArray());
    line.outcome = QByteArrayLiteral("port open");
    line.shown = note.toUtf8();
    Record(line);
}

void CTestEvidence::RecordEvent(const QByteArray &outcome, const QString &shown, std::optional<qint64> ms)
{
    JournalLine line = LineFor(Now(), QByteArrayLiteral("event"), Instruction::Unknown, std::nullopt, QByteArray());
    line.outcome = outcome;
    line.shown = shown.toUtf8();
    line.responseMs = ms;
    Record(line);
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
    m_journal.Add(m_session.Inputs().serialNo, line);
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
void CTestEvidence::Chart(const JournalLine &line, const std::optional<ResponseAnswer> &answer,
                          const SentRequest *sent)
{
    const qint64 runMs = line.monotonicMs - m_runStartMs;
    const bool request = sent && (sent->instruction == Instruction::DWSQ || sent->instruction == Instruction::TXSQ);
    if (request && !m_testStart.isValid())
        m_testStart = line.local;
    ChartRates(runMs);
    if (answer) {
        m_charts.response[std::size_t(answer->kind)].Add(runMs, double(answer->ms));
        m_charts.distribution[std::size_t(answer->kind)].Add(answer->ms);
    }
    if (line.instruction == "ZJXX") {
        m_charts.beamCount = 10;
        for (int beam = 0; beam < 10; ++beam) {
            m_charts.beamNow[std::size_t(beam)] = m_session.Beams()[std::size_t(beam)].value_or(0);
            m_charts.beams[std::size_t(beam)].Add(runMs, m_charts.beamNow[std::size_t(beam)]);
        }
    }
    ++m_charts.version;
}

// The evidence's rates, as the verdict takes them: what each request got,
// with the requests still on their way left out. A request fails once its
// answer is due (a failure feedback, or the next request of its kind), not
// while it is on its way; a link's sender succeeds by the feedback that
// takes its message, and a recipient's rate is its own messages'.
void CTestEvidence::ChartRates(qint64 runMs)
{
    if (const auto rate = m_ledger.Tally(RequestType::Positioning).SuccessRate())
        m_charts.posRate.Add(runMs, *rate);
    if (const auto rate = m_ledger.Tally(RequestType::Message).SuccessRate())
        m_charts.msgRate.Add(runMs, *rate);
}
