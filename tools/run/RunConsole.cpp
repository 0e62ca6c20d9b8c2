#include "RunConsole.h"

#include "Frame.h"
#include "Gbk.h"
#include "PortNames.h"

namespace {

constexpr std::uint32_t kPortEvents = EV_RXCHAR | EV_RXFLAG;

QByteArray Letters(const QByteArray &frame)
{
    return InstructionLetters(InstructionOf(frame));
}

} // namespace

CRunConsole::CRunConsole(const RunOptions &options, QObject *parent)
    : QObject(parent),
      m_options(options),
      m_timers([this](int id) { m_session.OnTimer(id); }),
      m_session(m_timers, [this](const unsigned char *bytes, int length) {
          return m_Port.WriteBytes(bytes, length) ? m_Port.LastWriteId() : std::uint64_t(0);
      }),
      m_evidence(m_session)
{
    m_evidence.SetJournalOn(options.journal);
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
    connect(&m_portReturn, &CPortReturnWatch::returned, this, &CRunConsole::OnPortReturned);
    m_portWaitTimer.setSingleShot(true);
    connect(&m_portWaitTimer, &QTimer::timeout, this, [this] {
        m_portReturn.Cancel();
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

// Records still held reach their files before the session goes.
CRunConsole::~CRunConsole()
{
    ClosePort();
}

bool CRunConsole::Start(QString *error)
{
    const unsigned portnr = m_options.portNumber;
    if (portnr != 0) {
        const QString linkNotice = PortLinkNotice(portnr);
        if (!linkNotice.isEmpty())
            emit notice(linkNotice);
    }
    const bool opened = portnr != 0
        ? m_Port.InitialisePort(this, portnr, m_options.baud, 'N', 8, 1, kPortEvents, Frame::kTxBufferSize)
        : m_Port.InitialiseDevice(this, m_options.port, m_options.baud, kPortEvents, Frame::kTxBufferSize);
    if (!opened || !m_Port.StartMonitor()) {
        if (opened)
            m_Port.Close();
        const SerialOpenFailure &failure = m_Port.LastOpenFailure();
        *error = portnr != 0 ? PortUnavailableText(portnr, failure)
                             : QStringLiteral("%1 Unavailable\n%2").arg(m_options.port, failure.reason);
        return false;
    }
    m_session.SetPortOpen(true);
    m_evidence.OnPortOpened();
    // Once the device is gone it can no longer say what it was.
    m_portReturn.Remember(IdentifyOpenPort(portnr, m_Port.GetLineSettings().deviceName));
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
    TakeTimes(m_evidence.ResponseTimes(), m_options, &summary);
    Judge(m_options, &summary);
    return summary;
}

bool CRunConsole::event(QEvent *e)
{
    switch (int(e->type())) {
    case WM_COMM_RXBYTE:
        m_session.BeginRead();
        for (char c : static_cast<const CCommRxEvent &>(*e).Bytes())
            m_session.PushByte(std::uint8_t(c));
        m_session.EndRead();
        return true;
    case WM_COMM_ERROR:
        if (m_Port.IsCurrentEvent(static_cast<const CCommEvent &>(*e)))
            emit notice(static_cast<const CCommErrorEvent &>(*e).Text().trimmed());
        return true;
    case WM_COMM_PORTLOST:
        if (m_Port.IsCurrentEvent(static_cast<const CCommEvent &>(*e)) && m_ePhase != Phase::Done)
            OnPortLost();
        return true;
    default:
        return QObject::event(e);
    }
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
        EndGraceIfAnswered();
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
    m_portReturn.Cancel();   // the test is over: a device still away has nothing to answer
    m_portWaitTimer.stop();
    m_eEnd = end;
    m_ePhase = Phase::Grace;
    m_phaseTimer.start(int(m_options.graceS * 1000));
    EndGraceIfAnswered();
}

// Every request has its report: nothing more is coming.
void CRunConsole::EndGraceIfAnswered()
{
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
    m_portReturn.Cancel();
    m_session.StopTest();
    m_fElapsedAtEnd = m_testClock.isValid() ? double(m_testClock.elapsed()) / 1000 : 0;
    ClosePort();
    m_strSetupError = error;
    emit finished();
}

// A test under way waits for the device as the window does: paused, with
// nothing asked while it is away; before the test, or without a wait, the
// loss ends the run.
void CRunConsole::OnPortLost()
{
    m_evidence.OnPortLost();
    ClosePort();
    if (m_options.portWaitS == 0 || m_ePhase != Phase::Testing) {
        emit notice(QStringLiteral("the port went away"));
        m_eEnd = RunEnd::PortLost;
        Finish();
        return;
    }
    m_session.PauseTest();
    m_portReturn.Await();
    m_portWaitTimer.start(int(m_options.portWaitS * 1000));
    emit notice(QStringLiteral("the port went away; waiting up to %1 s for it to come back").arg(m_options.portWaitS));
}

// An open that fails (the device is still settling) leaves the watch on.
void CRunConsole::OnPortReturned(const QString &device)
{
    if (!m_Port.ReopenPort(device))
        return;
    const qint64 awayMs = m_portReturn.AwayMs();
    m_portReturn.Cancel();
    m_portWaitTimer.stop();
    m_session.OnPortReturned();
    m_evidence.OnPortOpened();
    emit notice(QStringLiteral("the port is back after %1 s").arg((awayMs + 500) / 1000));
}

void CRunConsole::ClosePort()
{
    if (!m_session.IsPortOpen())
        return;
    const SerialCloseResult closed = m_Port.Close();
    m_session.OnPortClosed({closed.unsentWriteIds.cbegin(), closed.unsentWriteIds.cend()}, closed.unsentBytes);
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
