/*
 * Sets up a pseudo-terminal in raw mode and plays the far end of the line through its master
 * descriptor. That descriptor is non-blocking, so writing tries first and polls for room, while
 * reading polls before each read. It is -1 when setup fails or the line is closed.
 */
#include "PtyPair.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0)
        return;
    termios raw{};
    const char *slave = nullptr;
    if (::grantpt(master) == 0 && ::unlockpt(master) == 0 && (slave = ::ptsname(master)) != nullptr
        && ::tcgetattr(master, &raw) == 0) {
        ::cfmakeraw(&raw);
        if (::tcsetattr(master, TCSANOW, &raw) == 0) {
            // Set only once every step has succeeded, so an open pair has a raw line and a slave
            // path; any earlier failure closes the local descriptor.
            m_nMaster = master;
            m_strSlavePath = QString::fromLocal8Bit(slave);
            return;
        }
    }
    ::close(master);
}

PtyPair::~PtyPair()
{
    CloseMaster();
}

bool PtyPair::Write(const QByteArray &bytes, int timeoutMs)
{
    return WriteSome(bytes, timeoutMs) == bytes.size();
}

qsizetype PtyPair::WriteSome(const QByteArray &bytes, int timeoutMs)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_nMaster, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
        // Each wait gets the full timeoutMs again: it bounds one stall, not the whole call.
        pollfd room{m_nMaster, POLLOUT, 0};
        // A hung-up line reports POLLHUP without room: do not spin on it.
        if (::poll(&room, 1, timeoutMs) <= 0 || !(room.revents & POLLOUT))
            break;
    }
    return done;
}

QByteArray PtyPair::Read(int count, int quietMs)
{
    QByteArray bytes;
    char chunk[4096];
    while (bytes.size() < count) {
        pollfd ready{m_nMaster, POLLIN, 0};
        if (::poll(&ready, 1, quietMs) <= 0 || !(ready.revents & POLLIN))
            break;
        // Takes up to 4096 bytes whatever is still missing, so the result can exceed count.
        const ssize_t n = ::read(m_nMaster, chunk, sizeof chunk);
        if (n <= 0)
            break;
        bytes.append(chunk, n);
    }
    return bytes;
}

void PtyPair::CloseMaster()
{
    if (m_nMaster >= 0)
        ::close(m_nMaster);
    m_nMaster = -1;
}
