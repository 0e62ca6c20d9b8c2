#include "PortReturnWatch.h"

#include "NetPortAddress.h"
#include "PortNames.h"

#include <QTcpSocket>
#include <algorithm>

CPortReturnWatch::CPortReturnWatch(QObject *parent) : QObject(parent)
{
    connect(&m_watcher, &CDeviceWatcher::devicesChanged, this, &CPortReturnWatch::Look);
    m_nextCall.setSingleShot(true);
    connect(&m_nextCall, &QTimer::timeout, this, &CPortReturnWatch::CallServer);
    m_callTimeout.setSingleShot(true);
    connect(&m_callTimeout, &QTimer::timeout, this, &CPortReturnWatch::OnCallFailed);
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
    m_callTimeout.stop();
    if (m_pCall) {
        m_pCall->disconnect(this);
        m_pCall->abort();
        m_pCall.reset();
    }
}

void CPortReturnWatch::Look()
{
    if (!IsAwaiting())
        return;
    const QString device = ReturnedDevice(m_identity);
    if (!device.isEmpty())
        emit returned(device);
}

// A connection that the server takes says it is back; it is put down at
// once, and the port opens its own.
void CPortReturnWatch::CallServer()
{
    const std::optional<NetPortAddress> address = ParseNetPortAddress(m_strAddress);
    if (!m_bCalling || !address)
        return;
    m_pCall = std::make_unique<QTcpSocket>();
    connect(m_pCall.get(), &QTcpSocket::connected, this, &CPortReturnWatch::OnServerAnswered);
    connect(m_pCall.get(), &QTcpSocket::errorOccurred, this, &CPortReturnWatch::OnCallFailed);
    m_callTimeout.start(kCallMs);
    m_pCall->connectToHost(address->host, address->port);
}

// Called from the socket's own signal: the socket goes later.
void CPortReturnWatch::OnCallFailed()
{
    m_callTimeout.stop();
    if (m_pCall) {
        m_pCall->disconnect(this);
        m_pCall->abort();
        m_pCall.release()->deleteLater();
    }
    if (!m_bCalling)
        return;
    m_nextCall.start(m_nPauseMs);
    m_nPauseMs = std::min(m_nPauseMs * 2, kLongestPauseMs);
}

void CPortReturnWatch::OnServerAnswered()
{
    m_callTimeout.stop();
    if (m_pCall) {
        m_pCall->disconnect(this);
        m_pCall->abort();
        m_pCall.release()->deleteLater();
    }
    if (!m_bCalling)
        return;
    // Should the port not open after all, the server is called again.
    m_nextCall.start(m_nPauseMs);
    emit returned(m_strAddress);
}
