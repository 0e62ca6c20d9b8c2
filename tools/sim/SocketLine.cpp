/*
 * A TCP server stands in for the serial line and serves one client at a time, a newcomer replacing
 * the current one. Incoming bytes reach BytesReceived directly or, for an Rfc2217 address, through
 * TakeData, which strips the Telnet commands and answers them on the same socket. Write does the
 * reverse and doubles bytes of 255. PeerOpened and PeerClosed mark the change of client, and
 * DropClient resets the parser between clients.
 */
#include "SocketLine.h"

#include <QHostInfo>
#include <QTcpSocket>

namespace {

constexpr unsigned char kIac = 255;
constexpr unsigned char kDont = 254;
constexpr unsigned char kDo = 253;
constexpr unsigned char kWont = 252;
constexpr unsigned char kWill = 251;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;
constexpr unsigned char kBinary = 0;
constexpr unsigned char kSuppressGoAhead = 3;
constexpr unsigned char kComPort = 44;
// Bytes beyond this limit are discarded while parsing goes on to the end of the block, so a client
// cannot make m_sub grow without bound.
constexpr int kLongestSubnegotiation = 64;

QHostAddress ListenAddress(const QString &host)
{
    const QHostAddress literal(host);
    if (!literal.isNull())
        return literal;
    // The lookup blocks until it finishes, and only the first address found is used. A null result
    // tells Open that the name did not resolve.
    const QList<QHostAddress> found = QHostInfo::fromName(host).addresses();
    return found.isEmpty() ? QHostAddress() : found.first();
}

// In Telnet a single 255 starts a command, so a data byte of that value is sent twice: 41 FF 42
// becomes 41 FF FF 42.
QByteArray Doubled(const char *bytes, std::int64_t count)
{
    QByteArray wire;
    wire.reserve(qsizetype(count));
    for (std::int64_t i = 0; i < count; ++i) {
        wire.append(bytes[i]);
        if (static_cast<unsigned char>(bytes[i]) == kIac)
            wire.append(bytes[i]);
    }
    return wire;
}

} // namespace

CSocketLine::CSocketLine(const NetPortAddress &address, QObject *parent)
    : CSimLine(parent), m_address(address)
{
    connect(&m_server, &QTcpServer::newConnection, this, &CSocketLine::OnNewConnection);
}

CSocketLine::~CSocketLine()
{
    Close();
}

bool CSocketLine::Open(QString *error)
{
    // Closing first allows the line to be opened again after an outage.
    Close();
    const QHostAddress host = ListenAddress(m_address.host);
    if (host.isNull()) {
        *error = QStringLiteral("cannot find the address of %1").arg(m_address.host);
        return false;
    }
    if (!m_server.listen(host, m_address.port)) {
        *error = QStringLiteral("cannot listen on %1: %2").arg(m_address.Text(), m_server.errorString());
        return false;
    }
    return true;
}

void CSocketLine::Close()
{
    m_server.close();
    if (m_pClient) {
        DropClient();
        emit PeerClosed();
    }
}

void CSocketLine::DropClient()
{
    // Disconnecting comes first because abort() can emit disconnected, whose handler would enter
    // this method again.
    m_pClient->disconnect(this);
    m_pClient->abort();
    // This may run inside one of the socket's own signals, so deletion waits for the event loop.
    m_pClient->deleteLater();
    m_pClient = nullptr;
    // A command cut off by the old client would otherwise swallow the first bytes of the next one.
    m_eParse = ParseState::Data;
}

void CSocketLine::OnNewConnection()
{
    while (QTcpSocket *next = m_server.nextPendingConnection()) {
        // The old client's PeerClosed goes out before the new PeerOpened, so listeners clear the
        // old session's state before the new one begins.
        if (m_pClient) {
            DropClient();
            emit PeerClosed();
        }
        m_pClient = next;
        m_pClient->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(m_pClient, &QTcpSocket::readyRead, this, &CSocketLine::OnReadable);
        connect(m_pClient, &QTcpSocket::disconnected, this, [this] {
            DropClient();
            emit PeerClosed();
        });
        emit PeerOpened();
    }
}

