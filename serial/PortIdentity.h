#pragma once
// Which device a lost port was, so that it can be found again when it comes
// back: a USB adapter by what it says about itself (it may come back under
// another /dev/ttyUSBn), a COMn link by its name, any other device by its
// path.

#include <QList>
#include <QString>

// One serial device present on the machine, as QSerialPortInfo and sysfs
// describe it.
struct SerialDeviceFacts {
    QString systemLocation;   // /dev/ttyUSB0
    bool hasIds = false;      // a USB device with vendor and product ids
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString serialNumber;     // empty for adapters that have none
    QString usbPath;          // the USB port it hangs on, e.g. 1-1.2:1.0
};

struct CPortIdentity {
    unsigned portnr = 0;
    QString linkName;         // "COM3" when the port was a link in the port-link folder
    QString device;           // what was open: /dev/ttyUSB0, /dev/pts/4
    bool isUsb = false;
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString serialNumber;
    QString usbPath;
};

// The identity of `device`, opened as COM<portnr>, among the devices present.
// `linkName` is empty unless the port was opened through a COMn link.
CPortIdentity IdentifyPort(unsigned portnr, const QString &device, const QString &linkName,
                           const QList<SerialDeviceFacts> &present);

// The device to reopen for a lost USB adapter or plain device, or an empty
// text when it is not back. An adapter with a serial number is taken
// wherever it is plugged in; one without is taken only on the USB port it
// left, so that a second adapter of the same model is never mistaken for it.
QString MatchReturnedDevice(const CPortIdentity &identity, const QList<SerialDeviceFacts> &present);

// The serial devices of this machine, with their USB facts where they have
// them.
QList<SerialDeviceFacts> PresentDeviceFacts();

// The identity of the port just opened as COM<portnr> on `device`.
CPortIdentity IdentifyOpenPort(unsigned portnr, const QString &device);
// The device behind the identity now: for a link, wherever the link leads
// once it is back; otherwise the matching device present. Empty while it is
// away.
QString ReturnedDevice(const CPortIdentity &identity);
