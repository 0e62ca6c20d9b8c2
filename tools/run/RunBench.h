#pragma once
// A run of several terminals on one event loop: one CRunConsole per port,
// all on one bench with the message links between them. Every terminal
// answers its card check before any test starts, so that a link's sender
// addresses its recipient from its first message; when every test is over,
// the run waits up to the grace for messages still on their way, then ends
// the links and every terminal together.

#include "BenchSummary.h"
#include "Bench.h"
#include "RunConsole.h"
#include "RunOptions.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class CRunBench : public QObject {
    Q_OBJECT

public:
    explicit CRunBench(const RunOptions &options, QObject *parent = nullptr);
    ~CRunBench() override;

    // Opens every port and sends the card checks. False, with *error set,
    // when a port cannot be opened; no terminal is tested then.
    bool Start(QString *error);
    // SIGINT, SIGTERM or SIGHUP: every terminal ends where it stands.
    void Interrupt(int signo);

    const RunOptions &Options() const { return m_options; }
    const std::vector<std::unique_ptr<CRunConsole>> &Consoles() const { return m_consoles; }
    const CBench &Bench() const { return m_bench; }
    // Why no test ran (a terminal without an answer to its card check, two
    // terminals with one address); empty otherwise.
    const QString &SetupError() const { return m_strSetupError; }
    // Final once finished() came.
    BenchSummary Summary() const;

signals:
    void finished();
    // Something a person watching the run should know, as one line.
    void notice(const QString &text);

private:
    // A link as asked for, and the bench's link once it stands.
    struct LinkState {
        RunLink asked;
        CMessageLink *link = nullptr;
        QString notStarted;
    };

    void OnCardChecked();
    void OnTestEnded();
    void OnConsoleFinished(CRunConsole *console);
    bool AllAre(CRunConsole::Phase phase) const;
    QString SharedAddress() const;
    void BeginTests();
    void StartLinks();
    void WaitForLinks();
    void EndLinksIfDelivered();
    void ConcludeAll();
    void CancelAll(const QString &reason);
    LinkSummary SummaryOf(const LinkState &state) const;

    RunOptions m_options;
    // Declared before the bench, which goes first: its links still reach
    // the terminals' sessions as they end.
    std::vector<std::unique_ptr<CRunConsole>> m_consoles;
    CBench m_bench;
    std::vector<LinkState> m_links;
    QTimer m_linkWait;
    bool m_bTestsBegun = false;
    bool m_bConcluding = false;
    bool m_bFinished = false;
    QString m_strInterruptedBy;
    QString m_strSetupError;
};
