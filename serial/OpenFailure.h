#pragma once
// Why the device behind a COM entry could not be opened, and how the port
// panel's box says it.

#include <QSerialPort>
#include <QString>

struct SerialOpenFailure {
    enum Kind {
        NoDevice,   // nothing stands behind the entry
        Refused,    // the user may not open the device
        InUse,      // another program holds it
        OpenHere,   // another terminal of this console holds it
        Other,
    };
    Kind kind = NoDevice;
    QString device;   // the device tried; empty when there was none
    QString reason;   // the system's words
};

// Sorts what QSerialPort said when it could not open a device.
SerialOpenFailure::Kind ClassifyOpenError(QSerialPort::SerialPortError error, const QString &text);

// "COM<n> Unavailable", and when a device stands behind the entry a second
// line naming it, the reason and what to do about it.
QString PortUnavailableText(unsigned portnr, const SerialOpenFailure &failure);
