/*
 * Builds the outgoing command frames in three steps: Frame::Begin writes the header with a zero
 * length, the content is appended, and Frame::Seal fills in the length and adds the checksum.
 * Sealing comes last because both values depend on everything before them. Beam and baud texts
 * become one-byte codes through a table with a fallback, so an unknown text still yields a frame.
 */
#include "Commands.h"

#include "Frame.h"

namespace {

struct TextCode {
    const char *text;
    std::uint8_t code;
};

// Compared in this order; the first match wins.
constexpr TextCode kBeams[] = {
    {"0", 0}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6},
};
constexpr std::uint8_t kDefaultBeam = 1;

// "19200" has no code of its own and goes out as 0, like any unknown text.
constexpr TextCode kRates[] = {
    {"1200", 1}, {"2400", 2}, {"4800", 3}, {"9600", 4},
    {"38400", 5}, {"57600", 6}, {"115200", 7},
};
constexpr std::uint8_t kDefaultRate = 0;

template <int N>
std::uint8_t Lookup(const TextCode (&table)[N], const QByteArray &text, std::uint8_t fallback)
{
    for (const TextCode &entry : table) {
        // The whole text must match: "02" or "2 " gives the fallback, not 2.
        if (text == entry.text)
            return entry.code;
    }
    return fallback;
}

QByteArray WithFrequency(const char letters[4], std::uint32_t address, std::uint32_t freq)
{
    QByteArray frame = Frame::Begin(letters, address);
    // Only the low 16 bits travel: 70000 (0x11170) would go out as 0x1170, which is 4464.
    Frame::AppendU16(frame, freq);
    Frame::Seal(frame);
    return frame;
}

} // namespace

std::uint8_t BeamByte(const QByteArray &beamText)
{
    return Lookup(kBeams, beamText, kDefaultBeam);
}

std::uint8_t RateCode(const QByteArray &baudText)
{
    return Lookup(kRates, baudText, kDefaultRate);
}

QByteArray BuildCardCheck()
{
    QByteArray frame = Frame::Begin("ICJC", 0);
    frame.append('\0');
    Frame::Seal(frame);
    return frame;
}

QByteArray BuildSignalCheck(std::uint32_t address, std::uint32_t freq)
{
    return WithFrequency("XTZJ", address, freq);
}

QByteArray BuildTimeOutput(std::uint32_t address, std::uint32_t freq)
{
    return WithFrequency("SJSC", address, freq);
}

QByteArray BuildBeamSetting(const QByteArray &beamText)
{
    QByteArray frame = Frame::Begin("BSSZ", 0);
    frame.append(char(BeamByte(beamText)));
    // Three zero bytes bring the content to four: 10 header bytes + 4 + 1 checksum = 15.
    frame.append(3, '\0');
    Frame::Seal(frame);
    return frame;
}

QByteArray BuildBaudSetting(const QByteArray &baudText)
{
    QByteArray frame = Frame::Begin("CKSC", 0);
    frame.append(char(RateCode(baudText)));
    Frame::Seal(frame);
    return frame;
}
