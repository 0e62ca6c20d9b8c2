#pragma once
// The terminal's reports as values, one struct per report. Every decoder
// reads by offset and treats bytes past the end of a short frame as absent:
// a field cut short is read from the bytes that are there, and one wholly
// past the end reads 0. Nothing is validated or scaled; how a value is
// shown is the caller's business.

#include "Instruction.h"
#include "MessageType.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>
#include <variant>

// $DWXX
struct ClockTime {
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint8_t fraction = 0;  // of the second, as sent
};

struct Angle {
    std::uint8_t degrees = 0;
    std::uint8_t minutes = 0;
    std::uint8_t seconds = 0;
    std::uint8_t fraction = 0;  // of the second, as sent
};

struct PositionFix {
    ClockTime time;
    Angle longitude;
    Angle latitude;
    std::uint16_t height = 0;   // metres, unsigned
    std::uint16_t anomaly = 0;  // elevation anomaly, metres, unsigned
};
PositionFix DecodePosition(const QByteArray &frame);

// $TXXX. Category 0x60 is code form, and mixed when its content begins
// with 0xA4; any other category is text.
struct ReceivedMessage {
    std::uint32_t sender = 0;
    MessageType type = MessageType::Chinese;
    std::uint32_t bits = 0;     // the length field; code digits count 4 each
    QByteArray payload;         // the content, without a mixed message's mark
    bool intact = false;        // the CRC flag is there and is 0x00
};
ReceivedMessage DecodeMessage(const QByteArray &frame);

// $FKXX
enum class FeedbackFlag { Ok, Failed, Waiting, CrcError, Suppressed, Other, Missing };
// Which byte gave a waiting time: offset 14 (new) wins over offset 11 (old).
enum class WaitField { None, New, Old };

struct Feedback {
    FeedbackFlag flag = FeedbackFlag::Missing;
    std::uint8_t rawFlag = 0;
    // Ok, Failed and CrcError name the instruction that they answer; a
    // suppression names it when its letters are one the console knows.
    std::optional<Instruction> answered;
    std::uint8_t waitSeconds = 0;
    WaitField waitField = WaitField::None;
};
Feedback DecodeFeedback(const QByteArray &frame);

// $ICXX: the terminal's own address (the frame's user address) and its
// service frequency.
struct CardInfo {
    std::uint32_t address = 0;
    QByteArray addressHex;      // upper-case digits of the address bytes, no blanks
    std::uint16_t serviceFreq = 0;  // seconds
};
CardInfo DecodeCardInfo(const QByteArray &frame);

// $ZJXX: beams 1-6 always, 7-10 only when the length's low byte is 25.
struct BeamLevels {
    std::array<std::uint8_t, 10> level{};
    int count = 6;
};
BeamLevels DecodeBeamLevels(const QByteArray &frame);

// $SJXX
struct TerminalTime {
    std::uint16_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
};
TerminalTime DecodeTime(const QByteArray &frame);

using ReportValue =
    std::variant<std::monostate, PositionFix, ReceivedMessage, Feedback, CardInfo, BeamLevels, TerminalTime>;
// The value of whichever report an intact frame is; none for a frame that
// no decoder takes.
ReportValue DecodeReport(const QByteArray &frame);

bool operator==(const ClockTime &a, const ClockTime &b);
bool operator==(const Angle &a, const Angle &b);
bool operator==(const PositionFix &a, const PositionFix &b);
bool operator==(const ReceivedMessage &a, const ReceivedMessage &b);
bool operator==(const Feedback &a, const Feedback &b);
bool operator==(const CardInfo &a, const CardInfo &b);
bool operator==(const BeamLevels &a, const BeamLevels &b);
bool operator==(const TerminalTime &a, const TerminalTime &b);
