#pragma once
// Stands in for the main window: keeps what the serial worker posts. Given
// the port, it passes over errors and losses of a port since closed, as the
// window does.

#include "CommEvents.h"
#include "SerialPort.h"

#include <QObject>
#include <QStringList>

class CommOwner : public QObject {
public:
    QByteArray received;
    int rxEvents = 0;
    QStringList errors;
    QStringList notices;
    int portLost = 0;
    int stale = 0;
    const CSerialPort *port = nullptr;

    int Posted() const { return rxEvents + errors.size() + portLost + stale; }

protected:
    bool event(QEvent *e) override
    {
        switch (int(e->type())) {
        case WM_COMM_RXBYTE:
            received += static_cast<CCommRxEvent *>(e)->Bytes();
            ++rxEvents;
            return true;
        case WM_COMM_ERROR:
            if (IsStale(e))
                return true;
            errors << static_cast<CCommErrorEvent *>(e)->Text();
            return true;
        case WM_COMM_NOTICE:
            if (!IsStale(e))
                notices << static_cast<CCommNoticeEvent *>(e)->Text();
            return true;
        case WM_COMM_PORTLOST:
            if (IsStale(e))
                return true;
            ++portLost;
            return true;
        default:
            return QObject::event(e);
        }
    }

private:
    bool IsStale(QEvent *e)
    {
        const bool isStale = port && !port->IsCurrentEvent(*static_cast<CCommEvent *>(e));
        stale += isStale ? 1 : 0;
        return isStale;
    }
};