std::int64_t CSocketLine::Write(const char *bytes, std::int64_t count)
{
    // Zero means that nothing was taken, either for want of a client or because too much is still
    // waiting in the socket.
    if (!m_pClient || count <= 0 || m_pClient->bytesToWrite() > kHeldBytes)
        return 0;
    const QByteArray wire = m_address.kind == NetPortAddress::Rfc2217 ? Doubled(bytes, count)
                                                                      : QByteArray(bytes, qsizetype(count));
    // The result counts the caller's bytes, not those on the wire: three bytes including one 255
    // go out as four, and 3 is returned.
    return m_pClient->write(wire) == wire.size() ? count : -1;
}

void CSocketLine::OnReadable()
{
    if (!m_pClient)
        return;
    const QByteArray wire = m_pClient->readAll();
    const QByteArray data = m_address.kind == NetPortAddress::Rfc2217 ? TakeData(wire) : wire;
    if (!data.isEmpty())
        emit BytesReceived(data);
}

// The console's data with its Telnet commands taken out and answered.
QByteArray CSocketLine::TakeData(const QByteArray &wire)
{
    // The parse state lives in members because TCP may split a command between two reads.
    QByteArray data;
    for (const char c : wire) {
        const auto byte = static_cast<unsigned char>(c);
        switch (m_eParse) {
        case ParseState::Data:
            if (byte == kIac)
                m_eParse = ParseState::Iac;
            else
                data.append(c);
            break;
        case ParseState::Iac:
            // A doubled 255 is one data byte. With that case handled first, `byte >= kWill`
            // matches just the four verbs 251 to 254; other commands have no option byte and are
            // dropped.
            if (byte == kIac) {
                data.append(c);
                m_eParse = ParseState::Data;
            } else if (byte >= kWill) {
                m_cVerb = byte;
                m_eParse = ParseState::Verb;
            } else if (byte == kSb) {
                m_sub.clear();
                m_eParse = ParseState::Sub;
            } else {
                m_eParse = ParseState::Data;
            }
            break;
        case ParseState::Verb:
            Answer(m_cVerb, byte);
            m_eParse = ParseState::Data;
            break;
        case ParseState::Sub:
            if (byte == kIac)
                m_eParse = ParseState::SubIac;
            else if (m_sub.size() < kLongestSubnegotiation)
                m_sub.append(c);
            break;
        case ParseState::SubIac:
            if (byte == kSe)
                ConfirmSubnegotiation();
            else if (m_sub.size() < kLongestSubnegotiation)
                m_sub.append(c);
            // Only SE ends the block. A doubled 255 inside it is stored once, and parsing of the
            // block continues.
            m_eParse = byte == kSe ? ParseState::Data : ParseState::Sub;
            break;
        }
    }
    return data;
}

// The console asks only for what a server gives it; anything else is
// refused. Each answer goes once: the console never asks twice.
void CSocketLine::Answer(unsigned char verb, unsigned char option)
{
    // `mine` covers what this end agrees to do, `theirs` what the client may do. COM port control
    // is accepted only as an offer: WILL 44 gets DO 44, while DO 44 gets WONT 44.
    const bool mine = option == kBinary || option == kSuppressGoAhead;
    const bool theirs = mine || option == kComPort;
    unsigned char reply = 0;
    if (verb == kWill)
        reply = theirs ? kDo : kDont;
    else if (verb == kDo)
        reply = mine ? kWill : kWont;
    else
        return;   // WONT and DONT of options never agreed to ask for nothing
    const char answer[3] = {char(kIac), char(reply), char(option)};
    m_pClient->write(answer, 3);
}

// Every setting is confirmed as asked: the pseudo-line takes any.
void CSocketLine::ConfirmSubnegotiation()
{
    // The option byte and a command byte must both be present before m_sub[1] is read.
    if (m_sub.size() < 2 || static_cast<unsigned char>(m_sub[0]) != kComPort)
        return;
    QByteArray reply;
    reply.append(char(kIac));
    reply.append(char(kSb));
    reply.append(char(kComPort));
    // RFC 2217 numbers a server's replies 100 above the client's commands, so command 1 is
    // confirmed as 101, followed by the value that was sent.
    reply.append(char(static_cast<unsigned char>(m_sub[1]) + 100));
    reply += Doubled(m_sub.constData() + 2, m_sub.size() - 2);
    reply.append(char(kIac));
    reply.append(char(kSe));
    m_pClient->write(reply);
}
