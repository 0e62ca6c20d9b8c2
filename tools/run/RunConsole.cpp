#include "RunConsole.h"

#include "Gbk.h"
#include "Instruction.h"
#include "Reports.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <csignal>
#include <optional>
#include <utility>

namespace {

QByteArray Letters(const QByteArray &frame)
{
    return InstructionLetters(InstructionOf(frame));
}

// The port's worker words its errors for the window's box, over three
// lines; a run's progress gives them one.
struct CommError {
    QString call;
    QString reason;
};

CommError CommErrorOf(const QString &text)
{
    static const QRegularExpression boxText(
        QStringLiteral(R"(^WARNING:\s+(\S+) Failed with the following error: \n(.*)\nPort: )"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = boxText.match(text);
    if (!match.hasMatch())
        return {QString(), text.simplified()};
    return {match.captured(1), match.captured(2).simplified()};
}

} // namespace

QString SignalName(int signo)
{
    switch (signo) {
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QStringLiteral("signal %1").arg(signo);
    }
}

CRunConsole::CRunConsole(const RunOptions &options, QObject *parent)
    : QObject(parent),
      m_options(options),
      m_session(m_terminal.Session())
{
    // A journal named after the address begins once the address is known.
    m_terminal.Evidence().SetJournalOn(options.journal && !options.serialNoFromAddress);
    m_terminal.Evidence().SetReference(options.reference, QStringLiteral("corvane-run --reference"));
    // A loss before the test, or with no wait asked for, ends the run.
    m_terminal.SetAwaitLostPort(options.portWaitS != 0);
    COperatorInputs &inputs = m_session.Inputs();
    inputs.serialNo = options.serialNo;
    inputs.msgType = options.messageType;
    inputs.msgText = options.message;
    inputs.msgDest = options.recipient;
    if (options.periodS != 0)
        inputs.testFreq = QByteArray::number(options.periodS);

    connect(&m_session, &CTerminalSession::frameWritten, this, &CRunConsole::OnFrameWritten);
    connect(&m_session, &CTerminalSession::frameReceived, this, &CRunConsole::OnFrameReceived);
    connect(&m_session, &CTerminalSession::changed, this, &CRunConsole::ReportNotice);
    connect(&m_session, &CTerminalSession::messageRefused, this, [this](const QString &reason) {
        emit notice(reason);
        m_eEnd = RunEnd::MessageRefused;
        m_strEndDetail = reason;
        QMetaObject::invokeMethod(this, [this] { Finish(); }, Qt::QueuedConnection);
    });
    connect(&m_terminal, &CTerminal::portLost, this, [this](bool awaited) {
        if (m_ePhase != Phase::Done)
            OnPortLost(awaited);
    });
    connect(&m_terminal, &CTerminal::portReturned, this, &CRunConsole::OnPortReturned);
    connect(&m_terminal, &CTerminal::commError, this, [this](const QString &text) {
        if (m_ePhase != Phase::Done)
            OnCommError(text);
    });
    m_portWaitTimer.setSingleShot(true);
    connect(&m_portWaitTimer, &QTimer::timeout, this, [this] {
        EndByPortLoss(QCoreApplication::translate("corvane-run", "the port did not come back within %1 s")
                          .arg(m_options.portWaitS));
    });
    connect(&m_phaseTimer, &CPhaseTimer::timeout, this, &CRunConsole::OnPhaseTimeout);
}

// The terminal tells nothing more once this console is going.
CRunConsole::~CRunConsole()
{
    m_terminal.disconnect(this);
    m_session.disconnect(this);
    m_terminal.Close();
}

bool CRunConsole::Start(QString *error)
{
    TerminalPort port;
    port.number = m_options.portNumber;
    port.device = m_options.port;
    port.baud = m_options.baud;
    if (!m_terminal.Open(port, error))
        return false;
    m_ePhase = Phase::CardCheck;
    SendCardCheck();
    return true;
}

// A signal fails the run wherever it comes: while the last answers, or a
// linked terminal's messages, are awaited the run has not ended as asked
// either.
void CRunConsole::Interrupt(int signo)
{
    if (m_ePhase == Phase::Done)
        return;
    m_eEnd = RunEnd::Signal;
    m_strEndDetail = SignalName(signo);
    if (m_ePhase == Phase::Grace)
        m_strEndDetail = QCoreApplication::translate("corvane-run", "%1 while the last answers were awaited")
                             .arg(m_strEndDetail);
    else if (m_ePhase == Phase::Held)
        m_strEndDetail = QCoreApplication::translate("corvane-run", "%1 while the links' last messages were awaited")
                             .arg(m_strEndDetail);
    Finish();
}

void CRunConsole::BeginTest()
{
    if (m_ePhase != Phase::Ready)
        return;
    m_ePhase = Phase::Testing;
    StartTest();
}

void CRunConsole::Conclude()
{
    if (m_ePhase == Phase::Held)
        Finish();
}

void CRunConsole::Cancel(const QString &reason)
{
    Finish(reason);
}

double CRunConsole::ElapsedS() const
{
    if (m_fElapsedAtEnd >= 0)
        return m_fElapsedAtEnd;
    return m_testClock.isValid() ? double(m_testClock.elapsed()) / 1000 : 0;
}

RunSummary CRunConsole::Summary() const
{
    RunSummary summary;
    summary.program = QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
    summary.port = m_options.port;
    summary.serialNo = Gbk::ToUnicode(m_session.Inputs().serialNo.gbk);
    summary.test = TestName(m_options.test);
    summary.localAddress = Gbk::ToUnicode(m_session.LocalAddr().Text());
    summary.serviceFreqS = m_session.ServiceFreq();
    summary.periodS = m_session.Scheduler().TestPeriodMs() / 1000;
    summary.elapsedS = ElapsedS();
    summary.end = m_eEnd;
    summary.endDetail = m_strEndDetail;
    summary.portAwayAtEnd = m_bPortAwayAtEnd;
    summary.portLosses = m_terminal.Evidence().PortLosses();
    summary.requestsAsked = m_options.count;
    summary.durationAskedS = m_options.durationS;
    summary.requestsSent = m_nRequestsSent;
    summary.started = m_started;
    summary.sendsPositioning = m_options.test != RunTest::Messages;
    summary.sendsMessages = m_options.test != RunTest::Positioning;
    // Messages to another address do not come back to be timed.
    const bool returns = !m_options.sendsOnLink
        && (m_options.recipient.isEmpty() || m_options.recipient == m_session.LocalAddr().Text());
    TakeLedger(m_terminal.Evidence().Ledger(), returns, &summary);
    TakeCounters(m_session.Counters(), &summary);
    TakeAccuracy(m_terminal.Evidence().Accuracy(), &summary);
    summary.suppressions = m_terminal.Evidence().Suppressions();
    summary.unwritten = m_unwritten;
    summary.warnings = m_warnings;
    Judge(CriteriaOf(m_options), &summary);
    return summary;
}

// The count is reached inside the scheduler's own call; the test ends once
// that call is over, long before the next tick.
void CRunConsole::OnFrameWritten(const QByteArray &frame)
{
    const QByteArray kind = Letters(frame);
    if (m_ePhase != Phase::Testing || (kind != "DWSQ" && kind != "TXSQ"))
        return;
    ++m_nRequestsSent;
    emit requestSent(kind, m_nRequestsSent);
    if (m_options.count != 0 && m_nRequestsSent >= m_options.count)
        QMetaObject::invokeMethod(this, [this] { EndTest(RunEnd::Count); }, Qt::QueuedConnection);
}

// The test starts after the received bytes have been handled, not from
// within the decoder that learnt the address.
void CRunConsole::OnFrameReceived(const QByteArray &frame)
{
    if (m_ePhase == Phase::Done)
        return;
    emit answerReceived(frame);
    const QByteArray kind = Letters(frame);
    if (m_ePhase == Phase::CardCheck && kind == "ICXX") {
        m_phaseTimer.Stop();
        if (m_bHeld) {
            m_ePhase = Phase::Ready;
            QMetaObject::invokeMethod(this, &CRunConsole::cardChecked, Qt::QueuedConnection);
            return;
        }
        m_ePhase = Phase::Testing;
        QMetaObject::invokeMethod(this, &CRunConsole::StartTest, Qt::QueuedConnection);
        return;
    }
    // Once every watcher has had the frame: the run must not end between
    // the decoder and the journal.
    if (m_ePhase == Phase::Grace)
        QMetaObject::invokeMethod(this, &CRunConsole::EndGraceIfAnswered, Qt::QueuedConnection);
}

void CRunConsole::OnPhaseTimeout()
{
    switch (m_ePhase) {
    case Phase::CardCheck: OnCardCheckTimeout(); break;
    case Phase::Testing: EndTest(RunEnd::Duration); break;
    case Phase::Grace: EndGrace(); break;
    case Phase::Idle:
    case Phase::Ready:
    case Phase::Held:
    case Phase::Done: break;
    }
}

// One answer lost on the line is no reason to give up on a terminal: the
// card check is asked again within the same time.
void CRunConsole::SendCardCheck()
{
    ++m_nCardTries;
    m_session.SendCardCheck();
    m_phaseTimer.Start(qint64(m_options.cardTimeoutS) * 1000 / kCardCheckTries);
}

void CRunConsole::OnCardCheckTimeout()
{
    if (m_nCardTries < kCardCheckTries) {
        emit notice(QCoreApplication::translate("corvane-run", "no answer to the card check yet; asking again "
                                                               "(try %1 of %2)")
                        .arg(m_nCardTries + 1)
                        .arg(kCardCheckTries));
        SendCardCheck();
        return;
    }
    Finish(QCoreApplication::translate("corvane-run", "no answer to the card check (ICJC) on %1 within %2 s "
                                                      "(%3 tries): is a terminal connected, powered and set to "
                                                      "%4 baud?")
               .arg(m_options.port)
               .arg(m_options.cardTimeoutS)
               .arg(kCardCheckTries)
               .arg(m_options.baud));
}

void CRunConsole::StartTest()
{
    if (m_ePhase != Phase::Testing)
        return;
    if (m_options.serialNoFromAddress)
        NameFilesByAddress();
    m_testClock.start();
    m_started = QDateTime::currentDateTime();
    emit testStarted();
    WarnOfShortPeriod();
    m_session.OnTestMethodChange(TestMethodOf(m_options.test));
    if (m_options.durationS > 0)
        m_phaseTimer.Start(qint64(m_options.durationS * 1000));
}

// The terminal refuses a request that comes before its service frequency
// allows, and the line's timing is never exact.
void CRunConsole::WarnOfShortPeriod()
{
    const int serviceFreqS = m_session.ServiceFreq();
    if (m_options.periodS == 0 || std::int64_t(m_options.periodS) >= std::int64_t(serviceFreqS) + 1)
        return;
    const QString text = QCoreApplication::translate("corvane-run", "--period %1 s is below the terminal's service "
                                                                    "frequency (%2 s) plus one second: requests may "
                                                                    "be refused as too early")
                             .arg(m_options.periodS)
                             .arg(serviceFreqS);
    m_warnings << text;
    emit warning(text);
}

void CRunConsole::EndTest(RunEnd end)
{
    if (m_ePhase != Phase::Testing)
        return;
    m_session.StopTest();
    if (m_terminal.State() == CTerminal::PortState::Awaiting) {
        m_bPortAwayAtEnd = true;
        m_terminal.Close();   // the test is over: a device still away has nothing to answer
    }
    m_portWaitTimer.stop();
    m_eEnd = end;
    m_ePhase = Phase::Grace;
    m_phaseTimer.Start(qint64(m_options.graceS) * 1000);
    EndGraceIfAnswered();
}

// Every request has what it waited for: nothing more is coming. A link's
// sender awaits no message back; the bench waits for their delivery.
void CRunConsole::EndGraceIfAnswered()
{
    if (m_ePhase != Phase::Grace)
        return;
    const CRequestLedger &ledger = m_terminal.Evidence().Ledger();
    for (ResponseKind kind : {ResponseKind::PosFeedback, ResponseKind::PosFix, ResponseKind::MsgFeedback,
                              ResponseKind::MsgReturn}) {
        if (ledger.Waiting(kind) > 0)
            return;
    }
    EndGrace();
}

// Messages from a linked terminal may still be coming: a held console
// keeps its port open for them.
void CRunConsole::EndGrace()
{
    if (!m_bHeld) {
        Finish();
        return;
    }
    m_phaseTimer.Stop();
    m_ePhase = Phase::Held;
    m_fElapsedAtEnd = ElapsedS();   // the test's time, not the bench's wait
    emit testEnded();
}

// No serial number was given: the address the card check returned names
// the result logs and the journal, whose first line says so.
void CRunConsole::NameFilesByAddress()
{
    const QByteArray address = QByteArray::number(m_session.LocalAddress());
    m_session.Inputs().serialNo = COperatorText(address);
    m_terminal.Evidence().SetJournalOn(m_options.journal);
    m_terminal.Evidence().RecordEvent("files named", QString::fromLatin1(address));
}

// The journal's last batch is written here, while the run can still say
// that it was not.
void CRunConsole::Finish(const QString &error)
{
    if (m_ePhase == Phase::Done)
        return;
    m_ePhase = Phase::Done;
    m_phaseTimer.Stop();
    m_portWaitTimer.stop();
    m_session.StopTest();
    if (m_fElapsedAtEnd < 0)
        m_fElapsedAtEnd = m_testClock.isValid() ? double(m_testClock.elapsed()) / 1000 : 0;
    if (m_terminal.State() == CTerminal::PortState::Awaiting)
        m_bPortAwayAtEnd = true;
    m_terminal.Close();
    m_terminal.Finish();
    TakeUnwrittenFiles();
    m_strSetupError = error;
    emit finished();
}

void CRunConsole::EndByPortLoss(const QString &detail)
{
    m_terminal.Close();
    emit notice(detail);
    m_eEnd = RunEnd::PortLost;
    m_strEndDetail = detail;
    Finish();
}

// The terminal names each file once, however often its writes failed,
// and every one of them, where the notice line shows one at a time.
void CRunConsole::TakeUnwrittenFiles()
{
    m_unwritten = m_terminal.UnwrittenFiles();
}

void CRunConsole::ReportNotice()
{
    const QByteArray &text = m_session.Notice().Text();
    if (text == m_shownNotice)
        return;
    m_shownNotice = text;
    if (text.isEmpty())
        return;
    const QString shown = QString::fromUtf8(text);
    TakeUnwrittenFiles();
    emit notice(shown);
}

// A read that fails is the first sign of a lost port, which is told on its
// own line with the reason.
void CRunConsole::OnCommError(const QString &text)
{
    const CommError error = CommErrorOf(text);
    if (error.call == QLatin1String("ReadFile()")) {
        m_strLossReason = error.reason;
        return;
    }
    emit notice(
        error.call.isEmpty()
            ? QCoreApplication::translate("corvane-run", "port error: %1").arg(error.reason)
            : QCoreApplication::translate("corvane-run", "port error: %1 failed: %2").arg(error.call, error.reason));
}

// A test under way waits for the device as the window does: paused, with
// nothing asked while it is away; before the test, or without a wait, the
// loss ends the run.
void CRunConsole::OnPortLost(bool awaited)
{
    const QString reason = std::exchange(m_strLossReason, QString());
    const QString lost = reason.isEmpty()
        ? QCoreApplication::translate("corvane-run", "the port went away")
        : QCoreApplication::translate("corvane-run", "the port went away (%1)").arg(reason);
    if (!awaited || m_ePhase != Phase::Testing) {
        EndByPortLoss(lost);
        return;
    }
    m_portWaitTimer.start(int(m_options.portWaitS * 1000));
    emit notice(QCoreApplication::translate("corvane-run", "%1; waiting up to %2 s for it to come back")
                    .arg(lost)
                    .arg(m_options.portWaitS));
}

void CRunConsole::OnPortReturned(qint64 awayMs)
{
    m_portWaitTimer.stop();
    emit notice(QCoreApplication::translate("corvane-run", "the port is back after %1 s").arg((awayMs + 500) / 1000));
}
