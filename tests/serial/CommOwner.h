#pragma once
// Stands in for the main window: keeps what the serial worker posts.

#include "CommEvents.h"

#include <QObject>
#include <QStringList>

class CommOwner : public QObject {
public:
    QByteArray received;
    int rxEvents = 0;
    QStringList errors;
    int portLost = 0;

    int Posted() const { return rxEvents + errors.size() + portLost; }

protected:
    bool event(QEvent *e) override
    {
        switch (int(e->type())) {
        case WM_COMM_RXBYTE:
            received += static_cast<CCommRxEvent *>(e)->Bytes();
            ++rxEvents;
            return true;
        case WM_COMM_ERROR:
            errors << static_cast<CCommErrorEvent *>(e)->Text();
            return true;
        case WM_COMM_PORTLOST:
            ++portLost;
            return true;
        default:
            return QObject::event(e);
        }
    }
};
