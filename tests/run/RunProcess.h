#pragma once
// corvane-run as a user runs it: a child process with no display, in a
// folder of the test's, its output read as it comes.

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/types.h>

// What a job on a machine without a desktop gives it.
inline QProcessEnvironment Headless()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

class RunProcess {
public:
    explicit RunProcess(const QString &folder)
    {
        m_process.setProcessEnvironment(Headless());
        m_process.setWorkingDirectory(folder);
    }
    ~RunProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    void Start(const QStringList &arguments) { m_process.start(QStringLiteral(CORVANE_RUN_PATH), arguments); }
    bool Finish(int timeoutMs = 25000) { return m_process.waitForFinished(timeoutMs); }
    // Waits until standard output or standard error holds `text`.
    bool WaitForOutput(const QString &text, int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!Out().contains(text) && !Err().contains(text) && !deadline.hasExpired())
            m_process.waitForReadyRead(50);
        return Out().contains(text) || Err().contains(text);
    }
    void Signal(int signo) { ::kill(pid_t(m_process.processId()), signo); }
    qint64 Pid() const { return m_process.processId(); }
    int ExitCode() const { return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1; }
    QString Out()
    {
        m_out += m_process.readAllStandardOutput();
        return QString::fromUtf8(m_out);
    }
    QString Err()
    {
        m_err += m_process.readAllStandardError();
        return QString::fromUtf8(m_err);
    }
    QJsonObject Json() { return QJsonDocument::fromJson(Out().toUtf8()).object(); }

private:
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

// The system's Python first: Debian's python3-junitparser is installed for
// it, whatever other Python comes first on the path.
inline QString PythonWith(const QString &module)
{
    for (const QString &python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import ") + module});
        if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return python;
    }
    return QString();
}

