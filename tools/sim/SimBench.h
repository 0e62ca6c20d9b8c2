#pragma once
// Every terminal one simulator plays, and the network between them: a
// message one terminal's console sends to another's address reaches that
// terminal's console after the network's delay, unless the network loses it.

#include "SimNetwork.h"
#include "SimOptions.h"
#include "SimSession.h"

#include <QByteArray>
#include <QObject>
#include <memory>
#include <vector>

// The seed terminal `index` (0 for the first, in command-line order) draws
// its faults, positions and levels from: each its own stream, the first the
// one a lone terminal draws from the same seed.
std::uint32_t TerminalSeed(std::uint32_t seed, int index);

class CSimBench : public QObject {
    Q_OBJECT

public:
    explicit CSimBench(const SimPlan &plan, QObject *parent = nullptr);

    // Opens and publishes every terminal's line, in command-line order.
    // False with *error set when one fails; the ones before it are taken
    // away again.
    bool Start(QString *error);
    void Stop();

    int Size() const { return int(m_sessions.size()); }
    const CSimSession &Terminal(int index) const { return *m_sessions[size_t(index)]; }
    const CSimNetwork &Network() const { return m_network; }

    // One terminal: its counts, as they always were. Several:
    // {"terminals":[{"port":..,"address":..,<its counts>},..],
    //  "links":[..],"nowhere":[..]}. One line, no line break.
    QByteArray CountsJsonLine() const;

private:
    void Carry(const SentMessage &message);

    std::vector<std::unique_ptr<CSimSession>> m_sessions;
    CSimNetwork m_network;
};
