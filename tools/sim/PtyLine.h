#pragma once
// The simulator's end of the line: the master side of a pseudo-terminal.
// The console opens the slave like a serial port, and may close and reopen
// it at any time. While it is closed the master reads EIO and reports a
// hang-up; the line then waits, looking every 100 ms, for the next open, and
// writes nothing meanwhile (the pty would keep it for the next opener).

#include "SimLine.h"

#include <QTimer>

class QSocketNotifier;

class CPtyLine : public CSimLine {
    Q_OBJECT

public:
    static constexpr int kReopenPollMs = 100;

    explicit CPtyLine(QObject *parent = nullptr);
    ~CPtyLine() override;

    // Opens a raw pseudo-terminal (a new one, if one is open). False with
    // *error set on failure.
    bool Open(QString *error) override;
    // Closes the master: the device goes away, and a console that has the
    // slave open sees it lost, as with an adapter pulled out.
    void Close() override;
    QString SlavePath() const { return m_strSlave; }
    QString Where() const override { return m_strSlave; }
    bool IsDevice() const override { return true; }
    bool IsPeerOpen() const override { return m_bPeerOpen; }

    // Writes what the master takes now: the count written, 0 when the pty
    // is full or nobody has the slave open, -1 on a failure.
    std::int64_t Write(const char *bytes, std::int64_t count) override;

private:
    void OnReadable();
    void LookForPeer();
    void EnterWaiting();
    bool IsHungUp() const;

    int m_nMaster = -1;
    QString m_strSlave;
    bool m_bPeerOpen = false;
    QSocketNotifier *m_pReadNotifier = nullptr;
    QTimer m_peerPoll;
};
