/*
 * Plays the far end of a serial line on the master side of a pseudo-terminal, while the console
 * opens the slave by path or through a COMn link. The sandbox has to exist before a linked peer is
 * built, since it redirects XDG_RUNTIME_DIR and makes the folder that the link goes into. The
 * master is non-blocking, so poll does the waiting and sets the time limits. A master of -1 marks
 * a closed peer, and the transfer loops then end without touching a descriptor.
 */
#include "PtyPeer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

PortLinkSandbox::PortLinkSandbox()
{
    // qgetenv gives an empty array both for an unset variable and for an empty one, so its
    // presence is kept apart; the destructor needs it to choose between restoring and unsetting.
    m_bHadRuntimeDir = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    m_oldRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit());
    QDir().mkpath(LinkFolder());
    // The console follows links only from folders nobody else may write to,
    // whatever the umask.
    for (const QString &folder : {m_dir.path() + QStringLiteral("/corvane"), LinkFolder()})
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

PortLinkSandbox::~PortLinkSandbox()
{
    if (m_bHadRuntimeDir)
        qputenv("XDG_RUNTIME_DIR", m_oldRuntimeDir);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

QString PortLinkSandbox::LinkFolder() const
{
    return m_dir.path() + QStringLiteral("/corvane/ports");
}

PtyPeer::PtyPeer()
{
    // O_NOCTTY keeps the line from becoming our controlling terminal. O_NONBLOCK makes reads and
    // writes return EAGAIN instead of waiting, which the timeouts and Drain rely on.
    m_nMaster = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_nMaster < 0 || grantpt(m_nMaster) != 0 || unlockpt(m_nMaster) != 0) {
        Close();
        return;
    }
    // Raw from the start, so that nothing written before the console opens
    // the slave is echoed or translated.
    termios tio {};
    if (tcgetattr(m_nMaster, &tio) != 0) {
        Close();
        return;
    }
    cfmakeraw(&tio);
    if (tcsetattr(m_nMaster, TCSANOW, &tio) != 0) {
        Close();
        return;
    }
    // ptsname returns a static buffer that a later call may overwrite, so the path is copied at
    // once.
    m_strSlave = QString::fromLocal8Bit(ptsname(m_nMaster));
}

PtyPeer::PtyPeer(const PortLinkSandbox &sandbox, int comNumber) : PtyPeer()
{
    // With no pseudo-terminal the link name stays empty, and the destructor then removes nothing.
    if (!IsOpen())
        return;
    m_strLink = sandbox.LinkFolder() + QStringLiteral("/COM%1").arg(comNumber);
    // QFile::link does not replace an existing name, so a link left there earlier has to go first.
    QFile::remove(m_strLink);
    QFile::link(m_strSlave, m_strLink);
}

PtyPeer::~PtyPeer()
{
    Close();
    if (!m_strLink.isEmpty())
        QFile::remove(m_strLink);
}

bool PtyPeer::Write(const QByteArray &bytes, int timeoutMs)
{
    return WriteSome(bytes, timeoutMs) == bytes.size();
}

qsizetype PtyPeer::WriteSome(const QByteArray &bytes, int timeoutMs)
{
    qsizetype done = 0;
    QDeadlineTimer deadline(timeoutMs);
    while (done < bytes.size() && m_nMaster >= 0) {
        // The pty may take only part: if 4000 of 6000 bytes go in, the next turn writes the
        // remaining 2000 from offset 4000.
        const ssize_t n = ::write(m_nMaster, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
        pollfd room {m_nMaster, POLLOUT, 0};
        // A hung-up line reports POLLHUP without room: do not spin on it.
        const int wait = int(deadline.remainingTime());
        if (wait <= 0 || ::poll(&room, 1, wait) <= 0 || !(room.revents & POLLOUT))
            break;
    }
    return done;
}

QByteArray PtyPeer::Read(int waitMs, int quietMs)
{
    QByteArray got;
    QDeadlineTimer deadline(waitMs);
    while (m_nMaster >= 0) {
        // Until the first byte the overall deadline counts; after it only the quiet time does, so
        // a steady flow may run past waitMs.
        const int wait = got.isEmpty() ? int(deadline.remainingTime()) : quietMs;
        if (wait <= 0)
            break;
        // Let the console's thread run while we wait for it to write.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pollfd pfd { m_nMaster, POLLIN, 0 };
        // Waiting in slices of at most 10 ms lets the console's events run in between. With
        // quietMs at 50, an empty slice is followed by one more poll of 50 ms, so about 60 ms of
        // silence ends the read; bytes seen by that second poll are fetched on the next turn.
        if (poll(&pfd, 1, qMin(wait, 10)) <= 0) {
            if (!got.isEmpty() && wait == quietMs) {
                // Quiet for one short poll: check once more, then stop.
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                if (poll(&pfd, 1, quietMs) <= 0)
                    break;
            }
            continue;
        }
        char buf[4096];
        const ssize_t n = ::read(m_nMaster, buf, sizeof buf);
        if (n > 0)
            got.append(buf, n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            break; // EIO: no slave side open
    }
    return got;
}

QByteArray PtyPeer::ReadExactly(int count, int timeoutMs)
{
    QByteArray got;
    QDeadlineTimer deadline(timeoutMs);
    while (got.size() < count && m_nMaster >= 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pollfd pfd { m_nMaster, POLLIN, 0 };
        if (poll(&pfd, 1, 10) <= 0)
            continue;
        char buf[4096];
        // Asking for no more than is still missing leaves later bytes in the pty for the next
        // read.
        const ssize_t n = ::read(m_nMaster, buf, size_t(qMin<qsizetype>(sizeof buf, count - got.size())));
        if (n > 0)
            got.append(buf, n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
    }
    return got;
}

QByteArray PtyPeer::ReadUntilQuiet(int count, int quietMs)
{
    QByteArray bytes;
    char chunk[4096];
    while (bytes.size() < count && m_nMaster >= 0) {
        pollfd ready {m_nMaster, POLLIN, 0};
        // The quiet time starts again with each chunk. A hang-up without data also wakes poll, and
        // the missing POLLIN ends the loop.
        if (::poll(&ready, 1, quietMs) <= 0 || !(ready.revents & POLLIN))
            break;
        const ssize_t n = ::read(m_nMaster, chunk, sizeof chunk);
        if (n <= 0)
            break;
        bytes.append(chunk, n);
    }
    return bytes;
}

void PtyPeer::Drain()
{
    char buf[4096];
    while (m_nMaster >= 0 && ::read(m_nMaster, buf, sizeof buf) > 0) {
    }
}

void PtyPeer::Close()
{
    // Closing again does nothing, so the destructor may follow an explicit Close.
    if (m_nMaster >= 0)
        ::close(m_nMaster);
    m_nMaster = -1;
}
