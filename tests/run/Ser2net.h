#pragma once
// Debian's ser2net as the tests run it: in front of one device (a
// simulator's pseudo-terminal), listening on the loopback alone with a
// raw and an RFC 2217 accepter, from a configuration written into a folder
// of its own. It can be killed and started again on the same ports.

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

class Ser2net {
public:
    ~Ser2net() { Kill(); }

    static QString Program()
    {
        return QStandardPaths::findExecutable(QStringLiteral("ser2net"),
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                               QStringLiteral("/sbin")});
    }

    // False, with the reason in Error(), when it does not take connections
    // within a few seconds.
    bool Start(const QString &device)
    {
        m_rawPort = FreePort();
        m_telnetPort = FreePort();
        QFile config(m_folder.filePath(QStringLiteral("ser2net.yaml")));
        if (!config.open(QIODevice::WriteOnly))
            return Fail(QStringLiteral("cannot write ") + config.fileName());
        config.write(QStringLiteral("connection: &raw\n"
                                    "    accepter: tcp,127.0.0.1,%1\n"
                                    "    connector: serialdev,%3,115200n81,local\n"
                                    "    options:\n"
                                    "      kickolduser: true\n"
                                    "connection: &rfc2217\n"
                                    "    accepter: telnet(rfc2217),tcp,127.0.0.1,%2\n"
                                    "    connector: serialdev,%3,115200n81,local\n"
                                    "    options:\n"
                                    "      kickolduser: true\n")
                         .arg(m_rawPort)
                         .arg(m_telnetPort)
                         .arg(device)
                         .toUtf8());
        config.close();
        return Restart();
    }

    // Starts it again on the same ports, as an operator restarts the service.
    bool Restart()
    {
        Kill();
        // Into a file, not a pipe: a benchmark measures the processor time
        // of the process that holds the pipe.
        m_process.setStandardOutputFile(m_folder.filePath(QStringLiteral("ser2net.log")), QIODevice::Append);
        m_process.setStandardErrorFile(m_folder.filePath(QStringLiteral("ser2net.log")), QIODevice::Append);
        m_process.start(Program(), {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("-c"),
                                    m_folder.filePath(QStringLiteral("ser2net.yaml")), QStringLiteral("-P"),
                                    m_folder.filePath(QStringLiteral("ser2net.pid"))});
        if (!m_process.waitForStarted(3000))
            return Fail(QStringLiteral("ser2net did not start: ") + m_process.errorString());
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            if (Listens(m_rawPort) && Listens(m_telnetPort))
                return true;
            QTest::qWait(50);
        }
        QFile log(m_folder.filePath(QStringLiteral("ser2net.log")));
        log.open(QIODevice::ReadOnly);
        return Fail(QStringLiteral("ser2net took no connection: ") + QString::fromUtf8(log.readAll()));
    }

    // As a crash or a pulled plug: no goodbye to the clients.
    void Kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(3000);
    }

    QString Raw() const { return QStringLiteral("socket://127.0.0.1:%1").arg(m_rawPort); }
    QString Rfc2217() const { return QStringLiteral("rfc2217://127.0.0.1:%1").arg(m_telnetPort); }
    QString Error() const { return m_strError; }

private:
    static quint16 FreePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }

    // The port is listened on (ser2net opens the device only once a client
    // comes, so the listening socket is all there is to see).
    static bool Listens(quint16 port)
    {
        QFile table(QStringLiteral("/proc/net/tcp"));
        if (!table.open(QIODevice::ReadOnly))
            return false;
        const QByteArray needle = QStringLiteral("0100007F:%1 00000000:0000 0A")
                                      .arg(port, 4, 16, QLatin1Char('0'))
                                      .toUpper()
                                      .toLatin1();
        return table.readAll().contains(needle);
    }

    bool Fail(const QString &why)
    {
        m_strError = why;
        return false;
    }

    QTemporaryDir m_folder;
    QProcess m_process;
    quint16 m_rawPort = 0;
    quint16 m_telnetPort = 0;
    QString m_strError;
};
