#pragma once
// A device that a port of this process has open. Several terminals of one
// console each hold a port; two of them on one line would each read half of
// what the terminal says, and a root user is not kept out by the line's
// exclusive mode, so the console keeps its own account of what is open.

#include <QString>

class CDeviceClaim {
public:
    CDeviceClaim() = default;
    CDeviceClaim(const CDeviceClaim &) = delete;
    CDeviceClaim &operator=(const CDeviceClaim &) = delete;
    ~CDeviceClaim() { Release(); }

    // False when another port of this process holds the device. A link
    // (a COM name, /dev/serial/by-id/...) counts as the device it leads to;
    // a path that leads nowhere is not claimed, and opening it fails anyway.
    bool Claim(const QString &device);
    void Release();

private:
    QString m_strDevice;   // canonical; empty when nothing is held
};
