#pragma once
// Waits for a lost port's device to come back. The identity is taken while
// the port is open (once the device is gone it can no longer say what it
// was); after a loss, every change the device watcher reports is looked at
// until the device is there again. A network port has no device to watch:
// its server is called on instead, in the background and less often each
// time it does not answer, until it takes a connection again.

#include "DeviceWatcher.h"
#include "PortIdentity.h"
#include "ServerCall.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class CPortReturnWatch : public QObject {
    Q_OBJECT

public:
    // The first call on a lost server, the longest pause between two, and
    // how long one call may go unanswered.
    static constexpr int kFirstCallMs = 250;
    static constexpr int kLongestPauseMs = 5000;
    static constexpr int kCallMs = CServerCall::kCallMs;

    explicit CPortReturnWatch(QObject *parent = nullptr);
    ~CPortReturnWatch() override;

    void Remember(const CPortIdentity &identity) { m_identity = identity; m_strAddress.clear(); }
    // The port is the network port at `address` (socket://..., rfc2217://...).
    void RememberAddress(const QString &address) { m_identity = CPortIdentity{}; m_strAddress = address; }
    const CPortIdentity &Identity() const { return m_identity; }

    void Await();
    // Never waits: a call on its way is dropped.
    void Cancel();
    bool IsAwaiting() const { return m_watcher.IsWatching() || m_bCalling; }
    // Since Await().
    qint64 AwayMs() const { return m_away.isValid() ? m_away.elapsed() : 0; }
    const CDeviceWatcher &Watcher() const { return m_watcher; }

signals:
    // The device is back at `device` (or the server answers at its
    // address). Emitted again at the next change (the next call) while the
    // watch goes on, so an open that failed is tried again.
    void returned(const QString &device);

private:
    void Look();
    void CallServer();
    void OnCallFailed();
    void OnServerAnswered();

    CPortIdentity m_identity;
    QString m_strAddress;
    CDeviceWatcher m_watcher;
    QElapsedTimer m_away;
    bool m_bCalling = false;
    int m_nPauseMs = kFirstCallMs;
    QTimer m_nextCall;
    CServerCall m_call;
};
