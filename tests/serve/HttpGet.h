#pragma once
// A request as bytes on a socket, and the whole reply: the server under test
// is asked exactly what a test wants, malformed requests included, on the
// loopback only.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMap>
#include <QTcpSocket>

struct HttpReply {
    int status = 0;              // 0: no reply
    QMap<QByteArray, QByteArray> headers;   // names in lower case
    QByteArray body;
};

inline HttpReply ParseReply(const QByteArray &bytes)
{
    HttpReply reply;
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return reply;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    reply.status = lines.first().split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        reply.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    reply.body = bytes.mid(end + 4);
    return reply;
}

// Sends `request` as it stands and reads until the server closes.
inline HttpReply SendRaw(quint16 port, const QByteArray &request, int timeoutMs = 5000)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(timeoutMs))
        return HttpReply();
    socket.write(request);
    QByteArray bytes;
    QDeadlineTimer deadline(timeoutMs);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(50);
        bytes += socket.readAll();
    }
    bytes += socket.readAll();
    return ParseReply(bytes);
}

inline HttpReply Get(quint16 port, const QByteArray &target, const QByteArray &headers = QByteArray())
{
    return SendRaw(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n");
}
