#pragma once
// The simulator's end of a network port: it listens where a serial device
// server would, and the console connects as to one. One console at a time;
// a new connection takes the line from the old one, as a server set to
// kick the old user does. On an rfc2217:// address it speaks the server's
// side of Telnet with the COM-PORT-OPTION: it agrees to the options the
// console asks for, confirms every setting as asked, and doubles 0xFF in
// what it sends.

#include "NetPortAddress.h"
#include "SimLine.h"

#include <QTcpServer>

class QTcpSocket;

class CSocketLine : public CSimLine {
    Q_OBJECT

public:
    // What the socket may hold unsent before the line counts as full.
    static constexpr qint64 kHeldBytes = 16 * 1024;

    explicit CSocketLine(const NetPortAddress &address, QObject *parent = nullptr);
    ~CSocketLine() override;

    bool Open(QString *error) override;
    // Stops listening and drops the console: a server gone.
    void Close() override;
    QString Where() const override { return m_address.Text(); }
    bool IsDevice() const override { return false; }
    bool IsPeerOpen() const override { return m_pClient != nullptr; }
    std::int64_t Write(const char *bytes, std::int64_t count) override;

private:
    enum class ParseState { Data, Iac, Verb, Sub, SubIac };

    void OnNewConnection();
    void OnReadable();
    void DropClient();
    QByteArray TakeData(const QByteArray &wire);
    void Answer(unsigned char verb, unsigned char option);
    void ConfirmSubnegotiation();

    NetPortAddress m_address;
    QTcpServer m_server;
    QTcpSocket *m_pClient = nullptr;
    ParseState m_eParse = ParseState::Data;
    unsigned char m_cVerb = 0;
    QByteArray m_sub;
};
