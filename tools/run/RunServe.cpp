/*
 * Puts a bench behind an HTTP server for the length of a run. Start sets up the server and its
 * token, SetFinal switches it from the live verdict to the final one, and Linger keeps an event
 * loop turning after the main one has ended.
 */
#include "RunServe.h"

#include "BenchRows.h"
#include "RunSummary.h"
#include "ServeToken.h"
#include "SignalPipe.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

CRunServe::CRunServe(const RunOptions &options, QObject *parent) : QObject(parent), m_options(options)
{
}

CRunServe::~CRunServe() = default;

BenchSummary RunVerdictNow(const CBench &bench, const std::vector<const CRunConsole *> &consoles,
                           const VerdictCriteria &criteria)
{
    BenchSummary summary = BenchVerdictNow(bench, criteria);
    for (std::size_t i = 0; i < consoles.size() && qsizetype(i) < summary.terminals.size(); ++i) {
        // A finished run's own summary replaces the bench's view of that terminal. This has to
        // come before JudgeBench, which judges the bench from these entries.
        if (consoles[i]->CurrentPhase() == CRunConsole::Phase::Done)
            summary.terminals[qsizetype(i)] = consoles[i]->Summary();
    }
    JudgeBench(&summary);
    return summary;
}

QString CRunServe::Start(const CBench &bench, std::function<BenchSummary()> live, std::FILE *stream)
{
    if (!m_options.serve)
        return QString();
    // m_final is looked up at each call, so SetFinal takes effect without restarting the server.
    m_pServer = std::make_unique<CBenchServer>(bench, [this, live = std::move(live)] {
        return m_final ? *m_final : live();
    });
    QByteArray token;
    bool made = false;
    // A token file wins over a made token, and an empty result from it stops the start. Without a
    // file, a token is made only for an address that is not loopback.
    if (!m_options.serveTokenFile.isEmpty()) {
        QString error;
        token = ReadServeToken(m_options.serveTokenFile, &error);
        if (token.isEmpty())
            return QCoreApplication::translate("corvane-run", "--serve-token-file %1").arg(error);
    } else if (!m_options.serve->IsLoopback()) {
        token = NewServeToken();
        made = true;
    }
    // Set before listening, so that no request can arrive ahead of the token.
    m_pServer->SetToken(token);
    QString error;
    if (!m_pServer->Listen(*m_options.serve, &error))
        return QCoreApplication::translate("corvane-run", "--serve: %1").arg(error);
    QString lines = QCoreApplication::translate("corvane-run", "corvane-run: serving the bench read-only on %1\n")
                        .arg(m_pServer->Url());
    if (made)
        lines += QCoreApplication::translate("corvane-run", "corvane-run: the token, shown this once: %1\n")
                     .arg(QString::fromLatin1(token));
    std::fputs(lines.toUtf8().constData(), stream);
    std::fflush(stream);
    return QString();
}

void CRunServe::Linger(CSignalPipe &signalPipe)
{
    if (!IsServing() || m_options.serveLingerS == 0)
        return;
    // The server needs a running event loop to answer; whichever comes first, the timer or the
    // signal, ends this one.
    QEventLoop loop;
    QTimer::singleShot(int(m_options.serveLingerS * 1000), &loop, &QEventLoop::quit);
    connect(&signalPipe, &CSignalPipe::Signalled, &loop, &QEventLoop::quit);
    loop.exec();
}
