#include "RunConsole.h"

#include "Gbk.h"
#include "Instruction.h"

namespace {

QByteArray Letters(const QByteArray &frame)
{
    return InstructionLetters(InstructionOf(frame));
}

} // namespace

CRunConsole::CRunConsole(const RunOptions &options, QObject *parent)
    : QObject(parent),
      m_options(options),
      m_session(m_terminal.Session())
{
    m_terminal.Evidence().SetJournalOn(options.journal);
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
        QMetaObject::invokeMethod(this, [this] { Finish(); }, Qt::QueuedConnection);
    });
    connect(&m_terminal, &CTerminal::portLost, this, [this](bool awaited) {
        if (m_ePhase != Phase::Done)
            OnPortLost(awaited);
    });
    connect(&m_terminal, &CTerminal::portReturned, this, &CRunConsole::OnPortReturned);
    connect(&m_terminal, &CTerminal::commError, this, [this](const QString &text) {
        if (m_ePhase != Phase::Done)
            emit notice(text.trimmed());
    });
    m_portWaitTimer.setSingleShot(true);
    connect(&m_portWaitTimer, &QTimer::timeout, this, [this] {
        m_terminal.Close();
        emit notice(QStringLiteral("the port did not come back within %1 s").arg(m_options.portWaitS));
        m_eEnd = RunEnd::PortLost;
        Finish();
    });
    m_phaseTimer.setSingleShot(true);
    m_phaseTimer.setTimerType(Qt::PreciseTimer);   // a coarse one may end a timed run 5 % early
    connect(&m_phaseTimer, &QTimer::timeout, this, [this] {
        switch (m_ePhase) {
        case Phase::CardCheck: OnCardCheckTimeout(); break;
        case Phase::Testing: EndTest(RunEnd::Duration); break;
        case Phase::Grace: Finish(); break;
        case Phase::Idle:
        case Phase::Done: break;
        }
    });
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
    m_session.SendCardCheck();
    m_phaseTimer.start(int(m_options.cardTimeoutS * 1000));
    return true;
}

void CRunConsole::Interrupt()
{
    if (m_ePhase == Phase::Done)
        return;
    m_eEnd = RunEnd::Signal;
    Finish();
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
    summary.port = m_options.port;
    summary.test = TestName(m_options.test);
    summary.localAddress = Gbk::ToUnicode(m_session.LocalAddr().Text());
    summary.serviceFreqS = m_session.ServiceFreq();
    summary.periodS = m_session.Scheduler().TestPeriodMs() / 1000;
    summary.elapsedS = ElapsedS();
    summary.end = m_eEnd;
    TakeCounts(m_session.Counters(), &summary);
    TakeTimes(m_terminal.Evidence().ResponseTimes(), m_options, &summary);
    Judge(m_options, &summary);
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
    if (m_ePhase == Phase::CardCheck && Letters(frame) == "ICXX") {
        m_phaseTimer.stop();
        m_ePhase = Phase::Testing;
        QMetaObject::invokeMethod(this, &CRunConsole::StartTest, Qt::QueuedConnection);
    } else if (m_ePhase == Phase::Grace) {
        // Once every watcher has had the frame: the run must not end
        // between the decoder and the journal.
        QMetaObject::invokeMethod(this, &CRunConsole::EndGraceIfAnswered, Qt::QueuedConnection);
    }
}

void CRunConsole::OnCardCheckTimeout()
{
    Finish(QStringLiteral("no answer to the card check (ICJC) on %1 within %2 s: is a terminal connected, "
                          "powered and set to %3 baud?")
               .arg(m_options.port)
               .arg(m_options.cardTimeoutS)
               .arg(m_options.baud));
}

void CRunConsole::StartTest()
{
    if (m_ePhase != Phase::Testing)
        return;
    m_testClock.start();
    emit testStarted();
    m_session.OnTestMethodChange(TestMethodOf(m_options.test));
    if (m_options.durationS > 0)
        m_phaseTimer.start(int(m_options.durationS * 1000));
}

void CRunConsole::EndTest(RunEnd end)
{
    if (m_ePhase != Phase::Testing)
        return;
    m_session.StopTest();
    if (m_terminal.State() == CTerminal::PortState::Awaiting)
        m_terminal.Close();   // the test is over: a device still away has nothing to answer
    m_portWaitTimer.stop();
    m_eEnd = end;
    m_ePhase = Phase::Grace;
    m_phaseTimer.start(int(m_options.graceS * 1000));
    EndGraceIfAnswered();
}

// Every request has its report: nothing more is coming.
void CRunConsole::EndGraceIfAnswered()
{
    if (m_ePhase != Phase::Grace)
        return;
    const CTestCounters &c = m_session.Counters();
    if (c.PosSuccesses() >= c.PosRequests() && c.MsgRx() + c.MsgCrcErrors() >= c.MsgTx())
        Finish();
}

void CRunConsole::Finish(const QString &error)
{
    if (m_ePhase == Phase::Done)
        return;
    m_ePhase = Phase::Done;
    m_phaseTimer.stop();
    m_portWaitTimer.stop();
    m_session.StopTest();
    m_fElapsedAtEnd = m_testClock.isValid() ? double(m_testClock.elapsed()) / 1000 : 0;
    m_terminal.Close();
    m_terminal.Finish();   // a journal that fails at its last write says so now
    m_strSetupError = error;
    emit finished();
}

// A test under way waits for the device as the window does: paused, with
// nothing asked while it is away; before the test, or without a wait, the
// loss ends the run.
void CRunConsole::OnPortLost(bool awaited)
{
    if (!awaited || m_ePhase != Phase::Testing) {
        m_terminal.Close();
        emit notice(QStringLiteral("the port went away"));
        m_eEnd = RunEnd::PortLost;
        Finish();
        return;
    }
    m_portWaitTimer.start(int(m_options.portWaitS * 1000));
    emit notice(QStringLiteral("the port went away; waiting up to %1 s for it to come back").arg(m_options.portWaitS));
}

void CRunConsole::OnPortReturned(qint64 awayMs)
{
    m_portWaitTimer.stop();
    emit notice(QStringLiteral("the port is back after %1 s").arg((awayMs + 500) / 1000));
}

void CRunConsole::ReportNotice()
{
    const QByteArray &text = m_session.Notice().Text();
    if (text == m_shownNotice)
        return;
    m_shownNotice = text;
    if (!text.isEmpty())
        emit notice(QString::fromUtf8(text));
}
