#pragma once
// What a terminal session tells its watchers it sent and received, as
// values: whoever keeps evidence of a run needs no frame offsets, and a
// message is known as the operator typed it rather than as it travelled.

#include "Instruction.h"
#include "MessageType.h"
#include "Reports.h"

#include <QByteArray>
#include <cstdint>
#include <optional>

struct SentMessage {
    MessageType type = MessageType::Mixed;
    QByteArray typedText;        // GBK: as typed, or the test text; no 0xA4, no filler "F"
    std::uint32_t recipient = 0; // as the frame carries it, 24 bits
};

struct SentRequest {
    Instruction instruction = Instruction::Unknown;
    std::optional<std::uint32_t> userAddress;
    QByteArray frame;
    std::optional<SentMessage> message;   // TXSQ only
};

struct ReceivedReport {
    Instruction instruction = Instruction::Unknown;
    std::optional<std::uint32_t> userAddress;
    QByteArray frame;
    ReportValue value;
    // GBK: what the window showed for it, in the records' words (a result
    // log's record quotes the same text). Beams 7 to 10 keep their levels
    // when a report carries six; a suppression shows only in its count.
    QByteArray shown;
};
