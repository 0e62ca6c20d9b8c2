#pragma once
// The far end of a serial line for tests and benchmarks: a raw
// pseudo-terminal whose master side plays the terminal. The slave is opened
// by its path, or published as COMn in a private port-link folder, so that
// the console opens it like any other port.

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
    // Opens a raw pseudo-terminal, its slave reached by SlavePath().
    PtyPeer();
    // The same, its slave also linked as COM<comNumber> in the sandbox's
    // link folder.
    PtyPeer(const PortLinkSandbox &sandbox, int comNumber = 1);
    ~PtyPeer();
    PtyPeer(const PtyPeer &) = delete;
    PtyPeer &operator=(const PtyPeer &) = delete;

    bool IsOpen() const { return m_nMaster >= 0; }
    QString SlavePath() const { return m_strSlave; }

    // Writes all of `bytes`, waiting for room as long as `timeoutMs` allows.
    bool Write(const QByteArray &bytes, int timeoutMs = 2000);
    // Writes what fits within `timeoutMs`; the number of bytes written.
    qsizetype WriteSome(const QByteArray &bytes, int timeoutMs);

    // The reads below let the caller's events run while they wait, for a
    // console on the same thread.
    // Whatever arrives within `waitMs` after the first byte stops flowing
    // for `quietMs`; empty when nothing came.
    QByteArray Read(int waitMs = 1000, int quietMs = 50);
    // Exactly `count` bytes, or fewer when `timeoutMs` runs out first.
    QByteArray ReadExactly(int count, int timeoutMs = 2000);
    // Up to `count` bytes, until none has come for `quietMs`; the caller's
    // events wait meanwhile (a port worker on its own thread writes).
    QByteArray ReadUntilQuiet(int count, int quietMs = 1000);
    // Drops whatever is waiting.
    void Drain();
    // Closes the master: the console's side sees the device go away (its
    // reads fail with EIO).
    void Close();

private:
    int m_nMaster = -1;
    QString m_strSlave;
    QString m_strLink;
};
