/*
 * Serves the bench read-only over HTTP: the page, an event stream, a JSON summary and the metrics.
 * A connection gathers its request head in OnReadyRead, is checked in Answer, and then either gets
 * one response and is closed or stays open as a stream. OnTick feeds the streams and drops clients
 * that are too slow, using the times and queue sizes kept in m_clients. Renderings go through
 * Current, which lets clients share one summary for a short while. Sockets that were admitted
 * leave m_clients through Drop or their disconnected handler.
 */
#include "BenchServer.h"

#include "BenchMetrics.h"
#include "BenchPage.h"
#include "HttpRequest.h"
#include "ServeToken.h"
#include "SummaryJson.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace {

QString Tr(const char *text)
{
    // The context is given by name because this is a free function; it has to match the one in the
    // translation files.
    return QCoreApplication::translate("CBenchServer", text);
}

QByteArray StatusLine(int status)
{
    switch (status) {
    case 200: return "200 OK";
    case 400: return "400 Bad Request";
    case 401: return "401 Unauthorized";
    case 403: return "403 Forbidden";
    case 404: return "404 Not Found";
    case 405: return "405 Method Not Allowed";
    case 431: return "431 Request Header Fields Too Large";
    case 503: return "503 Service Unavailable";
    }
    // A status missing above goes out as its bare number, without a reason phrase.
    return QByteArray::number(status);
}

// The page may run its own script and reach this server alone: no other
// host, whatever a figure's text holds.
constexpr char kPageHeaders[] =
    "Content-Security-Policy: default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
    "connect-src 'self'; img-src data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'\r\n";

constexpr char kHtml[] = "text/html; charset=utf-8";
constexpr char kText[] = "text/plain; charset=utf-8";
constexpr char kJson[] = "application/json";

// Without a token the server is the loopback's alone: a page elsewhere
// whose name was made to point at 127.0.0.1 still sends its own name, and
// gets nothing.
bool IsLocalHost(const QByteArray &hostHeader)
{
    // HTTP/1.0 clients may send no Host header, and a browser does send one, so an absent header
    // is let through.
    if (hostHeader.isEmpty())
        return true;
    QByteArray host = hostHeader;
    if (host.startsWith('[')) {
        // Takes what lies between the brackets: "[::1]:8080" becomes "::1". A host with exactly
        // one colon loses its port in the branch below, and a bare "::1", having more than one, is
        // left whole.
        host = host.mid(1, host.indexOf(']') - 1);
    } else if (host.count(':') == 1) {
        host = host.left(host.indexOf(':'));
    }
    if (host.compare("localhost", Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    // setAddress accepts literal addresses and does no name lookup, so a name other than localhost
    // is refused here, wherever it points.
    return address.setAddress(QString::fromLatin1(host)) && address.isLoopback();
}

} // namespace

CBenchServer::CBenchServer(const CBench &bench, std::function<BenchSummary()> summary, QObject *parent)
    : QObject(parent), m_bench(bench), m_summary(std::move(summary))
{
    m_clock.start();
    m_server.setMaxPendingConnections(64);
    connect(&m_server, &QTcpServer::newConnection, this, &CBenchServer::OnNewConnection);
    m_tick.setInterval(kRefreshMs);
    connect(&m_tick, &QTimer::timeout, this, &CBenchServer::OnTick);
}

CBenchServer::~CBenchServer()
{
    // Done while m_clients still exists: a socket's disconnected handler erases from that map, so
    // no socket may outlive it with the handler connected.
    Close();
}

bool CBenchServer::Listen(const ServeAddress &address, QString *error)
{
    // Checked before Close(), so a refused address leaves a server that is already running as it
    // was. A failure to listen further down comes after Close() and leaves nothing being served.
    if (!address.IsLoopback() && m_token.isEmpty()) {
        *error = Tr("%1 is reachable from other machines: a token is needed").arg(address.Text());
        return false;
    }
    Close();
    if (!m_server.listen(address.host, address.port)) {
        *error = Tr("cannot serve on %1: %2").arg(address.Text(), m_server.errorString());
        return false;
    }
    if (m_page.isEmpty())
        m_page = BenchPageHtml();
    m_tick.start();
    return true;
}

void CBenchServer::Close()
{
    m_tick.stop();
    m_server.close();
    // Drop erases the client it is given, so taking the first one each time ends the loop and
    // keeps no iterator across an erase.
    while (!m_clients.empty())
        Drop(m_clients.begin()->first);
}

ServeAddress CBenchServer::Address() const
{
    // Reads the address back from the socket, so a request for port 0 reports the port the system
    // chose.
    ServeAddress address;
    address.host = m_server.serverAddress();
    address.port = m_server.serverPort();
    return address;
}

QString CBenchServer::Url() const
{
    return QStringLiteral("http://%1/").arg(Address().Text());
}

void CBenchServer::OnNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // A refused connection never enters m_clients, so neither OnTick nor Close() knows of it,
        // and it needs its own deleteLater on disconnect.
        if (int(m_clients.size()) >= kMostClients) {
            socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            continue;
        }
        // What a client sends beyond its head is never read: the buffer
        // stays small and the system's window closes on it.
        socket->setReadBufferSize(kLongestRequestHead + 1024);
        m_clients[socket] = Client{QByteArray(), false, false, m_clock.elapsed()};
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_clients.erase(socket);
            socket->deleteLater();
        });
    }
}

