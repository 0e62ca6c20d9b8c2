#pragma once
// --serve: the run's bench served read-only over HTTP while it runs (the
// page, /api/bench, /metrics), its verdict so far; once the run is over, its
// final verdict, the very object the summary prints, for --serve-linger
// seconds more, so that the last scrape sees the run's end.

#include "BenchServer.h"
#include "RunOptions.h"

#include <QObject>
#include <QString>

#include <cstdio>
#include <memory>
#include <optional>

class CSignalPipe;

class CRunServe : public QObject {
    Q_OBJECT

public:
    explicit CRunServe(const RunOptions &options, QObject *parent = nullptr);
    ~CRunServe() override;

    // Reads the token file or makes a token (printed once on `stream`, with
    // the address), and listens. Empty when serving, else why not.
    QString Start(const CBench &bench, std::FILE *stream);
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
