#pragma once
// Whether the simulator that published a port link still runs. corvane-sim
// leaves ".COMn.lock" beside its link COMn and holds it locked (flock) for
// as long as it runs. The lock goes with the process however it ends, even
// by SIGKILL, and survives no reuse of its process id: a link whose lock
// nobody holds was left by a simulator that is gone, and the pseudo-terminal
// it leads to may by now be another program's. Simulators before the lock
// left ".COMn.pid" with their process id instead. A link with neither beside
// it was made by hand, and is followed as the operator made it.

#include <QString>

enum class PortLinkOwner {
    None,    // no companion, or none that can be read: a link made by hand
    Alive,   // its simulator still runs
    Gone,    // its simulator has ended
};

// The owner of the link `comName` ("COM3") in `linkFolder`.
PortLinkOwner PortLinkOwnerOf(const QString &linkFolder, const QString &comName);

// The companions' paths, for the simulator that leaves them.
QString PortLinkLockPath(const QString &linkFolder, const QString &comName);
QString PortLinkPidPath(const QString &linkFolder, const QString &comName);
// What an older simulator's ".COMn.pid" says; None without one.
PortLinkOwner PidFileOwnerOf(const QString &pidPath);
