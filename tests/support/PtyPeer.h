#pragma once
// The far end of a serial line for tests: a pseudo-terminal whose slave is
// published as COMn in a private port-link folder, so that the console opens
// it like any other port. The test reads and writes the master side.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points XDG_RUNTIME_DIR at a fresh temporary folder for the life of the
// object, so that port links and nothing else of the user's are seen.
class PortLinkSandbox {
public:
    PortLinkSandbox();
    ~PortLinkSandbox();
    QString LinkFolder() const;   // .../corvane/ports
    QString Root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldRuntimeDir;
    bool m_bHadRuntimeDir = false;
};

class PtyPeer {
public:
    // Opens a raw pseudo-terminal and links its slave as COM<comNumber> in
    // the sandbox's link folder.
    PtyPeer(const PortLinkSandbox &sandbox, int comNumber = 1);
    ~PtyPeer();

    bool IsOpen() const { return m_nMaster >= 0; }
    QString SlavePath() const { return m_strSlave; }

    void Write(const QByteArray &bytes);
    // Whatever arrives within `waitMs` after the first byte stops flowing
    // for `quietMs`; empty when nothing came.
    QByteArray Read(int waitMs = 1000, int quietMs = 50);
    // Exactly `count` bytes, or fewer when `timeoutMs` runs out first.
    QByteArray ReadExactly(int count, int timeoutMs = 2000);
    // Drops whatever is waiting.
    void Drain();
    // Closes the master: the console's side sees the device go away.
    void Close();

private:
    int m_nMaster = -1;
    QString m_strSlave;
    QString m_strLink;
};
