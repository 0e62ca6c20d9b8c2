#pragma once
// Fixtures for the operation tests: reports built with the frame envelope,
// a window with its probe, and the same window with a terminal on COM1.

#include "WindowRig.h"
#include "ModalBoxCloser.h"
#include "Frame.h"
#include "Gbk.h"
#include "PtyPeer.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace Ops {

inline QByteArray G(const QString &text)
{
    return Gbk::FromUnicode(text);
}

// "24 49 43" -> the three bytes; blanks are ignored.
inline QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

inline QByteArray Report(const char letters[4], std::uint32_t address, const QByteArray &content)
{
    QByteArray frame = Frame::Begin(letters, address);
    frame.append(content);
    Frame::Seal(frame);
    return frame;
}

// $ICXX: the terminal's address, five unread bytes, the service frequency.
inline QByteArray CardReport(std::uint32_t address, int serviceFreq)
{
    QByteArray content(5, '\0');
    Frame::AppendU16(content, std::uint32_t(serviceFreq));
    return Report("ICXX", address, content);
}

// $DWXX of the worked example: T:12:30:45.50 经:118/5/30.2 纬:24/29/10.5 H:50米 h:10米
inline QByteArray ExamplePosition()
{
    return Report("DWXX", 0, Hex("00 000000 0C1E2D32 76051E02 181D0A05 0032 000A"));
}

inline QString ExamplePositionText()
{
    return QStringLiteral("T:12:30:45.50 经:118/5/30.2 纬:24/29/10.5 H:50米 h:10米");
}

// $TXXX from `sender`: category, sending time 0, length in bits, content and
// the CRC flag (none when crcFlag is negative).
inline QByteArray MessageReport(std::uint32_t sender, int category, int bits, const QByteArray &content,
                                int crcFlag = 0)
{
    QByteArray body;
    body.append(char(category));
    Frame::AppendU24(body, sender);
    Frame::AppendU16(body, 0);
    Frame::AppendU16(body, std::uint32_t(bits));
    body.append(content);
    if (crcFlag >= 0)
        body.append(char(crcFlag));
    return Report("TXXX", 0, body);
}

// The main window and its probe, and the same window with a terminal on
// COM1: the test reads what the console writes and answers as the
// terminal would.
using Console = CWindow;

struct TerminalLine : CWindowRig {
    CWindow &console = window;
};

} // namespace Ops
