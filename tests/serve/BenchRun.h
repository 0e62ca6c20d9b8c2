#pragma once
// A bench of simulated terminals under corvane-run with --serve on the
// loopback, as a user starts one: one simulator per terminal, the run's
// serving line read for the port the system gave it.

#include "RunProcess.h"
#include "SimProcess.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class BenchRun {
public:
    explicit BenchRun(const QString &folder) : m_run(folder), m_folder(folder) {}

    // Terminals COM1… with addresses 173041…, each with its own simulator
    // options.
    bool StartSims(const QList<QStringList> &options)
    {
        for (qsizetype i = 0; i < options.size(); ++i) {
            m_sims.push_back(std::make_unique<SimProcess>());
            const QStringList args = QStringList{"--port", QStringLiteral("COM%1").arg(i + 1), "--address",
                                                 Address(int(i)), "--service-freq", "0"}
                + options[i];
            if (!m_sims.back()->Start(args)) {
                m_strError = m_sims.back()->Error();
                return false;
            }
        }
        return true;
    }
    // corvane-run on every simulator's port, with `arguments` after them;
    // true once it serves.
    bool StartRun(const QStringList &arguments)
    {
        QStringList all;
        for (std::size_t i = 0; i < m_sims.size(); ++i)
            all << "--port" << QStringLiteral("COM%1").arg(i + 1);
        m_run.Start(all + arguments);
        if (!m_run.WaitForOutput(QStringLiteral("read-only on http://127.0.0.1:"), 10000)) {
            m_strError = m_run.Err() + m_run.Out();
            return false;
        }
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("read-only on http://127\\.0\\.0\\.1:(\\d+)/")).match(m_run.Err() + m_run.Out());
        m_nPort = quint16(m.captured(1).toUInt());
        return m_nPort != 0;
    }
    static QString Address(int terminal) { return QString::number(173041 + terminal); }
    quint16 Port() const { return m_nPort; }
    RunProcess &Run() { return m_run; }
    SimProcess &Sim(int terminal) { return *m_sims[std::size_t(terminal)]; }
    int Terminals() const { return int(m_sims.size()); }
    QString Error() const { return m_strError; }
    // The run's process's resident memory, kB; 0 when it cannot be read.
    qint64 ResidentKb(qint64 pid) const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        return 0;
    }

private:
    RunProcess m_run;
    QString m_folder;
    std::vector<std::unique_ptr<SimProcess>> m_sims;
    quint16 m_nPort = 0;
    QString m_strError;
};
