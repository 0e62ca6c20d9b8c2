#pragma once
// Publishes a device as COMn in the console's port-link folder, and takes
// the link away again. Beside the link, the hidden ".COMn.lock" stays locked
// (flock) while this simulator runs, and holds its process id for a person
// to read: the lock goes with the process however it ends, so the console
// and the next simulator tell a link left by a simulator that was killed
// from one still in use (PortLinkOwner.h), whatever became of the process id.

#include <QString>

class CPortLink {
public:
    CPortLink() = default;
    ~CPortLink();
    CPortLink(const CPortLink &) = delete;
    CPortLink &operator=(const CPortLink &) = delete;

    // Creates the folder (mode 0700) when missing and links `comName` to
    // `device`. False with *error set when the folder is unsafe or the name
    // is taken by a live owner.
    bool Publish(const QString &folder, const QString &comName, const QString &device, QString *error);
    // Removes the link, if it still leads to our device, and then the lock.
    void Remove();
    QString LinkPath() const { return m_strLink; }

private:
    bool TakeLock(bool *previousOwnerGone, QString *error);
    bool ClaimName(bool previousOwnerGone, QString *error);
    void ReleaseLock();

    QString m_strLink;
    QString m_strLock;
    QString m_strPidFile;   // an older simulator's companion, replaced by the lock
    QString m_strDevice;
    int m_nLockFd = -1;
};

// Makes `folder` and its missing parents with mode 0700. An existing folder
// must be a real directory of ours that nobody else may write to: the
// fallback lies under /tmp, where anyone could have put it there first.
bool MakePrivateFolder(const QString &folder, QString *error);
