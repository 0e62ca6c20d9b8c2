#pragma once
// Fixtures for the operation tests: reports built with the frame envelope,
// a window with its probe, and the same window with a terminal on COM1.

#include "WindowRig.h"
#include "ModalBoxCloser.h"
#include "Frame.h"
#include "Gbk.h"
#include "PtyPeer.h"
#include "TestFrames.h"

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

using TestFrames::CardReport;
using TestFrames::ExamplePositionText;
using TestFrames::Hex;
using TestFrames::MessageReport;
using TestFrames::Report;

// $DWXX of the worked example: T:12:30:45.50 经:118/5/30.2 纬:24/29/10.5 H:50米 h:10米
inline QByteArray ExamplePosition()
{
    return TestFrames::PositionReport();
}

// The main window and its probe, and the same window with a terminal on
// COM1: the test reads what the console writes and answers as the
// terminal would.
using Console = CWindow;

struct TerminalLine : CWindowRig {
    CWindow &console = window;
};

} // namespace Ops
