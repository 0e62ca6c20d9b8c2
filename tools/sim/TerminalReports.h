#pragma once
// The frames the terminal sends, built on the shared envelope. Offsets are
// those the console reads; fields it does not read carry plausible values.

#include <QByteArray>
#include <QDateTime>
#include <cstdint>

namespace TerminalReports {

// Feedback flags.
constexpr std::uint8_t kAccepted = 0x00;
constexpr std::uint8_t kFailed = 0x01;
constexpr std::uint8_t kTooEarly = 0x04;
constexpr std::uint8_t kBadChecksum = 0x06;
constexpr std::uint8_t kSuppressed = 0x07;

// Message categories as delivered.
constexpr std::uint8_t kDeliveredCode = 0x60;   // code and mixed
constexpr std::uint8_t kDeliveredText = 0x40;   // Chinese

// A position in tenths of an arc-second, with heights in metres.
struct Fix {
    std::int64_t longitudeTenths = 0;
    std::int64_t latitudeTenths = 0;
    std::uint16_t height = 0;
    std::uint16_t anomaly = 0;
};

// $FKXX, 16 bytes: the flag and the four letters it answers.
QByteArray Feedback(std::uint32_t address, std::uint8_t flag, const QByteArray &letters);
// $FKXX 0x04: the seconds still to wait, at offset 14 (the console prefers it
// to offset 11).
QByteArray WaitFeedback(std::uint32_t address, std::uint8_t seconds);
// $ICXX, 22 bytes: the address and the service frequency at offsets 15-16.
QByteArray CardReport(std::uint32_t address, std::uint16_t serviceFreq);
// $DWXX, 31 bytes: UTC time with hundredths, longitude and latitude as
// degrees, minutes, seconds and tenths, height and elevation anomaly.
QByteArray PositionReport(std::uint32_t address, const QDateTime &utc, const Fix &fix);
// $TXXX, 20 + n bytes: category, sender, sending time (hour, minute), the
// length in bits, the content and the CRC flag.
QByteArray MessageReport(std::uint32_t address, std::uint8_t category, std::uint32_t sender,
                         const QDateTime &utc, std::uint16_t bits, const QByteArray &content,
                         std::uint8_t crcFlag);
// $ZJXX, 25 bytes: card, hardware, battery and inbound state, then ten beam levels.
QByteArray SelfCheckReport(std::uint32_t address, const std::uint8_t levels[10]);
// $SJXX, 18 bytes: year, month, day, hour, minute, second.
QByteArray TimeReport(std::uint32_t address, const QDateTime &utc);

} // namespace TerminalReports
