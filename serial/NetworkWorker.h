#pragma once
// The line worker of a network port: a TCP connection to a serial device
// server, raw (socket://) or Telnet with the COM-PORT-OPTION (rfc2217://),
// owned on the port's worker thread. Towards the owner it is the serial
// worker's twin: the same events, the same gathering of reads, the same
// close; a dropped connection is a lost port.
//
// An RFC 2217 server is asked for the line the console always uses (the
// rate given, 8 data bits, no parity, 1 stop bit, no flow control, RTS on)
// and to purge its buffers, once it has accepted the option. What it does
// not confirm within a few seconds is told on the notice line, and the
// line goes on as it is: a server that answers imperfectly never holds up
// a byte.

#include "LineWorker.h"
#include "NetPortAddress.h"
#include "TelnetClient.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

class QTcpSocket;

class CNetworkWorker : public CLineWorker {
    Q_OBJECT
public:
    // How long an open waits for the server to take the connection.
    static constexpr int kConnectMs = 3000;
    // How long a server has to answer the option and each setting.
    static constexpr int kConfirmMs = 3000;

    CNetworkWorker(QObject *pPortOwner, unsigned portnr, unsigned session, RxBacklogLimit rxBacklog);
    ~CNetworkWorker() override;

    bool OpenPort(const SerialLineSettings &settings, SerialOpenFailure *failure) override;
    void StartDelivery() override;
    void SetDeliverySuspended(bool suspended) override;
    void Write(quint64 id, const QByteArray &bytes) override;
    bool IsInputEmpty() const override;
    void Shutdown() override;

private:
    // A setting asked of the server and not yet confirmed.
    struct AwaitedSetting {
        Telnet::ComPortCommand command;
        QByteArray value;
        QString name;   // SET-BAUDRATE, ...
    };

    qint64 BytesNotHandedOn() const override;
    qint64 KernelOutputQueued() const;
    void KeepConnectionWatched();
    void OnReadyRead();
    void PauseReading(int ms);
    void ResumeReading();
    // Takes what the socket holds: the data waits for delivery, the
    // server's Telnet commands are answered at once.
    void Pump();
    qint64 DeliverInput();
    void OnTelnetReplies();
    void SendLineSettings();
    void Ask(Telnet::ComPortCommand command, const QByteArray &value, const QString &name);
    void OnReply(const ComPortReply &reply);
    void OnConfirmTimeout();
    void OnLineState(unsigned char state);
    void OnSocketError(QAbstractSocket::SocketError error);
    void HandleConnectionLoss(const QString &reason);
    void FlushWrites();
    void ClosePort();
    QString Name() const { return m_address ? m_address->Text() : QString(); }

    std::unique_ptr<QTcpSocket> m_pSocket;
    std::optional<NetPortAddress> m_address;
    std::unique_ptr<CTelnetClient> m_pTelnet;   // for rfc2217:// alone
    QByteArray m_pending;                       // data read and not yet posted
    SerialLineSettings m_settings;
    bool m_bSettingsSent = false;
    QList<AwaitedSetting> m_awaited;
    QTimer m_confirmTimer;
    unsigned char m_cLineErrorsShown = 0;
    bool m_bDelivering = false;
    bool m_bSuspended = false;
    bool m_bLossPending = false;
    QTimer m_gatherTimer;   // reading rests this long after a delivery
    int m_nFullReads = 0;
};
