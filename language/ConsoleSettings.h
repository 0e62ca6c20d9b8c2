#pragma once
// The few choices the console remembers between runs, in one file:
// $XDG_CONFIG_HOME/Corvane/corvane.conf.

#include <QSettings>

inline QSettings ConsoleSettings()
{
    return QSettings(QStringLiteral("Corvane"), QStringLiteral("corvane"));
}
