#include "SimSession.h"

#include "NetPortAddress.h"
#include "PortNames.h"
#include "PtyLine.h"
#include "SocketLine.h"

#include <cstdio>

namespace {

unsigned OutputBaud(const SimOptions &options)
{
    if (options.baud == 0 && options.flood)
        return CSimSession::kFloodDefaultBaud;
    return options.baud;
}

// A network address given for --port is listened on; a COM name gets a
// pseudo-terminal.
std::unique_ptr<CSimLine> MakeLine(const SimOptions &options)
{
    if (const std::optional<NetPortAddress> address = ParseNetPortAddress(options.portName))
        return std::make_unique<CSocketLine>(*address);
    return std::make_unique<CPtyLine>();
}

TerminalIdentity IdentityOf(const SimOptions &options)
{
    TerminalIdentity identity;
    identity.address = options.address;
    identity.serviceFreq = options.serviceFreq;
    return identity;
}

} // namespace

CSimSession::CSimSession(const SimOptions &options, QObject *parent)
    : QObject(parent),
      m_options(options),
      m_dice(options.faults, options.seed),
      m_terminal(IdentityOf(options), m_dice, m_counts, options.seed),
      m_pLine(MakeLine(options)),
      m_output(*m_pLine, m_counts, OutputBaud(options))
{
    m_clock.start();
    m_terminal.StandOn(options.position);
    m_periodic.setSingleShot(true);
    m_outage.setSingleShot(true);
    connect(&m_periodic, &QTimer::timeout, this, &CSimSession::OnPeriodic);
    connect(m_pLine.get(), &CSimLine::BytesReceived, this, &CSimSession::OnBytes);
    connect(m_pLine.get(), &CSimLine::PeerOpened, this, &CSimSession::OnPeerOpened);
    connect(m_pLine.get(), &CSimLine::PeerClosed, this, &CSimSession::OnPeerClosed);
    if (options.flood)
        m_output.SetRefill([this] { return m_terminal.FloodReports(Now()); });
}

bool CSimSession::Start(QString *error)
{
    if (!OpenLine(error))
        return false;
    ScheduleOutage();
    return true;
}

bool CSimSession::OpenLine(QString *error)
{
    if (!m_pLine->Open(error))
        return false;
    return !m_pLine->IsDevice() || m_link.Publish(PortLinkFolder(), m_options.portName, m_pLine->Where(), error);
}

void CSimSession::Stop()
{
    m_periodic.stop();
    m_outage.stop();
    m_link.Remove();
}

void CSimSession::ScheduleOutage()
{
    if (m_nNextOutage >= m_options.outages.size())
        return;
    const Outage &outage = m_options.outages.at(m_nNextOutage);
    m_outage.disconnect();
    connect(&m_outage, &QTimer::timeout, this, &CSimSession::GoAway);
    m_outage.start(int(outage.afterS * 1000));
}

// The link goes first, so that nobody finds it leading to a device that is
// no longer there.
void CSimSession::GoAway()
{
    m_link.Remove();
    m_pLine->Close();
    OnPeerClosed();
    m_outage.disconnect();
    connect(&m_outage, &QTimer::timeout, this, &CSimSession::ComeBack);
    m_outage.start(int(m_options.outages.at(m_nNextOutage).forS * 1000));
}

// A new pseudo-terminal under the old COM name, as an adapter plugged in
// again may come back under another device name. Failing that, the line
// stays away and the counts still come at the end.
void CSimSession::ComeBack()
{
    ++m_nNextOutage;
    QString error;
    if (!OpenLine(&error)) {
        std::fprintf(stderr, "corvane-sim: cannot come back: %s\n", qPrintable(error));
        return;
    }
    ScheduleOutage();
}

void CSimSession::OnBytes(const QByteArray &bytes)
{
    const SimClock now = Now();   // the bytes of one read arrived together
    for (char c : bytes) {
        if (!m_reader.PushByte(std::uint8_t(c), now.ms))
            continue;
        m_output.Enqueue(m_terminal.Answer(m_reader.Frame(), m_reader.IsIntact(), now));
        for (const SentMessage &message : m_terminal.TakeSent())
            emit MessageSent(message);
    }
    SchedulePeriodic();
}

bool CSimSession::Deliver(const SentMessage &message)
{
    if (!m_pLine->IsPeerOpen())
        return false;
    m_output.Enqueue({m_terminal.DeliveredFrame(message)});
    return true;
}

void CSimSession::OnPeerOpened()
{
    m_output.Kick();
}

// A half frame from the last session would swallow the first request of
// the next one; queued answers have nobody to go to.
void CSimSession::OnPeerClosed()
{
    m_reader.Reset();
    m_output.Discard();
}

void CSimSession::OnPeriodic()
{
    m_output.Enqueue(m_terminal.Tick(Now()));
    SchedulePeriodic();
}

void CSimSession::SchedulePeriodic()
{
    const std::int64_t due = m_terminal.NextDueMs();
    if (due < 0) {
        m_periodic.stop();
        return;
    }
    m_periodic.start(int(std::max<std::int64_t>(0, due - m_clock.elapsed())));
}

SimClock CSimSession::Now() const
{
    return SimClock {m_clock.elapsed(), QDateTime::currentDateTimeUtc()};
}
