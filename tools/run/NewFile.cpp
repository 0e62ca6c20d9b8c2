/*
 * Makes an output file in three steps: Reserve() opens a temporary file beside the target, Write()
 * fills it, and TakeName() renames it without replacing anything. Two flags carry the state:
 * reserved while the temporary file is held, published once the target name is taken. After
 * publishing, Write() goes to the named file itself, and only if device and inode still match
 * those noted at the rename.
 */
#include "NewFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why nothing new can be made at `path`; empty when nothing stands there.
QString Occupied(const QString &path)
{
    // lstat() looks at a symbolic link itself, so even a link that points nowhere counts as
    // occupying the name.
    struct stat st {};
    // Only ENOENT means a free name; any other failure is returned as the reason, because it
    // leaves open what stands there.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? QString() : SystemReason(errno);
    if (S_ISDIR(st.st_mode))
        return QCoreApplication::translate("corvane-run", "it is a folder");
    if (!S_ISREG(st.st_mode))
        return QCoreApplication::translate("corvane-run", "it is not a regular file");
    return QCoreApplication::translate("corvane-run",
                                       "the file exists, and corvane-run replaces no file: give a new name");
}

// The permissions a file made by open() would get.
mode_t NewFileMode()
{
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0666
    // & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// rename() would replace a file that came to the name during the run.
int RenameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // These two errors are taken as a missing flag and lead to the hard link; others, such as
    // EEXIST, go back to the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a hard link is refused just the same.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

} // namespace

CNewFile::CNewFile(const QString &target) : m_strTarget(target) {}

CNewFile::~CNewFile() = default;

QString CNewFile::Reserve()
{
    const QString occupied = Occupied(m_strTarget);
    if (!occupied.isEmpty())
        return QCoreApplication::translate("corvane-run", "%1: %2").arg(m_strTarget, occupied);
    const QFileInfo target(m_strTarget);
    // It must be in the target's folder, as a rename does not cross file systems. For "out.csv"
    // the template is ".out.csv.XXXXXX", whose last part Qt makes unique.
    m_temp.setFileTemplate(target.dir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!m_temp.open())
        return QCoreApplication::translate("corvane-run", "%1 cannot be created: %2")
            .arg(m_strTarget, m_temp.errorString());
    m_bReserved = true;
    return QString();
}

QString CNewFile::Publish(const QByteArray &bytes)
{
    const QString failure = Write(bytes);
    return failure.isEmpty() ? TakeName() : failure;
}

QString CNewFile::Write(const QByteArray &bytes)
{
    if (m_bPublished)
        return Rewrite(bytes);
    if (!m_bReserved)
        return Fail(QCoreApplication::translate("corvane-run", "no file was reserved"));
    // Emptied first, so that a shorter second write leaves no tail of the first. flush() hands
    // Qt's buffer to the system, which fsync() below depends on.
    if (!m_temp.seek(0) || !m_temp.resize(0) || m_temp.write(bytes) != bytes.size() || !m_temp.flush())
        return Fail(m_temp.errorString());
    // The bytes reach the disk before the file can take its name. QTemporaryFile makes files for
    // the owner alone, so the usual permissions are set here.
    if (::fsync(m_temp.handle()) != 0 || ::fchmod(m_temp.handle(), NewFileMode()) != 0)
        return Fail(SystemReason(errno));
    return QString();
}

// The file that took the name, and no other that may stand there now.
QString CNewFile::Rewrite(const QByteArray &bytes)
{
    // Without O_CREAT a removed file is not made anew, and without O_TRUNC nothing is emptied
    // before the identity check below. O_NONBLOCK keeps a FIFO at that name from stalling the run.
    const int fd = ::open(QFile::encodeName(m_strTarget).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return SystemReason(errno);
    struct stat st {};
    QString failure;
    if (::fstat(fd, &st) != 0)
        failure = SystemReason(errno);
    else if (st.st_dev != m_device || st.st_ino != m_inode)
        failure = QCoreApplication::translate("corvane-run", "another file took its place during the run");
    else if (::ftruncate(fd, 0) != 0)
        failure = SystemReason(errno);
    // write() may take only part: if 4 of 10 bytes go, the next call starts at offset 4 with 6
    // left. A failure above skips the loop.
    for (qsizetype done = 0; failure.isEmpty() && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failure = SystemReason(n < 0 ? errno : ENOSPC);
        else
            done += n;
    }
    if (failure.isEmpty() && ::fsync(fd) != 0)
        failure = SystemReason(errno);
    ::close(fd);
    return failure;
}

void CNewFile::Abandon()
{
    // TakeName() clears the flag on success and on EEXIST, so a published or kept file is not
    // removed here.
    if (!m_bReserved)
        return;
    m_bReserved = false;
    m_temp.close();
    m_temp.remove();
}

QString CNewFile::Fail(const QString &reason)
{
    Abandon();
    return reason;
}

// A name taken meanwhile keeps its file, and the run's bytes stay in the
// temporary file, which is named.
QString CNewFile::TakeName()
{
    if (m_bPublished)
        return QString();
    if (!m_bReserved)
        return QCoreApplication::translate("corvane-run", "no file was reserved");
    const QString temp = m_temp.fileName();
    struct stat st {};
    // Noted while the handle is still open; the file keeps its inode through the rename or the
    // hard link, so Rewrite() can recognise it.
    if (::fstat(m_temp.handle(), &st) == 0) {
        m_device = st.st_dev;
        m_inode = st.st_ino;
    }
    const int error = RenameNoReplace(QFile::encodeName(temp), QFile::encodeName(m_strTarget));
    m_temp.close();
    m_bPublished = error == 0;
    // In both cases the file must outlive this object: it now has the target name, or it holds the
    // only copy of the run's bytes. Other errors leave it reserved, and Fail() removes it.
    if (error == 0 || error == EEXIST) {
        m_bReserved = false;
        m_temp.setAutoRemove(false);
    }
    if (error == 0)
        return QString();
    if (error == EEXIST) {
        return QCoreApplication::translate("corvane-run", "the name was taken during the run, and that file is left "
                                                          "as it is; the run's file is %1")
            .arg(temp);
    }
    return Fail(SystemReason(error));
}
