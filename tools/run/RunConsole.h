#pragma once
// One unattended run: a terminal as the window holds one, driven by the
// command line instead of an operator. It opens the port, makes the card
// check, starts the test method and ends it after the requests or the time
// asked for, then waits a moment for the last answers. In a run of several
// terminals the bench holds it twice: after the card check, until every
// terminal has answered its own, and after the last answers, while messages
// to it may still be on their way.

#include "PhaseTimer.h"
#include "RunOptions.h"
#include "RunSummary.h"
#include "Terminal.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// "SIGINT", "SIGTERM", "SIGHUP", or "signal n".
QString SignalName(int signo);

class CRunConsole : public QObject {
    Q_OBJECT

public:
    enum class Phase { Idle, CardCheck, Ready, Testing, Grace, Held, Done };
    static constexpr int kCardCheckTries = 3;

    explicit CRunConsole(const RunOptions &options, QObject *parent = nullptr);
    ~CRunConsole() override;

    // Opens the port and sends the card check. False, with *error set,
    // when the port cannot be opened.
    bool Start(QString *error);
    // SIGINT, SIGTERM or SIGHUP: ends the run where it stands, as failed,
    // at any stage.
    void Interrupt(int signo);

    // Held: the card check's answer leaves the console Ready (cardChecked())
    // until BeginTest(), and the end of the grace leaves it Held
    // (testEnded()), its port open, until Conclude().
    void SetHeldByBench(bool held) { m_bHeld = held; }
    void BeginTest();
    void Conclude();
    // The run ends before its test, for `reason` (another terminal's set-up
    // failed): SetupError() says it.
    void Cancel(const QString &reason);

    const CTerminal &Terminal() const { return m_terminal; }
    CTerminal &Terminal() { return m_terminal; }
    const CTerminalSession &Session() const { return m_terminal.Session(); }
    const CTestEvidence &Evidence() const { return m_terminal.Evidence(); }
    const RunOptions &Options() const { return m_options; }
    Phase CurrentPhase() const { return m_ePhase; }
    std::int64_t RequestsSent() const { return m_nRequestsSent; }
    // Seconds since the first request; 0 before it.
    double ElapsedS() const;
    // The summary of the run as it stands; final once finished() came.
    RunSummary Summary() const;
    // Why the run ended before its test could start (no answer to the card
    // check); empty otherwise.
    const QString &SetupError() const { return m_strSetupError; }

signals:
    // The terminal answered the card check; held, it waits for BeginTest().
    void cardChecked();
    // The terminal answered the card check; the test has started.
    void testStarted();
    // A request frame went out; `kind` is "DWSQ" or "TXSQ".
    void requestSent(const QByteArray &kind, std::int64_t number);
    // An intact answer arrived, after the session decoded it.
    void answerReceived(const QByteArray &frame);
    // Something the console would show on its notice line, as one line.
    void notice(const QString &text);
    // Something the run was asked to do that may not work as meant.
    void warning(const QString &text);
    // Held: the test and its grace are over; the port stays open.
    void testEnded();
    // The run is over: SetupError() or Summary() tells how it went.
    void finished();

private:
    void OnFrameWritten(const QByteArray &frame);
    void OnFrameReceived(const QByteArray &frame);
    void OnPhaseTimeout();
    void SendCardCheck();
    void OnCardCheckTimeout();
    void StartTest();
    void WarnOfShortPeriod();
    void EndTest(RunEnd end);
    void EndGraceIfAnswered();
    void EndGrace();
    void NameFilesByAddress();
    void Finish(const QString &setupError = QString());
    void EndByPortLoss(const QString &detail);
    void TakeUnwrittenFiles();
    void ReportNotice();
    void OnCommError(const QString &text);
    void OnPortLost(bool awaited);
    void OnPortReturned(qint64 awayMs);

    RunOptions m_options;
    CTerminal m_terminal;
    CTerminalSession &m_session;
    QTimer m_portWaitTimer;
    Phase m_ePhase = Phase::Idle;
    RunEnd m_eEnd = RunEnd::Count;
    QString m_strEndDetail;
    std::int64_t m_nRequestsSent = 0;
    int m_nCardTries = 0;
    bool m_bHeld = false;
    bool m_bPortAwayAtEnd = false;
    QString m_strLossReason;
    QElapsedTimer m_testClock;
    QDateTime m_started;
    double m_fElapsedAtEnd = -1;
    CPhaseTimer m_phaseTimer;   // card-check tries, test duration, then grace
    QByteArray m_shownNotice;
    QList<RunUnwritten> m_unwritten;
    QStringList m_warnings;
    QString m_strSetupError;
};
