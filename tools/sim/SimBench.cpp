#include "SimBench.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {

// Spreads the terminals' seeds over the whole 32 bits: neighbouring seeds
// would give neighbouring engines (each terminal also seeds one more engine
// with its seed + 1).
constexpr std::uint32_t kSeedStride = 0x9E3779B9u;

} // namespace

std::uint32_t TerminalSeed(std::uint32_t seed, int index)
{
    return seed + kSeedStride * std::uint32_t(index);
}

// Terminals given one seed would otherwise fail, drop and drift in step,
// so that a fault on one line always came with the same fault on the other.
CSimBench::CSimBench(const SimPlan &plan, QObject *parent) : QObject(parent), m_network(plan.network)
{
    for (int i = 0; i < plan.terminals.size(); ++i) {
        SimOptions options = plan.terminals[i];
        options.seed = TerminalSeed(options.seed, i);
        m_sessions.push_back(std::make_unique<CSimSession>(options));
        m_network.Join(options.address);
        connect(m_sessions.back().get(), &CSimSession::MessageSent, this, &CSimBench::Carry);
    }
}

bool CSimBench::Start(QString *error)
{
    for (size_t i = 0; i < m_sessions.size(); ++i) {
        if (m_sessions[i]->Start(error))
            continue;
        for (size_t j = 0; j < i; ++j)
            m_sessions[j]->Stop();
        return false;
    }
    return true;
}

// Messages still on the way stay counted as such: their timers never fire
// once the event loop has ended.
void CSimBench::Stop()
{
    for (auto &session : m_sessions)
        session->Stop();
}

// A message for our own address never gets here: the terminal hands it back
// at once, as it did when it played alone.
void CSimBench::Carry(const SentMessage &message)
{
    const CSimNetwork::Route route = m_network.Send(message.sender, message.recipient);
    if (route.way != CSimNetwork::Way::OnTheWay)
        return;
    QTimer::singleShot(int(route.delayMs), Qt::PreciseTimer, this, [this, message, route] {
        for (auto &session : m_sessions) {
            if (session->Address() == message.recipient) {
                m_network.Arrive(message.sender, message.recipient, route.delayMs, session->Deliver(message));
                return;
            }
        }
    });
}

QByteArray CSimBench::CountsJsonLine() const
{
    if (m_sessions.size() == 1)
        return m_sessions.front()->Counts().ToJsonLine();
    QJsonArray terminals;
    for (const auto &session : m_sessions) {
        QJsonObject terminal = session->Counts().ToJson();
        terminal.insert(QStringLiteral("port"), session->PortName());
        terminal.insert(QStringLiteral("address"), qint64(session->Address()));
        terminals.append(terminal);
    }
    const QJsonObject all {{"terminals", terminals},
                           {"links", m_network.LinksJson()},
                           {"nowhere", m_network.NowhereJson()}};
    return QJsonDocument(all).toJson(QJsonDocument::Compact);
}
