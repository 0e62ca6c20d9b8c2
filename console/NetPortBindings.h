#pragma once
// Which COM entries of the port panel stand for a network port, remembered
// between runs: COM3 may be rfc2217://10.0.0.7:4001, a serial device
// server's port, instead of a device of this machine.

#include <QString>

// The address bound to COM<portnr>; empty when the entry opens a device.
QString BoundNetPortAddress(unsigned portnr);
// An empty address unbinds the entry.
void BindNetPortAddress(unsigned portnr, const QString &address);
