#pragma once
// The simulator's end of the line, whatever carries it: a pseudo-terminal
// that the console opens as a serial port (CPtyLine), or a TCP port that
// the console connects to as a serial device server's (CSocketLine). The
// console may go and come back at any time; while nobody is there the line
// writes nothing.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>

class CSimLine : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Opens the line (anew, if it is open). False with *error set on failure.
    virtual bool Open(QString *error) = 0;
    // The console loses the line, as with an adapter pulled out or a
    // server gone.
    virtual void Close() = 0;
    // Where the console finds it: a device path or a network address.
    virtual QString Where() const = 0;
    // A COM name is published for a device, not for a network address.
    virtual bool IsDevice() const = 0;
    virtual bool IsPeerOpen() const = 0;
    // Writes what the line takes now: the count written, 0 when it is full
    // or nobody is there, -1 on a failure.
    virtual std::int64_t Write(const char *bytes, std::int64_t count) = 0;

signals:
    void BytesReceived(const QByteArray &bytes);
    void PeerOpened();
    void PeerClosed();
};
