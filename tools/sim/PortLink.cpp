#include "PortLink.h"

#include "FolderTrust.h"
#include "PortLinkOwner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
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

// A console looks at the lock by taking it shared for a moment: a name is
// in use only when the lock stays taken this long.
constexpr int kLockTries = 10;
constexpr int kLockRetryMs = 20;

bool SameFile(int fd, const QString &path)
{
    struct stat opened;
    struct stat named;
    return ::fstat(fd, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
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
    if (!MakePrivateFolder(corvaneFolder, error) || !MakePrivateFolder(folder, error))
        return false;
    m_strLink = QDir(folder).filePath(comName);
    m_strLock = PortLinkLockPath(folder, comName);
    m_strPidFile = PortLinkPidPath(folder, comName);
    m_strDevice = device;
    bool previousOwnerGone = false;
    if (!TakeLock(&previousOwnerGone, error)) {
        m_strLink.clear();
        return false;
    }
    if (!ClaimName(previousOwnerGone, error)) {
        ReleaseLock();
        m_strLink.clear();
        return false;
    }
    if (!QFile::link(device, m_strLink)) {
        *error = QStringLiteral("cannot link %1 to %2").arg(m_strLink, device);
        ReleaseLock();
        m_strLink.clear();
        return false;
    }
    return true;
}

// The lock is taken before the link is made and given up after it is
// gone, so that nobody finds our link without its lock. A lock file that
// already held a process id was left by a simulator that ended.
bool CPortLink::TakeLock(bool *previousOwnerGone, QString *error)
{
    const QByteArray path = QFile::encodeName(m_strLock);
    for (int tries = 0; tries < kLockTries; ++tries) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        struct stat st;
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            *error = QStringLiteral("cannot make the lock %1: %2").arg(m_strLock, SystemText());
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            QThread::msleep(kLockRetryMs);
            continue;
        }
        // A simulator that ended meanwhile removed the file we locked.
        if (!SameFile(fd, m_strLock)) {
            ::close(fd);
            continue;
        }
        *previousOwnerGone = st.st_size > 0;
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(fd, 0) != 0 || ::write(fd, pid.constData(), size_t(pid.size())) != pid.size()) {
            *error = QStringLiteral("cannot write the lock %1: %2").arg(m_strLock, SystemText());
            ::close(fd);
            return false;
        }
        m_nLockFd = fd;
        return true;
    }
    *error = QStringLiteral("%1 is in use by a running simulator").arg(m_strLink);
    return false;
}

// A name is free when nothing is there, when its link leads nowhere, or when
// the simulator that made it is gone. Anything else belongs to someone: a
// link the operator made, or one of a running simulator before the lock.
bool CPortLink::ClaimName(bool previousOwnerGone, QString *error)
{
    const QFileInfo entry(m_strLink);
    if (!entry.isSymLink() && !entry.exists())
        return true;
    if (!entry.isSymLink()) {
        *error = QStringLiteral("%1 exists and is not a port link").arg(m_strLink);
        return false;
    }
    if (entry.exists() && !previousOwnerGone && PidFileOwnerOf(m_strPidFile) != PortLinkOwner::Gone) {
        *error = QStringLiteral("%1 is in use (it leads to %2)").arg(m_strLink, entry.symLinkTarget());
        return false;
    }
    QFile::remove(m_strLink);
    QFile::remove(m_strPidFile);
    return true;
}

void CPortLink::ReleaseLock()
{
    if (m_nLockFd < 0)
        return;
    QFile::remove(m_strLock);   // still ours: nobody else can hold it now
    ::close(m_nLockFd);
    m_nLockFd = -1;
}

void CPortLink::Remove()
{
    if (m_strLink.isEmpty())
        return;
    if (QFileInfo(m_strLink).symLinkTarget() == m_strDevice)
        QFile::remove(m_strLink);
    ReleaseLock();
    m_strLink.clear();
}
