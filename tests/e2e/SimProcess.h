#pragma once
// corvane-sim run as a child process for a test: started with the given
// options in the current XDG_RUNTIME_DIR, stopped with SIGTERM, and its last
// line read back as the counts it kept. It may play several terminals.

#include <QJsonObject>
#include <QProcess>
#include <QStringList>

class SimProcess {
public:
    SimProcess() = default;
    ~SimProcess();

    // Starts it and waits for the device and COM lines. False (with the
    // reason in Error()) when it did not get that far within `timeoutMs`.
    bool Start(const QStringList &arguments, int timeoutMs = 5000) { return StartTerminals(arguments, 1, timeoutMs); }
    // The same for a simulator of several terminals: waits for the device
    // and COM lines of each.
    bool StartTerminals(const QStringList &arguments, int terminals, int timeoutMs = 5000);
    // By terminal, in command-line order.
    QString DevicePath(int terminal = 0) const { return m_devices.value(terminal); }
    QString PortName(int terminal = 0) const { return m_ports.value(terminal); }
    QString Error() const { return m_strError; }
    qint64 Pid() const { return m_process.processId(); }
    bool IsRunning() const { return m_process.state() != QProcess::NotRunning; }

    // SIGTERM, then the counts it printed; empty when it printed none.
    QJsonObject Stop(int timeoutMs = 5000);
    // SIGTERM only: the caller goes on reading its lines while it ends, then
    // takes its counts with WaitForEnd.
    void Terminate();
    // Waits for it to end by itself (its duration), then its counts.
    QJsonObject WaitForEnd(int timeoutMs);
    int ExitCode() const { return m_process.exitCode(); }
    QByteArray StandardError() { return m_process.readAllStandardError(); }

    static QString Program();

private:
    QJsonObject CountsFromOutput();

    QProcess m_process;
    QByteArray m_output;
    QStringList m_devices;
    QStringList m_ports;
    QString m_strError;
};

// The counts by their two names, e.g. Count(json, "reports", "DWXX").
int Count(const QJsonObject &counts, const char *group, const char *key);
