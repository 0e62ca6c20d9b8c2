#pragma once
// Waits for a lost port's device to come back. The identity is taken while
// the port is open (once the device is gone it can no longer say what it
// was); after a loss, every change the device watcher reports is looked at
// until the device is there again.

#include "DeviceWatcher.h"
#include "PortIdentity.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class CPortReturnWatch : public QObject {
    Q_OBJECT

public:
    explicit CPortReturnWatch(QObject *parent = nullptr);

    void Remember(const CPortIdentity &identity) { m_identity = identity; }
    const CPortIdentity &Identity() const { return m_identity; }

    void Await();
    void Cancel();
    bool IsAwaiting() const { return m_watcher.IsWatching(); }
    // Since Await().
    qint64 AwayMs() const { return m_away.isValid() ? m_away.elapsed() : 0; }
    const CDeviceWatcher &Watcher() const { return m_watcher; }

signals:
    // The device is back at `device`. Emitted again at the next change
    // while the watch goes on, so an open that failed is tried again.
    void returned(const QString &device);

private:
    void Look();

    CPortIdentity m_identity;
    CDeviceWatcher m_watcher;
    QElapsedTimer m_away;
};
