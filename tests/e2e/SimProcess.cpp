/*
 * Runs the simulator as a child process and reads its standard output: two lines per terminal at
 * the start, one JSON line of counts at the end. Both phases append to m_output, which a new start
 * clears.
 */
#include "SimProcess.h"

#include <QDeadlineTimer>
#include <QJsonDocument>

#include <csignal>

SimProcess::~SimProcess()
{
    if (IsRunning()) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString SimProcess::Program()
{
    return QStringLiteral(CORVANE_SIM_PATH);
}

// A second start reads its own lines, not those of the run before.
bool SimProcess::StartTerminals(const QStringList &arguments, int terminals, int timeoutMs)
{
    m_output.clear();
    m_devices.clear();
    m_ports.clear();
    m_process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    m_process.start(Program(), arguments);
    QDeadlineTimer deadline(timeoutMs);
    while (m_output.count('\n') < 2 * terminals && !deadline.hasExpired()) {
        // At least 1 ms, since a negative wait would mean no time limit.
        if (!m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            if (m_process.state() == QProcess::NotRunning)
                break;
            continue;
        }
        m_output += m_process.readAllStandardOutput();
    }
    const QList<QByteArray> lines = m_output.split('\n');
    // Splitting gives one piece more than there are newlines: two terminals need 4 newlines, so 5
    // pieces.
    if (lines.size() < 2 * terminals + 1) {
        m_strError = QStringLiteral("corvane-sim did not start: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
        return false;
    }
    for (int i = 0; i < terminals; ++i) {
        m_devices << QString::fromLocal8Bit(lines[2 * i]);
        m_ports << QString::fromLocal8Bit(lines[2 * i + 1]);
    }
    return true;
}

QJsonObject SimProcess::Stop(int timeoutMs)
{
    Terminate();
    return WaitForEnd(timeoutMs);
}

void SimProcess::Terminate()
{
    // Once the child has ended its id is 0, and kill(0, ...) would signal the test's own process
    // group.
    if (IsRunning())
        ::kill(pid_t(m_process.processId()), SIGTERM);
}

QJsonObject SimProcess::WaitForEnd(int timeoutMs)
{
    if (IsRunning() && !m_process.waitForFinished(timeoutMs))
        return QJsonObject();
    return CountsFromOutput();
}

QJsonObject SimProcess::CountsFromOutput()
{
    m_output += m_process.readAllStandardOutput();
    // Trimmed so that the last piece is the counts line, not the empty one after its newline.
    const QList<QByteArray> lines = m_output.trimmed().split('\n');
    return QJsonDocument::fromJson(lines.last()).object();
}

int Count(const QJsonObject &counts, const char *group, const char *key)
{
    // A missing group or key gives -1, so it can't pass for a count of 0.
    return counts.value(QLatin1String(group)).toObject().value(QLatin1String(key)).toInt(-1);
}
