#pragma once
// A message link from one terminal to another: the sender's messages go to
// the recipient's address, each tagged with its number (LinkTag), and the
// recipient's $TXXX from the sender are matched to them. It counts what was
// sent, what the system accepted (the sender's feedback), what arrived, what
// arrived twice or out of turn and what never arrived, and times each
// delivery from the sender's write to the recipient's reception. Both ends'
// journals say so. Everything runs on the owner's thread.

#include "ResponseTimes.h"
#include "SessionTraffic.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class CTerminal;
class CTerminalSession;
class CTestEvidence;

struct LinkFigures {
    int sent = 0;        // tagged messages the sender's port took
    int accepted = 0;    // the sender's feedback said accepted
    int delivered = 0;   // distinct messages the recipient received
    int duplicated = 0;  // further receptions of a delivered message
    int outOfOrder = 0;  // delivered after a later one
    int lost = 0;        // not delivered within the wait, or by the end
    int inFlight = 0;    // sent, not delivered, still within the wait
    ResponseFigures latency;   // of the deliveries, milliseconds

    // Delivered of those sent, in percent; none before the first is sent.
    std::optional<double> DeliveryRate() const;
};

// One end of a link: a terminal's session, the evidence that journals it
// (none: no journal lines), its number on the bench and the terminal that
// holds them (none where a test links bare sessions).
struct LinkEnd {
    CTerminalSession *session = nullptr;
    CTestEvidence *evidence = nullptr;
    int number = 0;
    CTerminal *terminal = nullptr;
};

class CMessageLink : public QObject {
    Q_OBJECT

public:
    // A message not received within this wait counts as lost.
    static constexpr qint64 kDeliveryWaitMs = 60000;

    // Both ends must know their addresses (their card checks have
    // answered); the sender's messages go to the recipient from now on.
    CMessageLink(LinkEnd from, LinkEnd to, std::function<qint64()> monotonicMs, QObject *parent = nullptr);
    // The sender's messages go where its input says again.
    ~CMessageLink() override;

    const LinkEnd &From() const { return m_from; }
    const LinkEnd &To() const { return m_to; }
    std::uint32_t FromAddress() const { return m_nFromAddress; }
    std::uint32_t ToAddress() const { return m_nToAddress; }
    LinkFigures Figures() const;
    // Each delivery's time, milliseconds, in the order they arrived.
    const std::vector<qint64> &Latencies() const { return m_latencies; }
    // The run is over: what has not arrived is lost.
    void Finish();
    bool IsFinished() const { return m_bFinished; }

    // "#1 → #2" style name for lists: the windows' numbers.
    QString Name() const;

signals:
    void changed();

private:
    struct Sent {
        qint64 sentMs = 0;
        bool delivered = false;
    };
    void OnSent(const SentRequest &request);
    void OnFeedback(const ReceivedReport &report);
    void OnReceived(const ReceivedReport &report);
    void Journal(CTestEvidence *evidence, const QByteArray &outcome, const QString &shown,
                 std::optional<qint64> ms = std::nullopt);

    LinkEnd m_from;
    LinkEnd m_to;
    std::uint32_t m_nFromAddress = 0;
    std::uint32_t m_nToAddress = 0;
    std::function<qint64()> m_monotonicMs;
    std::map<std::uint64_t, Sent> m_sent;
    std::vector<qint64> m_latencies;
    std::uint64_t m_nHighestDelivered = 0;
    int m_nAccepted = 0;
    int m_nDuplicated = 0;
    int m_nOutOfOrder = 0;
    bool m_bFinished = false;
};
