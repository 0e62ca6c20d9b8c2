#pragma once
// The events that the serial worker posts to its owner.

#include <QByteArray>
#include <QEvent>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

// Line events that an owner may ask to monitor.
constexpr std::uint32_t EV_RXCHAR = 0x0001;
constexpr std::uint32_t EV_RXFLAG = 0x0002;

// Received bytes: one event carries the bytes of one read, in order. The
// owner hands them on one byte at a time.
constexpr QEvent::Type WM_COMM_RXBYTE = QEvent::Type(QEvent::User + 7);
// A failed serial call, to be shown in an "Application Error" box on the
// owner's thread.
constexpr QEvent::Type WM_COMM_ERROR = QEvent::Type(QEvent::User + 4);
// The device went away (adapter pulled, far end closed): the port is closed.
constexpr QEvent::Type WM_COMM_PORTLOST = QEvent::Type(QEvent::User + 16);
// What a network port's server did not do as asked (a setting it did not
// confirm, an option it refused), for the notice line; the port stays open.
constexpr QEvent::Type WM_COMM_NOTICE = QEvent::Type(QEvent::User + 17);

// Received bytes posted to the owner and not yet handled by it.
using CommRxBacklog = std::atomic<qint64>;

// Every event names the port and the session that posted it: a session runs
// from one InitialisePort to the Close after it, so the owner can tell an
// event of a port it has since closed (CSerialPort::IsCurrentEvent).
class CCommEvent : public QEvent {
public:
    unsigned PortNumber() const { return m_nPortNumber; }
    unsigned Session() const { return m_nSession; }

protected:
    CCommEvent(Type type, unsigned portnr, unsigned session)
        : QEvent(type), m_nPortNumber(portnr), m_nSession(session) {}

private:
    unsigned m_nPortNumber;
    unsigned m_nSession;
};

class CCommRxEvent : public CCommEvent {
public:
    CCommRxEvent(unsigned portnr, QByteArray bytes, unsigned session = 0,
                 std::shared_ptr<CommRxBacklog> backlog = nullptr)
        : CCommEvent(WM_COMM_RXBYTE, portnr, session), m_bytes(std::move(bytes)),
          m_pBacklog(std::move(backlog)) {}
    // Handled or dropped, the bytes no longer wait for the owner.
    ~CCommRxEvent() override
    {
        if (m_pBacklog)
            *m_pBacklog -= m_bytes.size();
    }
    const QByteArray &Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    std::shared_ptr<CommRxBacklog> m_pBacklog;
};

class CCommErrorEvent : public CCommEvent {
public:
    CCommErrorEvent(unsigned portnr, QString text, unsigned session = 0)
        : CCommEvent(WM_COMM_ERROR, portnr, session), m_strText(std::move(text)) {}
    // "WARNING:  <call> Failed with the following error: \n<system text>\nPort: <n>\n"
    const QString &Text() const { return m_strText; }

private:
    QString m_strText;
};

class CCommPortLostEvent : public CCommEvent {
public:
    explicit CCommPortLostEvent(unsigned portnr, unsigned session = 0)
        : CCommEvent(WM_COMM_PORTLOST, portnr, session) {}
};

class CCommNoticeEvent : public CCommEvent {
public:
    CCommNoticeEvent(unsigned portnr, QString text, unsigned session = 0)
        : CCommEvent(WM_COMM_NOTICE, portnr, session), m_strText(std::move(text)) {}
    const QString &Text() const { return m_strText; }

private:
    QString m_strText;
};
