/*
 * Decides the fate of each message between terminals and keeps the books per ordered pair of
 * sender and recipient. Send draws loss first and then the delay; for each route that is OnTheWay
 * the caller owes one Arrive with the same pair and delay. The loss and delay draws share one
 * seeded engine, so the order of the calls decides the results. The JSON methods only read the
 * counts.
 */
#include "SimNetwork.h"

#include <QJsonObject>
#include <algorithm>

namespace {

// Takes the list by value, so sorting leaves the link's own order of arrival alone.
QJsonObject DelayJson(QList<std::int64_t> delays)
{
    QJsonObject json {{"min", QJsonValue::Null}, {"median", QJsonValue::Null}, {"max", QJsonValue::Null}};
    if (delays.isEmpty())
        return json;
    std::sort(delays.begin(), delays.end());
    const int n = int(delays.size());
    // An even count averages the middle two: 300, 500, 600, 900 gives 550. Dividing by 2.0 keeps a
    // half.
    const double median = n % 2 ? double(delays[n / 2]) : (delays[n / 2 - 1] + delays[n / 2]) / 2.0;
    json["min"] = qint64(delays.first());
    json["median"] = median;
    json["max"] = qint64(delays.last());
    return json;
}

} // namespace

CSimNetwork::CSimNetwork(const NetworkRules &rules) : m_rules(rules), m_engine(rules.seed) {}

void CSimNetwork::Join(std::uint32_t address)
{
    if (!Knows(address))
        m_members << address;
}

CSimNetwork::Route CSimNetwork::Send(std::uint32_t from, std::uint32_t to)
{
    // Checked before any draw, so these messages do not shift the dice for the others.
    if (!Knows(to)) {
        ++m_nowhere[{from, to}];
        return Route {Way::Nowhere, 0};
    }
    LinkCounts &link = m_links[{from, to}];
    ++link.sent;
    if (IsLost()) {
        ++link.lost;
        return Route {Way::Lost, 0};
    }
    ++link.inFlight;
    return Route {Way::OnTheWay, DrawDelay()};
}

// Moves one message out of inFlight, so that sent stays the sum of delivered, lost and inFlight.
void CSimNetwork::Arrive(std::uint32_t from, std::uint32_t to, std::int64_t delayMs, bool heard)
{
    LinkCounts &link = m_links[{from, to}];
    --link.inFlight;
    if (!heard) {
        ++link.lost;
        return;
    }
    ++link.delivered;
    link.delaysMs << delayMs;
}

// Like the fault dice, a rate of 0 never draws and 1 always loses.
bool CSimNetwork::IsLost()
{
    if (m_rules.loss <= 0)
        return false;
    if (m_rules.loss >= 1)
        return true;
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine) < m_rules.loss;
}

std::int64_t CSimNetwork::DrawDelay()
{
    // Signed copies, as the unsigned rules would wrap when the jitter exceeds the delay.
    const std::int64_t delay = m_rules.delayMs;
    const std::int64_t jitter = m_rules.jitterMs;
    if (jitter == 0)
        return delay;
    // Cutting the range itself keeps the spread even: delay 100 with jitter 300 draws from 0 to
    // 400.
    return std::uniform_int_distribution<std::int64_t>(std::max<std::int64_t>(0, delay - jitter),
                                                       delay + jitter)(m_engine);
}

// Addresses not on the network (the recipients of Nowhere) come after the
// members, by number.
QList<CSimNetwork::Pair> CSimNetwork::InOrder(const QList<Pair> &pairs) const
{
    // With two members, their ranks are 0 and 1 and strangers all get 2; the address then sets the
    // strangers' order.
    auto rank = [this](std::uint32_t address) {
        const qsizetype i = m_members.indexOf(address);
        return QPair<qint64, std::uint32_t>(i < 0 ? m_members.size() : i, address);
    };
    QList<Pair> sorted = pairs;
    std::sort(sorted.begin(), sorted.end(), [&rank](const Pair &a, const Pair &b) {
        return qMakePair(rank(a.first), rank(a.second)) < qMakePair(rank(b.first), rank(b.second));
    });
    return sorted;
}

QJsonArray CSimNetwork::LinksJson() const
{
    QJsonArray links;
    for (const Pair &pair : InOrder(m_links.keys())) {
        const LinkCounts &link = m_links[pair];
        links.append(QJsonObject {{"from", qint64(pair.first)},
                                  {"to", qint64(pair.second)},
                                  {"sent", link.sent},
                                  {"delivered", link.delivered},
                                  {"lost", link.lost},
                                  {"in_flight", link.inFlight},
                                  {"delay_ms", DelayJson(link.delaysMs)}});
    }
    return links;
}

QJsonArray CSimNetwork::NowhereJson() const
{
    QJsonArray nowhere;
    for (const Pair &pair : InOrder(m_nowhere.keys()))
        nowhere.append(QJsonObject {{"from", qint64(pair.first)}, {"to", qint64(pair.second)}, {"sent", m_nowhere[pair]}});
    return nowhere;
}
