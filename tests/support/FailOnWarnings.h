#pragma once
// Window and serial tests fail on any Qt warning: a warning is a fault
// ("QObject::killTimer: Timers cannot be stopped from another thread").
// The offscreen platform's notes that it cannot raise or grab a window
// say nothing about the console.

#include <QRegularExpression>
#include <QTest>

inline void FailOnQtWarnings()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support ).*")));
}
