/*
 * Passes device changes on as returned(device) once the remembered port is found again; Remember
 * must come before Await.
 */
#include "PortReturnWatch.h"

#include "PortNames.h"

CPortReturnWatch::CPortReturnWatch(QObject *parent) : QObject(parent)
{
    connect(&m_watcher, &CDeviceWatcher::devicesChanged, this, &CPortReturnWatch::Look);
}

void CPortReturnWatch::Await()
{
    m_away.start();
    m_watcher.Start(PortLinkFolder());
}

void CPortReturnWatch::Cancel()
{
    m_watcher.Stop();
}

void CPortReturnWatch::Look()
{
    if (!IsAwaiting())
        return;
    const QString device = ReturnedDevice(m_identity);
    // A hit does not end the watch; only Cancel stops the watcher.
    if (!device.isEmpty())
        emit returned(device);
}
