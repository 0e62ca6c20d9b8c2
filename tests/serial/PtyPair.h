#pragma once
// A pseudo-terminal whose master side plays the terminal at the far end of
// the line; the console opens the slave.

#include <QByteArray>
#include <QString>

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool IsOpen() const { return m_nMaster >= 0; }
    QString SlavePath() const { return m_strSlavePath; }

    // Writes all of `bytes`, waiting for room as long as `timeoutMs` allows.
    bool Write(const QByteArray &bytes, int timeoutMs = 2000);
    // Writes what fits within `timeoutMs`; the number of bytes written.
    qsizetype WriteSome(const QByteArray &bytes, int timeoutMs);
    // Whatever the console wrote, until `count` bytes have come or no byte
    // has come for `quietMs`.
    QByteArray Read(int count, int quietMs = 1000);
    // The terminal goes away: the slave then reads EIO.
    void CloseMaster();

private:
    int m_nMaster = -1;
    QString m_strSlavePath;
};
