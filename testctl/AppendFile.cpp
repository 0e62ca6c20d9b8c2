#include "AppendFile.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 0 when every byte went out, else the error.
int WriteAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;   // a file that takes nothing more has no room left
        at += n;
        left -= n;
    }
    return 0;
}

// Why a file that was made here is no longer at `path`.
int NameLost(const QByteArray &path)
{
    struct stat named;
    return ::lstat(path.constData(), &named) == 0 ? EEXIST : errno;
}

// Something other than a regular file stands at `path` (a link is
// followed): it is not opened at all, since opening a device for writing
// may already act on it.
bool NamesOtherThanFile(const QByteArray &path)
{
    struct stat named;
    return ::stat(path.constData(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode);
}

// Opened without waiting, so that a FIFO that came to the name after the
// look at it fails at once when it has no reader (ENXIO, as a socket or a
// device without its hardware does) instead of holding the console in
// open() for ever. -1 with errno set, as open().
int OpenWithoutWaiting(const QByteArray &path, int createFlags)
{
    int fd;
    do
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | createFlags, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// 0 when `fd` is a regular file, else the error; fills *opened.
int CheckRegularFile(int fd, struct stat *opened)
{
    if (::fstat(fd, opened) != 0)
        return errno;
    return S_ISREG(opened->st_mode) ? 0 : kNotRegularFile;
}

} // namespace

QString AppendErrorText(int error)
{
    if (error == kNotRegularFile)
        return QCoreApplication::translate("CAppendFile", "它不是普通文件（管道、设备或套接字），不向其中写入");
    return QString::fromLocal8Bit(std::strerror(error));
}

CAppendFile::~CAppendFile()
{
    Close();
}

int CAppendFile::Append(const QByteArray &path, const QByteArray &bytes)
{
    if (!StillNamedBy(path)) {
        if (m_bMadeHere && path == m_path)
            return NameLost(path);
        Close();
        if (const int error = Open(path, O_CREAT))
            return error;
    }
    const int error = WriteAll(m_fd, bytes);
    if (error != 0 && !m_bMadeHere)
        Close();   // the next record starts from a fresh open and its own verdict
    return error;
}

int CAppendFile::CreateNew(const QByteArray &path)
{
    Close();
    const int error = Open(path, O_CREAT | O_EXCL);
    m_bMadeHere = error == 0;
    return error;
}

void CAppendFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);   // the records are written already; close adds nothing to them
    m_fd = -1;
    m_path.clear();
    m_bMadeHere = false;
}

bool CAppendFile::StillNamedBy(const QByteArray &path) const
{
    if (m_fd < 0 || path != m_path)
        return false;
    struct stat named;
    return ::stat(path.constData(), &named) == 0 && named.st_dev == m_device && named.st_ino == m_inode;
}

// The descriptor itself is judged, not the name: what the name holds may
// change between a look at it and the open.
int CAppendFile::Open(const QByteArray &path, int createFlags)
{
    // A name that is taken, by anything, fails a new file's open by itself.
    if ((createFlags & O_EXCL) == 0 && NamesOtherThanFile(path))
        return kNotRegularFile;
    const int fd = OpenWithoutWaiting(path, createFlags);
    if (fd < 0)
        return errno == ENXIO ? kNotRegularFile : errno;
    struct stat opened;
    if (const int error = CheckRegularFile(fd, &opened)) {
        ::close(fd);
        return error;
    }
    // A regular file's writes wait for the disk as they always did.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    m_path = path;
    m_device = opened.st_dev;
    m_inode = opened.st_ino;
    return 0;
}
