#include "PtyLine.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

CPtyLine::CPtyLine(QObject *parent) : CSimLine(parent)
{
    m_peerPoll.setInterval(kReopenPollMs);
    connect(&m_peerPoll, &QTimer::timeout, this, &CPtyLine::LookForPeer);
}

CPtyLine::~CPtyLine()
{
    Close();
}

void CPtyLine::Close()
{
    m_peerPoll.stop();
    delete m_pReadNotifier;
    m_pReadNotifier = nullptr;
    if (m_nMaster >= 0)
        ::close(m_nMaster);
    m_nMaster = -1;
    m_bPeerOpen = false;
    m_strSlave.clear();
}

bool CPtyLine::Open(QString *error)
{
    Close();
    m_nMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_nMaster < 0 || ::grantpt(m_nMaster) != 0 || ::unlockpt(m_nMaster) != 0) {
        *error = QStringLiteral("cannot open a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Raw, so that nothing is echoed or translated before the console sets
    // the line up its own way.
    termios tio {};
    ::tcgetattr(m_nMaster, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_nMaster, TCSANOW, &tio);
    m_strSlave = QString::fromLocal8Bit(::ptsname(m_nMaster));
    // A slave that was never opened shows no hang-up; one opened and closed
    // does. Open and close it once, so that "nobody there" looks the same
    // before the first open as after every close.
    const int slave = ::open(::ptsname(m_nMaster), O_RDWR | O_NOCTTY);
    if (slave >= 0)
        ::close(slave);

    m_pReadNotifier = new QSocketNotifier(qintptr(m_nMaster), QSocketNotifier::Read, this);
    connect(m_pReadNotifier, &QSocketNotifier::activated, this, &CPtyLine::OnReadable);
    EnterWaiting();
    return true;
}

std::int64_t CPtyLine::Write(const char *bytes, std::int64_t count)
{
    if (!m_bPeerOpen || count <= 0)
        return 0;
    const ssize_t n = ::write(m_nMaster, bytes, size_t(count));
    if (n >= 0)
        return n;
    return errno == EAGAIN || errno == EINTR ? 0 : -1;
}

void CPtyLine::OnReadable()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_nMaster, buffer, sizeof buffer);
        if (n > 0) {
            emit BytesReceived(QByteArray(buffer, int(n)));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // EIO: the console closed its side.
        EnterWaiting();
        emit PeerClosed();
        return;
    }
}

// The master keeps reading as ready while nobody is there; the notifier
// would wake us without end, so it rests until the slave is open again.
void CPtyLine::EnterWaiting()
{
    m_bPeerOpen = false;
    m_pReadNotifier->setEnabled(false);
    m_peerPoll.start();
}

void CPtyLine::LookForPeer()
{
    if (IsHungUp())
        return;
    m_peerPoll.stop();
    m_bPeerOpen = true;
    m_pReadNotifier->setEnabled(true);
    emit PeerOpened();
}

bool CPtyLine::IsHungUp() const
{
    pollfd pfd {m_nMaster, POLLIN, 0};
    return ::poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLHUP);
}
