#pragma once
// The serial port's debug trace: the worker's progress ("Thread started",
// "Thread ended") and what it could not do. Like the original's trace it
// is on in a debug build only and never reaches a release build's output;
// QT_LOGGING_RULES="corvane.serial.debug=true" turns it on in any build.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSerialTrace)
