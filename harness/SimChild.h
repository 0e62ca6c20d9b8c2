#pragma once
// corvane-sim as a child process of a benchmark or a long test: started in
// the current XDG_RUNTIME_DIR, its line held open past its end, and ended
// with its counts read back.

#include <QJsonObject>
#include <QProcess>
#include <QStringList>

class CSimChild {
public:
    CSimChild() = default;
    ~CSimChild();

    CSimChild(const CSimChild &) = delete;
    CSimChild &operator=(const CSimChild &) = delete;

    // Starts it and waits until it has published its port. False, with the
    // reason in *error, when it did not get that far within `timeoutMs`.
    bool Start(const QStringList &arguments, QString *error, int timeoutMs = 5000);
    bool IsRunning() const { return m_process.state() != QProcess::NotRunning; }

    // Takes a duplicate of its pty master. It counts a report as sent once
    // the report is in the pty, but its end closes the master, and the pty
    // then drops whatever the console has not read yet: held, the line
    // outlives it until the console has read everything. False, with the
    // reason in *error, when the system does not let us.
    bool HoldLine(QString *error);
    // Closes the held duplicate: the line goes away.
    void ReleaseLine();

    // Asks it to end (SIGTERM); its counts, or an empty object when it
    // printed none within `timeoutMs`.
    QJsonObject End(int timeoutMs = 10000);
    QByteArray StandardError() { return m_process.readAllStandardError(); }

    static QString Program();

private:
    void Signal(int signo);

    QProcess m_process;
    QByteArray m_output;
    int m_nHeldMaster = -1;
};

// One count of the simulator's JSON line, e.g. SimCount(counts, "reports",
// "DWXX"); -1 when it is missing.
int SimCount(const QJsonObject &counts, const char *group, const char *key);
