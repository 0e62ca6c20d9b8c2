#pragma once
// The frames that the tests feed the console, put together here by hand,
// not with the builders under test, so that a fault in Frame:: cannot hide
// itself in the expected values. One place for every report that the
// terminal sends.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>

#include "Gbk.h"

namespace TestFrames {

// "24 49 43" -> the three bytes; blanks are ignored.
inline QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

inline char XorOf(const QByteArray &bytes)
{
    char x = 0;
    for (char c : bytes)
        x ^= c;
    return x;
}

inline QByteArray U16(std::uint32_t value)
{
    return QByteArray(1, char((value >> 8) & 0xFF)) + char(value & 0xFF);
}

inline QByteArray U24(std::uint32_t value)
{
    return QByteArray(1, char((value >> 16) & 0xFF)) + U16(value);
}

// "$", the letters, the given length field, `body` (address and content),
// then the checksum that makes the XOR of the whole frame 0.
inline QByteArray WithLengthField(const char *letters, int lengthField, const QByteArray &body)
{
    QByteArray frame = "$" + QByteArray(letters, 4);
    frame.append(char((lengthField >> 8) & 0xFF));
    frame.append(char(lengthField & 0xFF));
    frame.append(body);
    frame.append(XorOf(frame));
    return frame;
}

// An intact frame whose length field tells its true size.
inline QByteArray Frame(const char *letters, const QByteArray &body)
{
    return WithLengthField(letters, 7 + int(body.size()) + 1, body);
}

// An intact frame with its user address and content.
inline QByteArray Report(const char *letters, std::uint32_t address, const QByteArray &content)
{
    return Frame(letters, U24(address) + content);
}

inline QByteArray GbkText(QStringView text)
{
    return Gbk::FromUnicode(text.toString());
}

// $ICXX: the terminal's address, five unread bytes, the service frequency.
inline QByteArray CardReport(std::uint32_t address, int serviceFreq)
{
    return Report("ICXX", address, QByteArray(5, '\0') + U16(std::uint32_t(serviceFreq)));
}

// $DWXX of the worked example, shown as ExamplePositionText().
inline QByteArray PositionReport(std::uint32_t address = 0)
{
    return Report("DWXX", address, Hex("00 000000 0C1E2D32 76051E02 181D0A05 0032 000A"));
}

inline QString ExamplePositionText()
{
    return QStringLiteral("T:12:30:45.50 经:118/5/30.2 纬:24/29/10.5 H:50米 h:10米");
}

// $TXXX from `sender`: category, sending time 0, length in bits, content and
// the CRC flag (none when crcFlag is negative).
inline QByteArray MessageReport(std::uint32_t sender, int category, int bits, const QByteArray &content,
                                int crcFlag = 0, std::uint32_t address = 0)
{
    QByteArray body = char(category) + U24(sender) + U16(0) + U16(std::uint32_t(bits)) + content;
    if (crcFlag >= 0)
        body.append(char(crcFlag));
    return Report("TXXX", address, body);
}

// $FKXX: the flag and what follows it.
inline QByteArray FeedbackReport(std::uint32_t address, const QByteArray &flagAndInfo)
{
    return Report("FKXX", address, flagAndInfo);
}

} // namespace TestFrames
