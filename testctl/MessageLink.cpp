/*
 * Follows tagged messages from one session to another by listening to the signals of both. A
 * request that goes out enters m_sent under its tag number; a reception at the other end looks
 * that number up, which gives its latency and shows duplicates and late arrivals. Figures works
 * out the lost and in-flight counts from m_sent and the clock at each call, and Finish ends the
 * wait for what is outstanding.
 */
#include "MessageLink.h"

#include "LinkTag.h"
#include "TerminalSession.h"
#include "TestEvidence.h"

std::optional<double> LinkFigures::DeliveryRate() const
{
    if (sent == 0)
        return std::nullopt;
    return 100.0 * delivered / sent;
}

CMessageLink::CMessageLink(LinkEnd from, LinkEnd to, std::function<qint64()> monotonicMs, QObject *parent)
    : QObject(parent),
      m_from(from),
      m_to(to),
      m_nFromAddress(from.session->LocalAddress()),
      m_nToAddress(to.session->LocalAddress()),
      m_monotonicMs(std::move(monotonicMs))
{
    connect(m_from.session, &CTerminalSession::requestSent, this, &CMessageLink::OnSent);
    connect(m_from.session, &CTerminalSession::reportReceived, this, &CMessageLink::OnFeedback);
    connect(m_to.session, &CTerminalSession::reportReceived, this, &CMessageLink::OnReceived);
    m_from.session->SetMessageLink(m_nToAddress);
    Journal(m_from.evidence, "link open", QStringLiteral("%1 -> %2").arg(m_nFromAddress).arg(m_nToAddress));
}

CMessageLink::~CMessageLink()
{
    // The link does not own the session, which must still exist here.
    m_from.session->ClearMessageLink();
}

QString CMessageLink::Name() const
{
    return QStringLiteral("[%1] → [%2]").arg(m_from.number).arg(m_to.number);
}

LinkFigures CMessageLink::Figures() const
{
    LinkFigures figures;
    figures.sent = int(m_sent.size());
    figures.accepted = m_nAccepted;
    figures.duplicated = m_nDuplicated;
    figures.outOfOrder = m_nOutOfOrder;
    figures.latency = SummariseTimes(m_latencies);
    // The first reception of a message adds one latency and duplicates add none, so the count of
    // latencies is the count of deliveries.
    figures.delivered = figures.latency.count;
    const qint64 lostBefore = m_monotonicMs() - kDeliveryWaitMs;
    for (const auto &[sequence, sent] : m_sent) {
        if (sent.delivered)
            continue;
        // A message sent at 10000 ms counts as lost from 70000 ms on. Nothing is stored, so a
        // later arrival moves it from lost to delivered at the next call.
        if (m_bFinished || sent.sentMs <= lostBefore)
            ++figures.lost;
        else
            ++figures.inFlight;
    }
    return figures;
}

void CMessageLink::Finish()
{
    if (m_bFinished)
        return;
    // Set before Figures is called, so that messages still within their wait are journalled as
    // lost: 3 sent and 2 delivered gives 1 lost, none in flight.
    m_bFinished = true;
    const LinkFigures figures = Figures();
    Journal(m_from.evidence, "link end",
            QStringLiteral("%1 -> %2: sent %3, delivered %4, lost %5")
                .arg(m_nFromAddress)
                .arg(m_nToAddress)
                .arg(figures.sent)
                .arg(figures.delivered)
                .arg(figures.lost));
    emit changed();
}

void CMessageLink::OnSent(const SentRequest &request)
{
    if (m_bFinished || !request.message || request.message->recipient != m_nToAddress)
        return;
    const std::optional<std::uint64_t> sequence = ReadLinkTag(request.message->typedText);
    if (!sequence)
        return;
    m_sent[*sequence] = Sent{m_monotonicMs(), false};
    emit changed();
}

void CMessageLink::OnFeedback(const ReceivedReport &report)
{
    const Feedback *feedback = std::get_if<Feedback>(&report.value);
    if (m_bFinished || !feedback || feedback->flag != FeedbackFlag::Ok || feedback->answered != Instruction::TXSQ)
        return;
    ++m_nAccepted;
    emit changed();
}

void CMessageLink::OnReceived(const ReceivedReport &report)
{
    const ReceivedMessage *message = std::get_if<ReceivedMessage>(&report.value);
    if (!message || message->sender != m_nFromAddress)
        return;
    const std::optional<std::uint64_t> sequence = ReadLinkTag(message->payload);
    // A text without a tag gives end(), the same result as a number that was never sent, so one
    // test covers both.
    const auto sent = sequence ? m_sent.find(*sequence) : m_sent.end();
    if (sent == m_sent.end())
        return;   // not one of this link's messages: sent before it, or by hand
    const qint64 latency = m_monotonicMs() - sent->second.sentMs;
    const QString shown = QStringLiteral("#%1 %2 -> %3").arg(*sequence).arg(m_nFromAddress).arg(m_nToAddress);
    if (sent->second.delivered) {
        ++m_nDuplicated;
        Journal(m_to.evidence, "link duplicate", shown, latency);
    } else {
        sent->second.delivered = true;
        m_latencies.push_back(latency);
        // Tags start at 1, so the initial 0 makes no first delivery late. For arrivals 1, 3, 2 the
        // highest goes 1, 3, 3 and only message 2 counts as out of order.
        const bool late = *sequence < m_nHighestDelivered;
        if (late)
            ++m_nOutOfOrder;
        m_nHighestDelivered = std::max(m_nHighestDelivered, *sequence);
        Journal(m_to.evidence, late ? "link out of order" : "link delivered", shown, latency);
    }
    emit changed();
}

void CMessageLink::Journal(CTestEvidence *evidence, const QByteArray &outcome, const QString &shown,
                           std::optional<qint64> ms)
{
    if (evidence)
        evidence->RecordEvent(outcome, shown, ms);
}
