#pragma once
// Fixtures for the protocol tests. Frames are put together here by hand,
// not with the builders under test, so that a fault in Frame:: cannot hide
// itself in the expected values.

#include <QByteArray>
#include <QString>
#include <QStringView>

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

inline QByteArray GbkText(QStringView text)
{
    return Gbk::FromUnicode(text.toString());
}

} // namespace TestFrames
