#pragma once
// One unattended run: the port, the terminal session and its timers, as the
// window owns them, driven by the command line instead of an operator. It
// opens the port, makes the card check, starts the test method and ends it
// after the requests or the time asked for, then waits a moment for the
// last answers.

#include "PortReturnWatch.h"
#include "RunOptions.h"
#include "RunSummary.h"
#include "SerialPort.h"
#include "TerminalSession.h"
#include "TestEvidence.h"
#include "TestTimers.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class CRunConsole : public QObject {
    Q_OBJECT

public:
    enum class Phase { Idle, CardCheck, Testing, Grace, Done };

    explicit CRunConsole(const RunOptions &options, QObject *parent = nullptr);
    ~CRunConsole() override;

    // Opens the port and sends the card check. False, with *error set,
    // when the port cannot be opened.
    bool Start(QString *error);
    // Ctrl+C or SIGTERM: ends the run where it stands.
    void Interrupt();

    const CTerminalSession &Session() const { return m_session; }
    const CTestEvidence &Evidence() const { return m_evidence; }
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
    // The terminal answered the card check; the test has started.
    void testStarted();
    // A request frame went out; `kind` is "DWSQ" or "TXSQ".
    void requestSent(const QByteArray &kind, std::int64_t number);
    // An intact answer arrived, after the session decoded it.
    void answerReceived(const QByteArray &frame);
    // Something the console would show on its notice line (UTF-8).
    void notice(const QString &text);
    // The run is over: SetupError() or Summary() tells how it went.
    void finished();

protected:
    bool event(QEvent *e) override;

private:
    void OnFrameWritten(const QByteArray &frame);
    void OnFrameReceived(const QByteArray &frame);
    void OnCardCheckTimeout();
    void StartTest();
    void EndTest(RunEnd end);
    void EndGraceIfAnswered();
    void Finish(const QString &setupError = QString());
    void ClosePort();
    void ReportNotice();
    void OnPortLost();
    void OnPortReturned(const QString &device);

    RunOptions m_options;
    CQtTestTimers m_timers;
    CSerialPort m_Port;
    CTerminalSession m_session;
    CTestEvidence m_evidence;
    CPortReturnWatch m_portReturn;   // a lost port's device, until it is back
    QTimer m_portWaitTimer;
    Phase m_ePhase = Phase::Idle;
    RunEnd m_eEnd = RunEnd::Count;
    std::int64_t m_nRequestsSent = 0;
    QElapsedTimer m_testClock;
    double m_fElapsedAtEnd = -1;
    QTimer m_phaseTimer;       // card-check timeout, test duration, then grace
    QByteArray m_shownNotice;
    QString m_strSetupError;
};