void CBenchServer::OnReadyRead(QTcpSocket *socket)
{
    const auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    Client &client = it->second;
    if (client.answered) {
        // Once a client has its answer, further input is thrown away, so a second request on the
        // same connection is not served.
        socket->skip(socket->bytesAvailable());
        return;
    }
    // A head may arrive in pieces, so each read adds to what is there, and the read size shrinks
    // to keep the total within the limit plus 1024 bytes. An incomplete head waits for the next
    // readyRead, or for OnTick to give up on it.
    client.head += socket->read(kLongestRequestHead + 1024 - client.head.size());
    HttpRequest request;
    switch (ParseRequestHead(client.head, &request)) {
    case HeadParse::Incomplete:
        return;
    case HeadParse::Malformed:
        client.answered = true;
        Respond(socket, 400, kText, "bad request\n");
        return;
    case HeadParse::TooLarge:
        client.answered = true;
        Respond(socket, 431, kText, "request head too large\n");
        return;
    case HeadParse::Complete:
        break;
    }
    // Set before the answer is written, because OnTick judges a client by this flag: before it by
    // the time allowed for a head, after it by whether its output still moves.
    client.answered = true;
    client.head.clear();
    Answer(socket, client, request);
}

bool CBenchServer::Authorised(const HttpRequest &request) const
{
    if (m_token.isEmpty())
        return true;
    const QByteArray authorization = request.Header("authorization");
    // A Bearer header wins over the query, whose token is then not looked at. The query form is
    // there for clients that cannot set headers, such as a browser's EventSource. The 7 is the
    // length of "Bearer " with its space.
    const QByteArray given = authorization.startsWith("Bearer ") ? authorization.mid(7).trimmed()
                                                                 : request.QueryValue("token");
    return SameToken(given, m_token);
}

void CBenchServer::Answer(QTcpSocket *socket, Client &client, const HttpRequest &request)
{
    static const QByteArrayList paths{"/", "/events", "/api/bench", "/metrics"};
    if (request.method != "GET") {
        Respond(socket, 405, kText, "only GET is served\n", "Allow: GET\r\n");
        return;
    }
    if (!paths.contains(request.path)) {
        Respond(socket, 404, kText, "not found\n");
        return;
    }
    // The host check applies without a token, when Listen has allowed a loopback address alone.
    // Both it and the token check come before the first call to Current, so a refused request
    // renders nothing.
    if (m_token.isEmpty() && !IsLocalHost(request.Header("host"))) {
        Respond(socket, 403, kText, "served for this machine only\n");
        return;
    }
    if (!Authorised(request)) {
        Respond(socket, 401, kText, "a token is needed\n", "WWW-Authenticate: Bearer realm=\"corvane\"\r\n");
        return;
    }
    if (request.path == "/")
        Respond(socket, 200, kHtml, m_page, kPageHeaders);
    else if (request.path == "/events")
        StartStream(socket, client);
    else if (request.path == "/api/bench")
        Respond(socket, 200, kJson, Current(Rendering::Api) + '\n');
    else
        Respond(socket, 200, kMetricsContentType, Current(Rendering::Metrics));
}

void CBenchServer::Respond(QTcpSocket *socket, int status, const QByteArray &type, const QByteArray &body,
                           const QByteArray &extraHeaders)
{
    QByteArray head = "HTTP/1.1 " + StatusLine(status) + "\r\nContent-Type: " + type
        + "\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n" + extraHeaders
        + "\r\n";
    socket->write(head);
    socket->write(body);
    // Closed once written; one that never reads is dropped when it stalls.
    socket->disconnectFromHost();
}

