#pragma once
// Where the bench is served: "[ADDR:]PORT" as the operator writes it. The
// loopback unless an address is given; any other address is reachable from
// the network and so needs a token.

#include <QHostAddress>
#include <QString>

#include <optional>

struct ServeAddress {
    QHostAddress host = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 0;   // 0: any free port, told once listening

    bool IsLoopback() const { return host.isLoopback(); }
    // "127.0.0.1:8080", "[::1]:8080".
    QString Text() const;
};

// "8080", "0.0.0.0:8080", "192.168.1.5:8080", "[::]:8080" or
// "localhost:8080". None, with *error saying why, for anything else.
std::optional<ServeAddress> ParseServeAddress(const QString &text, QString *error);
