#pragma once
// The system between the simulated terminals: who is on it, how long each
// message takes, which are lost, and the counts per link. It keeps no time
// of its own: the caller waits out the delay it gives and says when the
// message came, so every rule can be tried without a pty or a timer.

#include "SimOptions.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <cstdint>
#include <random>

// What became of the messages from one terminal to another.
struct LinkCounts {
    int sent = 0;        // accepted by the system for this recipient
    int delivered = 0;   // handed to the recipient's line
    int lost = 0;        // lost on the way, or nobody had the recipient's line open
    int inFlight = 0;    // still on the way when the run ended
    QList<std::int64_t> delaysMs;   // of the delivered ones, in order of arrival
};

class CSimNetwork {
public:
    enum class Way { Nowhere, Lost, OnTheWay };
    struct Route {
        Way way = Way::Nowhere;
        std::int64_t delayMs = 0;   // OnTheWay: when it arrives
    };

    explicit CSimNetwork(const NetworkRules &rules);

    // Adds a terminal's address, in command-line order.
    void Join(std::uint32_t address);
    bool Knows(std::uint32_t address) const { return m_members.contains(address); }

    // A message the system accepted from `from` for `to`: goes nowhere (no
    // such terminal here), is lost, or arrives after the delay returned,
    // when the caller calls Arrive.
    Route Send(std::uint32_t from, std::uint32_t to);
    // A message on the way has come; `heard` tells whether the recipient's
    // line took it.
    void Arrive(std::uint32_t from, std::uint32_t to, std::int64_t delayMs, bool heard);

    LinkCounts Link(std::uint32_t from, std::uint32_t to) const { return m_links.value({from, to}); }
    int Nowhere(std::uint32_t from, std::uint32_t to) const { return m_nowhere.value({from, to}); }

    // [{"from":a,"to":b,"sent":n,"delivered":n,"lost":n,"in_flight":n,
    //   "delay_ms":{"min":n,"median":n,"max":n}}, ...]: the links that
    // carried anything, by sender and then recipient in command-line order.
    QJsonArray LinksJson() const;
    // [{"from":a,"to":b,"sent":n}, ...]: messages for addresses not here.
    QJsonArray NowhereJson() const;

private:
    using Pair = QPair<std::uint32_t, std::uint32_t>;
    bool IsLost();
    std::int64_t DrawDelay();
    QList<Pair> InOrder(const QList<Pair> &pairs) const;

    NetworkRules m_rules;
    std::mt19937 m_engine;
    QList<std::uint32_t> m_members;
    QMap<Pair, LinkCounts> m_links;
    QMap<Pair, int> m_nowhere;
};
