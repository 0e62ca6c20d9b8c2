#include "ServerCall.h"

#include "NetPortAddress.h"

#include <QCoreApplication>
#include <QTcpSocket>

CServerCall::CServerCall(QObject *parent) : QObject(parent)
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &CServerCall::OnTimeout);
}

CServerCall::~CServerCall()
{
    Cancel();
}

// The socket's signals are handled from the event loop, not from inside
// the socket: whoever is told may show a box or start another call.
void CServerCall::Start(const QString &address)
{
    Cancel();
    QString why;
    const std::optional<NetPortAddress> parsed = ParseNetPortAddress(address, &why);
    if (!parsed) {
        QMetaObject::invokeMethod(this, [this, why] { emit failed(why); }, Qt::QueuedConnection);
        return;
    }
    m_pSocket = std::make_unique<QTcpSocket>();
    connect(m_pSocket.get(), &QTcpSocket::connected, this, [this] {
        Finish();
        emit answered();
    }, Qt::QueuedConnection);
    connect(m_pSocket.get(), &QTcpSocket::errorOccurred, this, &CServerCall::OnError, Qt::QueuedConnection);
    m_timeout.start(kCallMs);
    m_pSocket->connectToHost(parsed->host, parsed->port);
}

void CServerCall::Cancel()
{
    Finish();
}

void CServerCall::Finish()
{
    m_timeout.stop();
    if (!m_pSocket)
        return;
    m_pSocket->disconnect(this);
    m_pSocket->abort();
    m_pSocket.release()->deleteLater();
}

void CServerCall::OnError()
{
    if (!m_pSocket)
        return;
    const QString reason = m_pSocket->errorString();
    Finish();
    emit failed(reason);
}

void CServerCall::OnTimeout()
{
    Finish();
    emit failed(QCoreApplication::translate("NetworkWorker", "服务器%1秒内未接受连接").arg(kCallMs / 1000));
}
