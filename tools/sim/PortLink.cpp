/*
 * Claims a COM name by placing a symbolic link to the device in a folder of this user, with a
 * process id file beside it. Publish first makes and checks the folders, then lets ClaimName clear
 * a leftover link, and only then links and records the process id. A non-empty m_strLink marks the
 * name as ours; Remove, which the destructor also calls, does nothing without it.
 */
#include "PortLink.h"

#include "FolderTrust.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool CheckOwnFolder(const QByteArray &path, QString *error)
{
    const FolderFacts facts = FolderFactsOf(QFile::decodeName(path));
    switch (JudgeFolder(facts, ::getuid())) {
    case FolderTrust::Trusted:
        return true;
    case FolderTrust::Missing:
        *error = QStringLiteral("%1: %2").arg(QFile::decodeName(path),
                                              QString::fromLocal8Bit(std::strerror(facts.systemError)));
        return false;
    case FolderTrust::NotDirectory:
    case FolderTrust::OtherOwner:
        *error = QStringLiteral("%1 is not a folder of this user; refusing to publish a port there")
                     .arg(QFile::decodeName(path));
        return false;
    // The one verdict that can be mended here, so it leaves the switch for the chmod below.
    case FolderTrust::OpenToOthers:
        break;
    }
    // Ours, but others may write into it (a loose umask): close it.
    if (::chmod(path.constData(), 0700) != 0) {
        *error = QStringLiteral("cannot make %1 private: %2").arg(QFile::decodeName(path), SystemText());
        return false;
    }
    return true;
}

bool ProcessIsAlive(qint64 pid)
{
    // Signal 0 only asks whether the process exists, and EPERM means it does but may not be
    // signalled by us. A pid of 0 or less would address several processes, and 0 is also what an
    // unparsable owner file yields.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

bool MakePrivateFolder(const QString &folder, QString *error)
{
    const QString clean = QDir::cleanPath(folder);
    const QString parent = QFileInfo(clean).path();
    // The recursion makes missing parents from the top down and ends at one that exists or at the
    // root.
    if (parent != clean && !QFileInfo::exists(parent) && !MakePrivateFolder(parent, error))
        return false;
    const QByteArray path = QFile::encodeName(clean);
    // EEXIST is no failure yet: CheckOwnFolder judges whatever already has the name.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QStringLiteral("cannot create %1: %2").arg(clean, SystemText());
        return false;
    }
    // Only the folders we publish into need to be ours; their parents (such
    // as XDG_RUNTIME_DIR or /tmp) belong to the system.
    return CheckOwnFolder(path, error);
}

CPortLink::~CPortLink()
{
    Remove();
}

bool CPortLink::Publish(const QString &folder, const QString &comName, const QString &device, QString *error)
{
    const QString corvaneFolder = QFileInfo(QDir::cleanPath(folder)).path();
    // The parent is passed explicitly because MakePrivateFolder skips the check for parents that
    // already exist.
    if (!MakePrivateFolder(corvaneFolder, error) || !MakePrivateFolder(folder, error))
        return false;
    m_strLink = QDir(folder).filePath(comName);
    m_strOwnerFile = QDir(folder).filePath(QStringLiteral(".%1.pid").arg(comName));
    m_strDevice = device;
    if (!ClaimName(error)) {
        // Cleared so that Remove cannot delete the owner file of whoever holds the name.
        m_strLink.clear();
        return false;
    }
    if (!QFile::link(device, m_strLink)) {
        *error = QStringLiteral("cannot link %1 to %2").arg(m_strLink, device);
        m_strLink.clear();
        return false;
    }
    QFile owner(m_strOwnerFile);
    if (owner.open(QIODevice::WriteOnly | QIODevice::Truncate))
        owner.write(QByteArray::number(qint64(::getpid())) + '\n');
    return true;
}

// A name is free when nothing is there, when its link leads nowhere, or when
// the simulator that made it is gone. Anything else belongs to someone.
bool CPortLink::ClaimName(QString *error)
{
    const QFileInfo entry(m_strLink);
    // exists() follows the link, so a dangling link is a symlink that does not exist and must not
    // pass as an empty place.
    if (!entry.isSymLink() && !entry.exists())
        return true;
    if (!entry.isSymLink()) {
        *error = QStringLiteral("%1 exists and is not a port link").arg(m_strLink);
        return false;
    }
    QFile owner(m_strOwnerFile);
    const bool ownerKnown = owner.open(QIODevice::ReadOnly);
    const qint64 pid = ownerKnown ? owner.readAll().trimmed().toLongLong() : 0;
    // A working link without a readable owner file counts as taken; with one, the recorded process
    // must still be alive.
    if (entry.exists() && (!ownerKnown || ProcessIsAlive(pid))) {
        *error = QStringLiteral("%1 is in use (it leads to %2)").arg(m_strLink, entry.symLinkTarget());
        return false;
    }
    // QFile::link does not replace an existing name, so the leftover goes first.
    QFile::remove(m_strLink);
    return true;
}

void CPortLink::Remove()
{
    if (m_strLink.isEmpty())
        return;
    if (QFileInfo(m_strLink).symLinkTarget() == m_strDevice)
        QFile::remove(m_strLink);
    QFile::remove(m_strOwnerFile);
    m_strLink.clear();
}
