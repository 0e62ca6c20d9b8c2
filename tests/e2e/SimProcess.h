#pragma once
// corvane-sim run as a child process for a test: started with the given
// options in the current XDG_RUNTIME_DIR, stopped with SIGTERM, and its last
// line read back as the counts it kept.

#include <QJsonObject>
#include <QProcess>
#include <QStringList>

class SimProcess {
public:
    SimProcess() = default;
    ~SimProcess();

    // Starts it and waits for the device and COM lines. False (with the
    // reason in Error()) when it did not get that far within `timeoutMs`.
    bool Start(const QStringList &arguments, int timeoutMs = 5000);
    QString DevicePath() const { return m_strDevice; }
    QString PortName() const { return m_strPort; }
    QString Error() const { return m_strError; }
    qint64 Pid() const { return m_process.processId(); }
    bool IsRunning() const { return m_process.state() != QProcess::NotRunning; }

    // SIGTERM, then the counts it printed; empty when it printed none.
    QJsonObject Stop(int timeoutMs = 5000);
    // Waits for it to end by itself (its duration), then its counts.
    QJsonObject WaitForEnd(int timeoutMs);
    int ExitCode() const { return m_process.exitCode(); }
    QByteArray StandardError() { return m_process.readAllStandardError(); }

    static QString Program();

private:
    QJsonObject CountsFromOutput();

    QProcess m_process;
    QByteArray m_output;
    QString m_strDevice;
    QString m_strPort;
    QString m_strError;
};

// The counts by their two names, e.g. Count(json, "reports", "DWXX").
int Count(const QJsonObject &counts, const char *group, const char *key);
