#pragma once
// The events that the serial worker posts to its owner.

#include <QByteArray>
#include <QEvent>
#include <QString>
#include <cstdint>

// Line events that an owner may ask to monitor.
constexpr std::uint32_t EV_RXCHAR = 0x0001;
constexpr std::uint32_t EV_RXFLAG = 0x0002;
constexpr std::uint32_t EV_CTS = 0x0008;
constexpr std::uint32_t EV_BREAK = 0x0040;
constexpr std::uint32_t EV_ERR = 0x0080;
constexpr std::uint32_t EV_RING = 0x0100;

// Received bytes: one event carries the bytes of one read, in order. The
// owner hands them on one byte at a time.
constexpr QEvent::Type WM_COMM_RXBYTE = QEvent::Type(QEvent::User + 7);
// A failed serial call, to be shown in an "Application Error" box on the
// owner's thread.
constexpr QEvent::Type WM_COMM_ERROR = QEvent::Type(QEvent::User + 4);
// The device went away (adapter pulled, far end closed): the port is closed.
constexpr QEvent::Type WM_COMM_PORTLOST = QEvent::Type(QEvent::User + 16);

class CCommRxEvent : public QEvent {
public:
    CCommRxEvent(unsigned portnr, QByteArray bytes)
        : QEvent(WM_COMM_RXBYTE), m_nPortNumber(portnr), m_bytes(std::move(bytes)) {}
    unsigned PortNumber() const { return m_nPortNumber; }
    const QByteArray &Bytes() const { return m_bytes; }

private:
    unsigned m_nPortNumber;
    QByteArray m_bytes;
};

class CCommErrorEvent : public QEvent {
public:
    CCommErrorEvent(unsigned portnr, QString text)
        : QEvent(WM_COMM_ERROR), m_nPortNumber(portnr), m_strText(std::move(text)) {}
    unsigned PortNumber() const { return m_nPortNumber; }
    // "WARNING:  <call> Failed with the following error: \n<system text>\nPort: <n>\n"
    const QString &Text() const { return m_strText; }

private:
    unsigned m_nPortNumber;
    QString m_strText;
};

class CCommPortLostEvent : public QEvent {
public:
    explicit CCommPortLostEvent(unsigned portnr) : QEvent(WM_COMM_PORTLOST), m_nPortNumber(portnr) {}
    unsigned PortNumber() const { return m_nPortNumber; }

private:
    unsigned m_nPortNumber;
};
