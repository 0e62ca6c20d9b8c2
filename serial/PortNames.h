#pragma once
// Which device a port list entry COMn opens on Linux:
//  1. the target of the link COMn in the port-link folder, if there is one
//     and the folder can be trusted (see LinkFolderProblem);
//  2. otherwise the n-th serial device present: /dev/ttyUSB*, then
//     /dev/ttyACM*, then the on-board ports (/dev/ttyS*), each by number.

#include <QString>
#include <QStringList>
#include <sys/types.h>

struct FolderFacts;

// $XDG_RUNTIME_DIR/corvane/ports, or /tmp/corvane-<uid>/ports without it.
QString PortLinkFolder();

// The device behind COM<portnr>, or an empty text when there is none. An
// entry COM<portnr> in a trusted link folder decides on its own: a link to a
// character device opens it; a dangling link, a link that a simulator left
// when it ended (PortLinkOwner.h), a link to anything else, or anything else
// in its place opens nothing. An untrusted folder is passed over as if it
// were not there.
QString DeviceForPort(unsigned portnr);
// The same rule over a given folder and the given devices (in the order
// above): no look-up of its own, so that it can be tried on any layout.
QString DeviceForPort(unsigned portnr, const QString &linkFolder, const QStringList &devices);

// Why the links in `linkFolder` are not followed, for the window's notice
// line: the folder or the corvane folder above it is not a real directory of
// this user, or others may write into it. Empty when they are followed.
QString LinkFolderProblem(const QString &linkFolder);
// The reason part of that notice for one folder; empty for a folder that
// can be trusted or is missing.
QString FolderDistrustReason(const FolderFacts &facts, uid_t user);

// What the notice line should say about the links behind COM<portnr>: the
// folder's problem, a link left by a simulator that has ended, or a link
// that leads to no character device. Empty when there is nothing to say.
QString PortLinkNotice(unsigned portnr);
QString PortLinkNotice(unsigned portnr, const QString &linkFolder);

// The machine's serial devices in the counting order of the rule above.
QStringList PresentSerialDevices();

// Keeps the ttyUSB, ttyACM and ttyS devices of `paths`, in that order, each
// group by number (ttyUSB2 before ttyUSB10).
QStringList SortSerialDevices(const QStringList &paths);
