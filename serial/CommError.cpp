/*
 * Formats the warning for a failed serial call.
 */
#include "CommError.h"

QString FormatCommError(const QString &call, const QString &systemText, unsigned portnr)
{
    // One arg call fills all places, so "%1" inside systemText stays.
    return QStringLiteral("WARNING:  %1 Failed with the following error: \n%2\nPort: %3\n")
        .arg(call, systemText, QString::number(portnr));
}
