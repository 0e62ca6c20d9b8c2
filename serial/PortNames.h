#pragma once
// Which device a port list entry COMn opens on Linux:
//  1. the target of the link COMn in the port-link folder, if there is one;
//  2. otherwise the n-th serial device present: /dev/ttyUSB*, then
//     /dev/ttyACM*, then the on-board ports (/dev/ttyS*), each by number.

#include <QString>
#include <QStringList>

// $XDG_RUNTIME_DIR/corvane/ports, or /tmp/corvane-<uid>/ports without it.
QString PortLinkFolder();

// The device behind COM<portnr>, or an empty text when there is none. An
// entry COM<portnr> in the link folder decides on its own: a link opens its
// target, a dangling link or anything else opens nothing.
QString DeviceForPort(unsigned portnr);
// The same rule over a given folder and the given devices (in the order
// above): no look-up of its own, so that it can be tried on any layout.
QString DeviceForPort(unsigned portnr, const QString &linkFolder, const QStringList &devices);

// The machine's serial devices in the counting order of the rule above.
QStringList PresentSerialDevices();

// Keeps the ttyUSB, ttyACM and ttyS devices of `paths`, in that order, each
// group by number (ttyUSB2 before ttyUSB10).
QStringList SortSerialDevices(const QStringList &paths);
