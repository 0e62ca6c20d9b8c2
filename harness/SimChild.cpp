/*
 * Runs the simulator as a child process and keeps its standard output from the start, because the
 * counts come as the last line of the same stream that announced the port. HoldLine needs the
 * child alive, so it comes before End; ReleaseLine comes after the console has read the rest. The
 * destructor kills a child that still runs and closes the held descriptor.
 */
#include "SimChild.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The descriptor through which a process holds a pty master; -1 when none.
int MasterDescriptorOf(qint64 pid)
{
    // The entries are links to devices, pipes and sockets as well as files; without QDir::System
    // those that are not plain files would be left out.
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget() == QLatin1String("/dev/ptmx"))
            return fd.fileName().toInt();
    }
    return -1;
}

QString SystemError(const char *call)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(call), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

CSimChild::~CSimChild()
{
    if (IsRunning()) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    ReleaseLine();
}

QString CSimChild::Program()
{
    return QStringLiteral(CORVANE_SIM_PATH);
}

// It prints its device and its COM name once the link is in place.
bool CSimChild::Start(const QStringList &arguments, QString *error, int timeoutMs)
{
    m_process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    m_process.start(Program(), arguments);
    const QDeadlineTimer deadline(timeoutMs);
    // Output may arrive in pieces, so line ends are counted over all of it: one complete line and
    // half of the next keep the wait going.
    while (m_output.count('\n') < 2 && !deadline.hasExpired() && IsRunning()) {
        if (m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            m_output += m_process.readAllStandardOutput();
    }
    if (m_output.count('\n') >= 2)
        return true;
    *error = QStringLiteral("corvane-sim did not start: %1")
                 .arg(QString::fromLocal8Bit(m_process.readAllStandardError()));
    return false;
}

// A child of ours may lend us its descriptors (pidfd_getfd), as it may be
// traced by us.
bool CSimChild::HoldLine(QString *error)
{
    // This number is valid only in the child's descriptor table; pidfd_getfd turns it into one of
    // our own for the same open master.
    const int target = MasterDescriptorOf(m_process.processId());
    if (target < 0) {
        *error = QStringLiteral("corvane-sim holds no pty master");
        return false;
    }
    const int pidfd = int(::syscall(SYS_pidfd_open, pid_t(m_process.processId()), 0));
    if (pidfd < 0) {
        *error = SystemError("pidfd_open");
        return false;
    }
    m_nHeldMaster = int(::syscall(SYS_pidfd_getfd, pidfd, target, 0));
    // The reason is taken before pidfd is closed, as that call may change errno.
    if (m_nHeldMaster < 0)
        *error = SystemError("pidfd_getfd");
    ::close(pidfd);
    return m_nHeldMaster >= 0;
}

void CSimChild::ReleaseLine()
{
    if (m_nHeldMaster >= 0)
        ::close(m_nHeldMaster);
    m_nHeldMaster = -1;
}

QJsonObject CSimChild::End(int timeoutMs)
{
    Signal(SIGTERM);
    // A child that outlasts the timeout is left running, and the destructor deals with it.
    if (IsRunning() && !m_process.waitForFinished(timeoutMs))
        return {};
    m_output += m_process.readAllStandardOutput();
    // If the last line is not a JSON object, parsing gives an empty one; split returns at least
    // one element, so last() is valid even without output.
    const QList<QByteArray> lines = m_output.trimmed().split('\n');
    return QJsonDocument::fromJson(lines.last()).object();
}

void CSimChild::Signal(int signo)
{
    if (IsRunning())
        ::kill(pid_t(m_process.processId()), signo);
}

int SimCount(const QJsonObject &counts, const char *group, const char *key)
{
    // A missing group becomes an empty object, so it gives -1 just as a missing key or a value
    // that is no number does.
    return counts.value(QLatin1String(group)).toObject().value(QLatin1String(key)).toInt(-1);
}
