/*
 * Merges three sources into the one signal devicesChanged: a repeating timer, a watcher on the
 * link folder and, where built in, a udev monitor. The signal says only that a new look is due,
 * not what changed. The timer starts first and runs on even if the other two cannot.
 */
#include "DeviceWatcher.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

#ifdef CORVANE_HAVE_LIBUDEV
#include <libudev.h>
#endif

// Owns both udev handles, so each early return in StartUdevMonitor frees what was opened so far.
// Without libudev it is empty.
struct CDeviceWatcher::UdevMonitor {
#ifdef CORVANE_HAVE_LIBUDEV
    udev *context = nullptr;
    udev_monitor *monitor = nullptr;
    ~UdevMonitor()
    {
        if (monitor)
            udev_monitor_unref(monitor);
        if (context)
            udev_unref(context);
    }
#endif
};

CDeviceWatcher::CDeviceWatcher(QObject *parent) : QObject(parent)
{
    m_fallback.setInterval(kFallbackLookMs);
    connect(&m_fallback, &QTimer::timeout, this, &CDeviceWatcher::devicesChanged);
}

CDeviceWatcher::~CDeviceWatcher()
{
    Stop();
}

void CDeviceWatcher::Start(const QString &linkFolder)
{
    // Makes a second Start replace the first instead of adding another set of watchers.
    Stop();
    m_fallback.start();
    if (QFileInfo(linkFolder).isDir()) {
        m_pFolderWatcher = new QFileSystemWatcher({linkFolder}, this);
        connect(m_pFolderWatcher, &QFileSystemWatcher::directoryChanged, this, &CDeviceWatcher::devicesChanged);
    }
    StartUdevMonitor();
}

void CDeviceWatcher::Stop()
{
    m_fallback.stop();
    delete m_pFolderWatcher;
    m_pFolderWatcher = nullptr;
    StopUdevMonitor();
}

bool CDeviceWatcher::HasUdevMonitor() const
{
    return m_pUdevNotifier != nullptr;
}

void CDeviceWatcher::StopUdevMonitor()
{
    // The notifier goes before the monitor, because it watches a descriptor that the monitor owns
    // and closes.
    delete m_pUdevNotifier;
    m_pUdevNotifier = nullptr;
    m_pUdev.reset();
}

#ifdef CORVANE_HAVE_LIBUDEV

// Events after udev has run its rules, so that a device it announces has
// its final node and permissions.
void CDeviceWatcher::StartUdevMonitor()
{
    auto udevMonitor = std::make_unique<UdevMonitor>();
    udevMonitor->context = udev_new();
    if (!udevMonitor->context)
        return;
    udevMonitor->monitor = udev_monitor_new_from_netlink(udevMonitor->context, "udev");
    if (!udevMonitor->monitor
        || udev_monitor_filter_add_match_subsystem_devtype(udevMonitor->monitor, "tty", nullptr) < 0
        || udev_monitor_enable_receiving(udevMonitor->monitor) < 0)
        return;
    const int fd = udev_monitor_get_fd(udevMonitor->monitor);
    if (fd < 0)
        return;
    // Kept only once every step has worked, so a non-null notifier means a running monitor.
    m_pUdev = std::move(udevMonitor);
    m_pUdevNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_pUdevNotifier, &QSocketNotifier::activated, this, &CDeviceWatcher::OnUdevReadable);
}

void CDeviceWatcher::OnUdevReadable()
{
    bool any = false;
    // Empties the queue, so a burst of events gives one signal. Each received device carries a
    // reference that must be dropped.
    while (udev_device *device = udev_monitor_receive_device(m_pUdev->monitor)) {
        udev_device_unref(device);
        any = true;
    }
    if (any)
        emit devicesChanged();
}

#else

void CDeviceWatcher::StartUdevMonitor()
{
}

void CDeviceWatcher::OnUdevReadable()
{
}

#endif
