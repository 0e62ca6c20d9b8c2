/*
 * Takes down what tells a device apart while it is open and later looks for that device among
 * those present. IdentifyOpenPort builds the identity, ReturnedDevice turns it back into a path;
 * both take the link route when the port came through a COMn link. IdentifyPort and
 * MatchReturnedDevice do the comparing on a list handed to them, so they touch no hardware.
 * PresentDeviceFacts makes that list afresh at each call.
 */
#include "PortIdentity.h"

#include "PortNames.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace {

// /sys/class/tty/ttyUSB0/device leads to the USB interface, whose folder
// name is the bus, the hub ports and the interface: 1-1.2:1.0.
QString UsbPathOf(const QString &portName)
{
    const QString interfaceFolder =
        QFileInfo(QStringLiteral("/sys/class/tty/%1/device").arg(portName)).canonicalFilePath();
    // The canonical path is empty when the device has gone or has no such entry; the facts then
    // carry no USB path.
    return interfaceFolder.isEmpty() ? QString() : QFileInfo(interfaceFolder).fileName();
}

// The result points into `present`, so it holds only as long as that list lives unchanged. Null
// when the device is not listed.
const SerialDeviceFacts *FactsOf(const QString &device, const QList<SerialDeviceFacts> &present)
{
    for (const SerialDeviceFacts &facts : present) {
        if (facts.systemLocation == device)
            return &facts;
    }
    return nullptr;
}

bool IsSameAdapter(const CPortIdentity &identity, const SerialDeviceFacts &facts)
{
    if (!facts.hasIds || facts.vendorId != identity.vendorId || facts.productId != identity.productId)
        return false;
    // A known serial number settles it alone: the same adapter on another USB port still matches.
    if (!identity.serialNumber.isEmpty())
        return facts.serialNumber == identity.serialNumber;
    // Without a serial number the USB port stands in for it. An adapter lost from 1-1.2:1.0
    // matches there, not on 1-1.3:1.0, and one that does report a serial number is refused even
    // there.
    return !identity.usbPath.isEmpty() && facts.usbPath == identity.usbPath && facts.serialNumber.isEmpty();
}

} // namespace

CPortIdentity IdentifyPort(unsigned portnr, const QString &device, const QString &linkName,
                           const QList<SerialDeviceFacts> &present)
{
    CPortIdentity identity;
    identity.portnr = portnr;
    identity.linkName = linkName;
    identity.device = device;
    const SerialDeviceFacts *facts = FactsOf(device, present);
    // A device not listed, such as a pseudo-terminal, stays a plain one known by its path alone.
    if (facts && facts->hasIds) {
        identity.isUsb = true;
        identity.vendorId = facts->vendorId;
        identity.productId = facts->productId;
        identity.serialNumber = facts->serialNumber;
        identity.usbPath = facts->usbPath;
    }
    return identity;
}

QString MatchReturnedDevice(const CPortIdentity &identity, const QList<SerialDeviceFacts> &present)
{
    for (const SerialDeviceFacts &facts : present) {
        // A plain device matches only an entry without ids, so a USB adapter that has taken over
        // its path is not mistaken for it.
        if (identity.isUsb ? IsSameAdapter(identity, facts) : !facts.hasIds && facts.systemLocation == identity.device)
            return facts.systemLocation;
    }
    return QString();
}

QList<SerialDeviceFacts> PresentDeviceFacts()
{
    QList<SerialDeviceFacts> present;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        SerialDeviceFacts facts;
        facts.systemLocation = info.systemLocation();
        facts.hasIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        facts.vendorId = info.vendorIdentifier();
        facts.productId = info.productIdentifier();
        facts.serialNumber = info.serialNumber();
        if (facts.hasIds)
            facts.usbPath = UsbPathOf(info.portName());
        present << facts;
    }
    return present;
}

CPortIdentity IdentifyOpenPort(unsigned portnr, const QString &device)
{
    const QString linkName = QStringLiteral("COM%1").arg(portnr);
    const QFileInfo link(QDir(PortLinkFolder()).filePath(linkName));
    // The same two conditions under which DeviceForPort follows a link; a link in a distrusted
    // folder played no part in the opening and must not be remembered.
    const bool throughLink = link.isSymbolicLink() && LinkFolderProblem(PortLinkFolder()).isEmpty();
    // ReturnedDevice looks only at the link when linkName is set, so the USB facts are not
    // gathered in that case.
    return IdentifyPort(portnr, device, throughLink ? linkName : QString(),
                        throughLink ? QList<SerialDeviceFacts>() : PresentDeviceFacts());
}

// A link decides on its own, as at opening: with no other devices to
// count, no link means nothing to open.
QString ReturnedDevice(const CPortIdentity &identity)
{
    if (!identity.linkName.isEmpty())
        return DeviceForPort(identity.portnr, PortLinkFolder(), QStringList());
    return MatchReturnedDevice(identity, PresentDeviceFacts());
}
