/*
 * Leads several consoles through a run in step. Start() opens the ports; once every console is
 * ready or done, the links are set up and then the tests begin. When all tests are over, the links
 * get a last wait, after which links and consoles are ended, and finished() comes when every
 * console is done. Console signals arrive queued and each handler looks at all phases again, while
 * the flags for begun, concluding and finished keep a step from running twice.
 */
#include "RunBench.h"

#include "TestEvidence.h"

#include <QCoreApplication>

CRunBench::CRunBench(const RunOptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_bench(EvidenceClock::System().monotonicMs)
{
    m_linkWait.setSingleShot(true);
    connect(&m_linkWait, &QTimer::timeout, this, &CRunBench::ConcludeAll);
    // This arrives during the tests as well; EndLinksIfDelivered() ignores it unless the last wait
    // is running.
    connect(&m_bench, &CBench::changed, this, &CRunBench::EndLinksIfDelivered);
}

CRunBench::~CRunBench() = default;

bool CRunBench::Start(QString *error)
{
    for (qsizetype i = 0; i < m_options.ports.size(); ++i) {
        RunOptions terminal = TerminalOptions(m_options, int(i));
        m_consoles.push_back(std::make_unique<CRunConsole>(terminal));
        CRunConsole *console = m_consoles.back().get();
        // A held console stops at Ready after its card check and at Held after its test, until the
        // bench calls BeginTest() or Conclude().
        console->SetHeldByBench(true);
        // Queued: a console ends inside its own calls, and the bench may
        // end others in turn.
        connect(console, &CRunConsole::cardChecked, this, &CRunBench::OnCardChecked, Qt::QueuedConnection);
        connect(console, &CRunConsole::testEnded, this, &CRunBench::OnTestEnded, Qt::QueuedConnection);
        connect(
            console, &CRunConsole::finished, this, [this, console] { OnConsoleFinished(console); },
            Qt::QueuedConnection);
        // The bench numbers terminals from 1, while the options' links count ports from 0;
        // StartLinks() adds the same 1.
        m_bench.Add(int(i) + 1, &console->Terminal());
    }
    for (const auto &console : m_consoles) {
        if (!console->Start(error))
            return false;
    }
    for (const RunLink &asked : std::as_const(m_options.links))
        m_links.push_back({asked, nullptr, QString()});
    return true;
}

// A signal before the links' wait was over cuts it short: what was missing
// may have been on its way. Told now, before the ends close and the links
// count the rest as lost.
void CRunBench::Interrupt(int signo)
{
    // The first signal keeps its name. One that comes after the links were ended is not noted
    // against them.
    if (m_strInterruptedBy.isEmpty() && (!m_bConcluding || m_linkWait.isActive()))
        m_strInterruptedBy = SignalName(signo);
    for (const auto &console : m_consoles)
        console->Interrupt(signo);
}

bool CRunBench::AllAre(CRunConsole::Phase phase) const
{
    for (const auto &console : m_consoles) {
        const CRunConsole::Phase now = console->CurrentPhase();
        // Done passes for any phase, so a terminal that ended early does not hold up the rest:
        // Ready and Done together count as all Ready, Ready and CardCheck do not.
        if (now != phase && now != CRunConsole::Phase::Done)
            return false;
    }
    return true;
}

void CRunBench::OnCardChecked()
{
    if (m_bTestsBegun || !m_strSetupError.isEmpty() || !AllAre(CRunConsole::Phase::Ready))
        return;
    const QString shared = SharedAddress();
    if (!shared.isEmpty()) {
        // Set before the cancelling, because OnConsoleFinished() keeps the first error and a
        // non-empty one stops the tests from beginning.
        m_strSetupError = shared;
        CancelAll(shared);
        return;
    }
    m_bTestsBegun = true;
    StartLinks();
    BeginTests();
}

// Files named after the address would be one file for two terminals.
QString CRunBench::SharedAddress() const
{
    if (!m_options.serialNoFromAddress)
        return QString();
    for (std::size_t i = 0; i < m_consoles.size(); ++i) {
        // Each pair is compared once: three consoles give 1-0, 2-0 and 2-1. An address of 0 is
        // never reported as shared.
        for (std::size_t j = 0; j < i; ++j) {
            const std::uint32_t address = m_consoles[i]->Session().LocalAddress();
            if (address != 0 && address == m_consoles[j]->Session().LocalAddress())
                return QCoreApplication::translate(
                           "corvane-run", "%1 and %2 answered with one address, %3: give --serial-no once per --port")
                    .arg(m_consoles[j]->Options().port, m_consoles[i]->Options().port)
                    .arg(address);
        }
    }
    return QString();
}

// Links first: a sender's first message goes to its recipient.
void CRunBench::StartLinks()
{
    for (LinkState &state : m_links) {
        const CRunConsole &from = *m_consoles[std::size_t(state.asked.from)];
        const CRunConsole &to = *m_consoles[std::size_t(state.asked.to)];
        for (const CRunConsole *end : {&from, &to}) {
            // The sender is looked at first, and its reason stands if both ends are gone.
            if (end->CurrentPhase() != CRunConsole::Phase::Ready && state.notStarted.isEmpty())
                state.notStarted = QCoreApplication::translate("corvane-run", "%1 ended before the test began")
                                       .arg(end->Options().port);
        }
        if (!state.notStarted.isEmpty())
            continue;
        // AddLink() gives an empty text on success, and the new link is then the last in the
        // bench's list. The bench owns it; the state only points to it.
        state.notStarted = m_bench.AddLink(state.asked.from + 1, state.asked.to + 1);
        if (state.notStarted.isEmpty())
            state.link = m_bench.Links().back().get();
    }
}

void CRunBench::BeginTests()
{
    for (const auto &console : m_consoles)
        console->BeginTest();
}

void CRunBench::OnTestEnded()
{
    if (!m_bConcluding && m_bTestsBegun && AllAre(CRunConsole::Phase::Held))
        WaitForLinks();
}

void CRunBench::OnConsoleFinished(CRunConsole *console)
{
    // Before the tests, one terminal's setup error ends the run for all. The others then finish
    // too, and the first error stays.
    if (!console->SetupError().isEmpty() && m_strSetupError.isEmpty() && !m_bTestsBegun) {
        m_strSetupError = console->SetupError();
        CancelAll(QCoreApplication::translate("corvane-run",
                                              "the run ended before its test: another terminal was not ready"));
    }
    if (AllAre(CRunConsole::Phase::Done)) {
        if (!m_bFinished) {
            m_bFinished = true;
            // After an interrupt the consoles finish without passing through ConcludeAll(), so the
            // links are ended here as well, before finished() lets the summary be read.
            m_bench.FinishLinks();
            emit finished();
        }
        return;
    }
    // This terminal may have been the one the others were waiting for. With two Held and the third
    // losing its port, no further testEnded() would come to start the links' wait.
    if (!m_bTestsBegun)
        OnCardChecked();
    else
        OnTestEnded();
}

// Every test is over, and each terminal's port still open: the messages on
// their way get the grace to arrive.
void CRunBench::WaitForLinks()
{
    m_bConcluding = true;
    bool anyLink = false;
    for (const LinkState &state : m_links)
        anyLink = anyLink || state.link;
    // Without a link that stands there is nothing to wait for, and the consoles end at once.
    if (!anyLink) {
        ConcludeAll();
        return;
    }
    emit notice(QCoreApplication::translate("corvane-run",
                                            "every test is over; waiting up to %1 s for the links' last messages")
                    .arg(m_options.graceS));
    m_linkWait.start(int(m_options.graceS * 1000));
    // Everything may have arrived already, and then no further change would call this. The timer
    // must be started first, as the check does nothing while it is inactive.
    EndLinksIfDelivered();
}

void CRunBench::EndLinksIfDelivered()
{
    if (!m_linkWait.isActive())
        return;
    for (const LinkState &state : m_links) {
        // One message in flight on one link keeps the whole wait going; the timer is what limits
        // it.
        if (state.link && state.link->Figures().inFlight > 0)
            return;
    }
    ConcludeAll();
}

void CRunBench::ConcludeAll()
{
    // Stopped first, so that a change reported while the links are being finished cannot lead back
    // here. The links end before the consoles close their ports.
    m_linkWait.stop();
    m_bench.FinishLinks();
    for (const auto &console : m_consoles)
        console->Conclude();
}

void CRunBench::CancelAll(const QString &reason)
{
    for (const auto &console : m_consoles) {
        if (console->CurrentPhase() != CRunConsole::Phase::Done)
            console->Cancel(reason);
    }
}

LinkSummary CRunBench::SummaryOf(const LinkState &state) const
{
    LinkSummary summary;
    summary.from = m_options.ports[state.asked.from].port;
    summary.to = m_options.ports[state.asked.to].port;
    summary.fromIndex = state.asked.from;
    summary.notStarted = state.notStarted;
    // A link that never stood keeps empty addresses and default figures, and notStarted says why.
    // Only a link that stood can be cut short by a signal.
    if (state.link) {
        summary.fromAddress = QString::number(state.link->FromAddress());
        summary.toAddress = QString::number(state.link->ToAddress());
        summary.figures = state.link->Figures();
        summary.cutShort = m_strInterruptedBy;
    }
    JudgeLink(CriteriaOf(m_options), &summary);
    return summary;
}

BenchSummary CRunBench::Summary() const
{
    BenchSummary summary;
    for (const auto &console : m_consoles)
        summary.terminals.append(console->Summary());
    for (const LinkState &state : m_links)
        summary.links.append(SummaryOf(state));
    // Comes last, since the bench's verdict is drawn from a summary that already holds the
    // terminals and the judged links.
    JudgeBench(&summary);
    return summary;
}
