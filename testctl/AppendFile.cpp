#include "AppendFile.h"

#include <cerrno>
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

} // namespace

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

int CAppendFile::Open(const QByteArray &path, int createFlags)
{
    int fd;
    do
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | createFlags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    struct stat opened;
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    m_fd = fd;
    m_path = path;
    m_device = opened.st_dev;
    m_inode = opened.st_ino;
    return 0;
}
