/*
 * Carries a signal from the handler to the event loop through a process-wide pipe. Install makes
 * the pipe and its notifier before it sets the handlers, so OnSignal has somewhere to write;
 * OnReadable then emits Signalled.
 */
#include "SignalPipe.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Ctrl+C, kill, and the terminal it was started from going away.
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

int g_pipe[2] = {-1, -1};

void OnSignal(int signo)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = char(signo);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

CSignalPipe::CSignalPipe(QObject *parent) : QObject(parent) {}

CSignalPipe::~CSignalPipe()
{
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int signo : kEndSignals)
        ::sigaction(signo, &dfl, nullptr);
}

bool CSignalPipe::Install()
{
    // Non-blocking at both ends: a full pipe cannot hang the handler, and OnReadable's loop ends
    // once the pipe is empty.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_pNotifier = new QSocketNotifier(qintptr(g_pipe[0]), QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CSignalPipe::OnReadable);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signo : kEndSignals) {
        if (::sigaction(signo, &action, nullptr) != 0)
            return false;
    }
    return true;
}

void CSignalPipe::OnReadable()
{
    char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1)
        emit Signalled(int(byte));
}
