#pragma once
// The text of an "Application Error" box for a failed serial call.

#include <QString>

// "WARNING:  <call> Failed with the following error: \n<system text>\nPort: <n>\n"
QString FormatCommError(const QString &call, const QString &systemText, unsigned portnr);
