#pragma once
// Tells when serial devices may have come or gone: udev's tty events where
// libudev is at hand, changes in the port-link folder (udev does not see
// those links), and a look once a second for whatever the two miss. It
// wakes only for those; nothing polls faster.

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class QFileSystemWatcher;
class QSocketNotifier;

class CDeviceWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr int kFallbackLookMs = 1000;

    explicit CDeviceWatcher(QObject *parent = nullptr);
    ~CDeviceWatcher() override;

    // Watches until Stop(), the link folder too when it exists.
    void Start(const QString &linkFolder);
    void Stop();
    bool IsWatching() const { return m_fallback.isActive(); }
    // False where the build has no libudev or the monitor could not start.
    bool HasUdevMonitor() const;

signals:
    void devicesChanged();

private:
    void StartUdevMonitor();
    void StopUdevMonitor();
    void OnUdevReadable();

    QTimer m_fallback;
    QFileSystemWatcher *m_pFolderWatcher = nullptr;
    struct UdevMonitor;
    std::unique_ptr<UdevMonitor> m_pUdev;
    QSocketNotifier *m_pUdevNotifier = nullptr;
};
