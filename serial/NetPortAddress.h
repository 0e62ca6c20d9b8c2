#pragma once
// A port reached over the network, written as the serial tools of the
// ecosystem write it: socket://HOST:PORT for a raw TCP line and
// rfc2217://HOST:PORT for a Telnet line with the COM-PORT-OPTION. HOST is a
// name, an IPv4 address or an IPv6 address in brackets.

#include <QString>
#include <optional>

struct NetPortAddress {
    enum Kind { Raw, Rfc2217 };
    Kind kind = Raw;
    QString host;   // without brackets
    quint16 port = 0;

    // socket://HOST:PORT or rfc2217://HOST:PORT, brackets back around IPv6.
    QString Text() const;
};

// True when the text is meant as a network address (it starts with one of
// the two schemes), whether it is a good one or not.
bool IsNetPortAddress(const QString &text);

// The address, or nothing with *why saying what is wrong with it.
std::optional<NetPortAddress> ParseNetPortAddress(const QString &text, QString *why = nullptr);
