#pragma once
// A read-only HTTP face of a running bench: the live page ("/", its state
// streamed as server-sent events on "/events"), the verdict as JSON
// ("/api/bench", the keys of corvane-run's JSON summary) and the metrics
// ("/metrics", Prometheus's text format). Nothing it answers changes the
// bench: it only reads the terminals, on the owner's thread, once per
// refresh however many clients ask.
//
// Every other path gets 404 and every method but GET 405. With a token set
// (required on any address but the loopback), every client must show it,
// as "Authorization: Bearer TOKEN" or "?token=TOKEN", or gets 401 and no
// figure. A client that stops reading is dropped once its queue passes a
// bound, so neither a slow client nor a crowd holds up the event loop or
// grows the memory.

#include "Bench.h"
#include "BenchVerdict.h"
#include "ServeAddress.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <functional>
#include <map>

class QTcpSocket;
struct HttpRequest;

class CBenchServer : public QObject {
    Q_OBJECT

public:
    // The most clients at once; more are refused with 503.
    static constexpr int kMostClients = 400;
    // The most bytes a client may leave unread; past it the client is dropped.
    static constexpr qint64 kMostQueuedBytes = 512 * 1024;
    // A request head must be complete within this, and a response or a
    // stream with bytes queued must move one within the other.
    static constexpr qint64 kHeadWaitMs = 10000;
    static constexpr qint64 kStallMs = 10000;
    // What the system may hold for a stream: small, so that a client that
    // stops reading shows as one within seconds.
    static constexpr int kStreamSendBuffer = 32 * 1024;
    static constexpr int kRefreshMs = 1000;

    // `summary` gives the bench's verdict as it stands (BenchVerdictNow, or a
    // finished run's own); its terminals in the bench's order.
    CBenchServer(const CBench &bench, std::function<BenchSummary()> summary, QObject *parent = nullptr);
    ~CBenchServer() override;

    // Asked of every client from now on; empty: none.
    void SetToken(const QByteArray &token) { m_token = token; }
    const QByteArray &Token() const { return m_token; }
    // False, with *error saying why, when the address cannot be listened on,
    // or is not the loopback and no token is set.
    bool Listen(const ServeAddress &address, QString *error);
    void Close();
    bool IsListening() const { return m_server.isListening(); }
    // Where it listens, with the port the system chose for port 0.
    ServeAddress Address() const;
    // "http://127.0.0.1:8080/"
    QString Url() const;
    int Clients() const { return int(m_clients.size()); }
    // Clients dropped for not reading (or not sending a request) in time.
    int Dropped() const { return m_nDropped; }

private:
    struct Client {
        QByteArray head;
        bool answered = false;
        bool streaming = false;
        qint64 sinceMs = 0;      // connected, or the queue last shrank or emptied
        qint64 queued = 0;       // bytes on their way at the last tick
    };
    // The verdict of this refresh, and each rendering of it once asked for.
    struct Rendered {
        qint64 atMs = -1;
        BenchSummary summary;
        QByteArray api;
        QByteArray metrics;
        QByteArray live;
    };
    enum class Rendering { Api, Metrics, Live };

    void OnNewConnection();
    void OnReadyRead(QTcpSocket *socket);
    void Answer(QTcpSocket *socket, Client &client, const HttpRequest &request);
    void Respond(QTcpSocket *socket, int status, const QByteArray &type, const QByteArray &body,
                 const QByteArray &extraHeaders = QByteArray());
    void StartStream(QTcpSocket *socket, Client &client);
    void Push(QTcpSocket *socket, const QByteArray &bytes);
    void Drop(QTcpSocket *socket);
    void OnTick();
    bool Authorised(const HttpRequest &request) const;
    // Bytes written and not yet taken by the client: Qt's buffer and the
    // system's queue.
    static qint64 Queued(QTcpSocket *socket);
    // The figures, rendered once per refresh for however many clients.
    const QByteArray &Current(Rendering rendering);

    const CBench &m_bench;
    std::function<BenchSummary()> m_summary;
    QByteArray m_token;
    QTcpServer m_server;
    std::map<QTcpSocket *, Client> m_clients;
    QTimer m_tick;
    QElapsedTimer m_clock;
    Rendered m_rendered;
    QByteArray m_page;
    int m_nDropped = 0;
};
