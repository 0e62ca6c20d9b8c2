#include "PortLinkOwner.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A regular file of the link folder, opened for reading without waiting on
// whatever else might stand at the name; -1 when there is none.
int OpenCompanion(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A shared lock is granted only when no simulator holds its exclusive one;
// it is given back at once, so a simulator starting meanwhile waits a moment
// at most.
PortLinkOwner LockHolder(int fd)
{
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
        return PortLinkOwner::Gone;
    return errno == EWOULDBLOCK ? PortLinkOwner::Alive : PortLinkOwner::None;
}

// The process id may have gone to another program since: only a process
// that is still a simulator counts.
bool IsRunningSimulator(pid_t pid)
{
    if (pid <= 0 || (::kill(pid, 0) != 0 && errno != EPERM))
        return false;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return true;   // no way to tell another program from it: it lives
    return comm.readAll().trimmed() == "corvane-sim";
}

PortLinkOwner PidFileOwner(int fd)
{
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    bool isNumber = false;
    const qint64 pid = n > 0 ? QByteArray(text, int(n)).trimmed().toLongLong(&isNumber) : 0;
    if (!isNumber)
        return PortLinkOwner::None;
    return IsRunningSimulator(pid_t(pid)) ? PortLinkOwner::Alive : PortLinkOwner::Gone;
}

} // namespace

QString PortLinkLockPath(const QString &linkFolder, const QString &comName)
{
    return QDir(linkFolder).filePath(QStringLiteral(".%1.lock").arg(comName));
}

QString PortLinkPidPath(const QString &linkFolder, const QString &comName)
{
    return QDir(linkFolder).filePath(QStringLiteral(".%1.pid").arg(comName));
}

PortLinkOwner PidFileOwnerOf(const QString &pidPath)
{
    const int fd = OpenCompanion(pidPath);
    if (fd < 0)
        return PortLinkOwner::None;
    const PortLinkOwner owner = PidFileOwner(fd);
    ::close(fd);
    return owner;
}

PortLinkOwner PortLinkOwnerOf(const QString &linkFolder, const QString &comName)
{
    if (const int lock = OpenCompanion(PortLinkLockPath(linkFolder, comName)); lock >= 0) {
        const PortLinkOwner owner = LockHolder(lock);
        ::close(lock);
        return owner;
    }
    return PidFileOwnerOf(PortLinkPidPath(linkFolder, comName));
}
