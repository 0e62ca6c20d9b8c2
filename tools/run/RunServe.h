#pragma once
// --serve: the run's bench served read-only over HTTP while it runs (the
// page, /api/bench, /metrics), its verdict so far; once the run is over, its
// final verdict, the very object the summary prints, for --serve-linger
// seconds more, so that the last scrape sees the run's end.

#include "BenchServer.h"
#include "RunConsole.h"
#include "RunOptions.h"

#include <QObject>
#include <QString>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CSignalPipe;

// The verdict so far of a run's terminals: each as the bench judges it now
// (BenchVerdictNow), or, once its own run is over (a port lost for good,
// say), its run's own verdict.
BenchSummary RunVerdictNow(const CBench &bench, const std::vector<const CRunConsole *> &consoles,
                           const VerdictCriteria &criteria);

class CRunServe : public QObject {
    Q_OBJECT

public:
    explicit CRunServe(const RunOptions &options, QObject *parent = nullptr);
    ~CRunServe() override;

    // Reads the token file or makes a token (printed once on `stream`, with
    // the address), and listens. `live` gives the verdict so far. Empty when
    // serving, else why not.
    QString Start(const CBench &bench, std::function<BenchSummary()> live, std::FILE *stream);
    bool IsServing() const { return m_pServer && m_pServer->IsListening(); }
    // The run is over: its final verdict is served from now on.
    void SetFinal(const BenchSummary &summary) { m_final = summary; }
    // Serves for the linger, or until a signal comes.
    void Linger(CSignalPipe &signalPipe);

private:
    RunOptions m_options;
    std::unique_ptr<CBenchServer> m_pServer;
    std::optional<BenchSummary> m_final;
};