void CBenchServer::StartStream(QTcpSocket *socket, Client &client)
{
    client.streaming = true;
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kStreamSendBuffer);
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
                  "X-Content-Type-Options: nosniff\r\nConnection: keep-alive\r\n\r\nretry: 2000\n\n");
    // Sends the present state at once instead of leaving the page blank until the next tick. Push
    // may drop the client and erase its map entry, so the client reference must not be used after
    // this.
    Push(socket, "event: bench\ndata: " + Current(Rendering::Live) + "\n\n");
}

void CBenchServer::Push(QTcpSocket *socket, const QByteArray &bytes)
{
    // Counts what Qt still holds plus the new bytes, before writing. A client over the limit is
    // dropped, not sent part of an event, and this bounds the memory one reader can tie up.
    if (socket->bytesToWrite() + bytes.size() > kMostQueuedBytes) {
        ++m_nDropped;
        Drop(socket);
        return;
    }
    socket->write(bytes);
}

void CBenchServer::Drop(QTcpSocket *socket)
{
    // A reset, not a close: what the client left unread is freed at once
    // instead of waiting in the system for a reader that never comes.
    const linger reset{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    m_clients.erase(socket);
    // abort() emits disconnected, so the handlers into this object are removed first; the entry is
    // already erased and deleteLater follows here. The linger option above has to be set while the
    // descriptor is still open.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

qint64 CBenchServer::Queued(QTcpSocket *socket)
{
    // Adds what the kernel has not yet had acknowledged to what Qt still holds, since Qt's own
    // count reaches 0 while a stalled peer has taken nothing. If the query fails, Qt's count
    // stands alone.
    int unsent = 0;
    if (::ioctl(int(socket->socketDescriptor()), SIOCOUTQ, &unsent) != 0)
        unsent = 0;
    return socket->bytesToWrite() + unsent;
}

void CBenchServer::OnTick()
{
    const qint64 now = m_clock.elapsed();
    std::vector<QTcpSocket *> streams;
    std::vector<QTcpSocket *> stalled;
    // Sockets are collected first and acted on afterwards, because Drop erases from m_clients and
    // would upset this loop.
    for (auto &[socket, client] : m_clients) {
        const qint64 queued = Queued(socket);
        // A client that has not sent its request keeps its connection time.
        if (client.answered && (queued == 0 || queued < client.queued))
            client.sinceMs = now;
        client.queued = queued;
        const bool late = !client.answered ? now - client.sinceMs > kHeadWaitMs
                                           : queued > 0 && now - client.sinceMs > kStallMs;
        if (late)
            stalled.push_back(socket);
        // Each event is the whole state: a client still taking the last
        // one gets the next instead of both.
        else if (client.streaming && queued == 0)
            streams.push_back(socket);
    }
    for (QTcpSocket *socket : stalled) {
        ++m_nDropped;
        Drop(socket);
    }
    if (streams.empty())
        return;
    // Rendered once and after the early return, so the streams share the same bytes and a tick
    // with no stream ready costs no rendering.
    const QByteArray event = "event: bench\ndata: " + Current(Rendering::Live) + "\n\n";
    for (QTcpSocket *socket : streams)
        Push(socket, event);
}

const QByteArray &CBenchServer::Current(Rendering rendering)
{
    const qint64 now = m_clock.elapsed();
    // Within half a refresh the old summary is reused, so a burst of requests computes it once. A
    // negative atMs means nothing has been rendered yet. Replacing m_rendered empties the three
    // texts together, which keeps them from showing different summaries.
    if (m_rendered.atMs < 0 || now - m_rendered.atMs >= kRefreshMs / 2) {
        m_rendered = Rendered();
        m_rendered.atMs = now;
        m_rendered.summary = m_summary();
    }
    switch (rendering) {
    case Rendering::Api:
        // Each text is made when first asked for, with empty meaning not made yet. The returned
        // reference points into m_rendered, so it has to be used or copied before the next call,
        // which may replace it.
        if (m_rendered.api.isEmpty())
            m_rendered.api = BenchSummaryJson(m_rendered.summary);
        return m_rendered.api;
    case Rendering::Metrics:
        if (m_rendered.metrics.isEmpty())
            m_rendered.metrics = BenchMetricsText(m_bench, m_rendered.summary);
        return m_rendered.metrics;
    case Rendering::Live:
        break;
    }
    if (m_rendered.live.isEmpty())
        m_rendered.live = BenchLiveJson(m_bench, m_rendered.summary);
    return m_rendered.live;
}
