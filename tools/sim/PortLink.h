#pragma once
// Publishes a device as COMn in the console's port-link folder, and takes
// the link away again. Beside the link, a hidden file holds the owner's
// process id, so that a link left by a simulator that was killed can be
// told from one that is still in use.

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
    // Removes the link, if it still leads to our device.
    void Remove();
    QString LinkPath() const { return m_strLink; }

private:
    bool ClaimName(QString *error);

    QString m_strLink;
    QString m_strOwnerFile;
    QString m_strDevice;
};

// Makes `folder` and its missing parents with mode 0700. An existing folder
// must be a real directory of ours that nobody else may write to: the
// fallback lies under /tmp, where anyone could have put it there first.
bool MakePrivateFolder(const QString &folder, QString *error);
