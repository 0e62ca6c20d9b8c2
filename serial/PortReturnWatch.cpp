/*
 * Reports a lost port's return in one of two ways, chosen in Await() by whether an address is
 * remembered: device changes lead to Look(), while a network server is called on a timer. Both end
 * in returned(), and neither stops the watch by itself; that takes Cancel().
 */
#include "PortReturnWatch.h"

#include "PortNames.h"

#include <algorithm>

CPortReturnWatch::CPortReturnWatch(QObject *parent) : QObject(parent)
{
    connect(&m_watcher, &CDeviceWatcher::devicesChanged, this, &CPortReturnWatch::Look);
    m_nextCall.setSingleShot(true);
    connect(&m_nextCall, &QTimer::timeout, this, &CPortReturnWatch::CallServer);
    connect(&m_call, &CServerCall::answered, this, &CPortReturnWatch::OnServerAnswered);
    connect(&m_call, &CServerCall::failed, this, &CPortReturnWatch::OnCallFailed);
}

CPortReturnWatch::~CPortReturnWatch()
{
    Cancel();
}

void CPortReturnWatch::Await()
{
    m_away.start();
    if (m_strAddress.isEmpty()) {
        m_watcher.Start(PortLinkFolder());
        return;
    }
    m_bCalling = true;
    m_nPauseMs = kFirstCallMs;
    m_nextCall.start(m_nPauseMs);
}

void CPortReturnWatch::Cancel()
{
    m_watcher.Stop();
    m_bCalling = false;
    m_nextCall.stop();
    m_call.Cancel();
}

void CPortReturnWatch::Look()
{
    if (!IsAwaiting())
        return;
    const QString device = ReturnedDevice(m_identity);
    if (!device.isEmpty())
        emit returned(device);
}

// A server that takes a connection is back; the port opens its own.
void CPortReturnWatch::CallServer()
{
    if (m_bCalling)
        m_call.Start(m_strAddress);
}

void CPortReturnWatch::OnCallFailed()
{
    if (!m_bCalling)
        return;
    // The pause doubles after it is used: the first call comes after 250 ms, the next ones after
    // 250, 500, 1000, 2000 and 4000, then every 5000 ms.
    m_nextCall.start(m_nPauseMs);
    m_nPauseMs = std::min(m_nPauseMs * 2, kLongestPauseMs);
}

void CPortReturnWatch::OnServerAnswered()
{
    if (!m_bCalling)
        return;
    // Should the port not open after all, the server is called again.
    m_nextCall.start(m_nPauseMs);
    // Emitted last, so that a receiver calling Cancel() from its slot also stops the timer just
    // started.
    emit returned(m_strAddress);
}
