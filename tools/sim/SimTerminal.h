#pragma once
// How the simulated terminal answers: a pure class that takes one frame read
// from the console, with the time, and returns the frames to send back.
// Nothing here touches the line, so every rule can be tried without a pty.

#include "FaultDice.h"
#include "PositionDrift.h"
#include "PositionModel.h"
#include "SimCounts.h"

#include <QByteArray>
#include <QDateTime>
#include <QVector>
#include <cstdint>
#include <random>

struct TerminalIdentity {
    std::uint32_t address = 173041;
    unsigned serviceFreq = 5;   // seconds; 0 serves every request
};

// `ms` is a monotonic clock for intervals; `utc` is what reports carry.
struct SimClock {
    std::int64_t ms = 0;
    QDateTime utc;
};

// A message the system accepted from a terminal, as its recipient's $TXXX
// will carry it.
struct SentMessage {
    std::uint32_t sender = 0;
    std::uint32_t recipient = 0;
    std::uint8_t category = 0;   // as delivered: code or Chinese
    std::uint16_t bits = 0;      // the length the request gave
    QByteArray content;
    QDateTime sentUtc;           // the $TXXX tells when it was sent
};

class CSimTerminal {
public:
    CSimTerminal(const TerminalIdentity &identity, CFaultDice &dice, CSimCounts &counts,
                 std::uint32_t seed);

    // Fixes about a known point from now on, and their accuracy in the
    // counts; without a truth, the drifting home point.
    void StandOn(const PositionModelOptions &position);
    // The answers to one frame read from the console, in sending order.
    QVector<OutFrame> Answer(const QByteArray &frame, bool intact, const SimClock &now);
    // Self-check and time reports whose period has come round.
    QVector<OutFrame> Tick(const SimClock &now);
    // When Tick has something to send next; -1 when nothing is periodic.
    std::int64_t NextDueMs() const;
    // One $DWXX and one $TXXX, unasked: the flood mode's traffic.
    QVector<OutFrame> FloodReports(const SimClock &now);
    // The messages served for other addresses since the last call: the
    // network's to carry. One to our own address comes back at once instead.
    QVector<SentMessage> TakeSent();
    // The $TXXX by which this terminal hands a message to its console; the
    // CRC error and corruption faults of this terminal apply.
    OutFrame DeliveredFrame(const SentMessage &message);

private:
    struct Periodic {
        std::int64_t periodMs = 0;
        std::int64_t nextDueMs = -1;   // -1: not running
    };
    enum class Gate { Serve, TooEarly, Failed, Suppressed };

    QVector<OutFrame> AnswerIntact(const QByteArray &frame, const QByteArray &letters, const SimClock &now);
    QVector<OutFrame> AnswerPositioning(const SimClock &now);
    QVector<OutFrame> AnswerMessage(const QByteArray &frame, const SimClock &now);
    QVector<OutFrame> StartPeriodic(Periodic &periodic, const QByteArray &frame, const SimClock &now,
                                    OutFrame (CSimTerminal::*report)(const SimClock &));
    // Too early, failed or suppressed requests get their feedback here.
    Gate Admit(const QByteArray &letters, const SimClock &now, QVector<OutFrame> *answers);
    OutFrame PositionFrame(const SimClock &now);
    OutFrame SelfCheckFrame(const SimClock &now);
    OutFrame TimeFrame(const SimClock &now);
    OutFrame FeedbackFrame(std::uint8_t flag, const QByteArray &letters);
    // Applies the corruption fault to an outgoing frame.
    OutFrame Emit(const QByteArray &bytes, int feedbackFlag = -1, int crcFlag = -1);
    std::uint8_t CrcFlag();

    TerminalIdentity m_identity;
    CFaultDice &m_dice;
    CSimCounts &m_counts;
    CPositionDrift m_drift;
    std::optional<CPositionModel> m_model;
    std::uint32_t m_nSeed = 0;
    std::mt19937 m_levelEngine;
    bool m_bServedOnce = false;
    std::int64_t m_nLastServedMs = 0;
    Periodic m_selfCheck;
    Periodic m_timeOutput;
    int m_nFloodTurn = 0;
    QVector<SentMessage> m_sent;
};
