#pragma once
// Which device a port list entry COMn opens on Linux:
//  1. the target of the link COMn in the port-link folder, if there is one;
//  2. otherwise the n-th serial device present: /dev/ttyUSB*, then
//     /dev/ttyACM*, then the on-board ports (/dev/ttyS*), each by number.

#include <QString>
#include <QStringList>

// $XDG_RUNTIME_DIR/corvane/ports, or /tmp/corvane-<uid>/ports without it.
QString PortLinkFolder();

// The device behind COM<portnr>, or an empty text when there is none.
// `devices` is the machine's serial devices in the order above; leave it
// empty to look them up.
QString DeviceForPort(unsigned portnr);
QString DeviceForPort(unsigned portnr, const QString &linkFolder, const QStringList &devices);

// The machine's serial devices in the counting order of the rule above.
QStringList PresentSerialDevices();
