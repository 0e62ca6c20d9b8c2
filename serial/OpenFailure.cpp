#include "OpenFailure.h"

#include <QCoreApplication>

#include <cerrno>

SerialOpenFailure::Kind ClassifyOpenError(QSerialPort::SerialPortError error, const QString &text)
{
    if (error == QSerialPort::DeviceNotFoundError)
        return SerialOpenFailure::NoDevice;
    // QSerialPort sorts EACCES and EBUSY alike, and a lock file that another
    // program holds as well; only its words tell them apart.
    if (text == qt_error_string(EBUSY) || text == QSerialPort::tr("Permission error while locking the device"))
        return SerialOpenFailure::InUse;
    if (text == qt_error_string(EACCES) || text == qt_error_string(EPERM))
        return SerialOpenFailure::Refused;
    return SerialOpenFailure::Other;
}

QString PortUnavailableText(unsigned portnr, const SerialOpenFailure &failure)
{
    const QString first = QStringLiteral("COM%1 Unavailable").arg(portnr);
    if (failure.kind == SerialOpenFailure::NoDevice || failure.device.isEmpty())
        return first;
    const QString cause = QStringLiteral("%1：%2").arg(failure.device, failure.reason);
    switch (failure.kind) {
    case SerialOpenFailure::Refused:
        // Debian gives serial devices to the dialout group; a new membership
        // counts from the next login.
        return first + QLatin1Char('\n')
            + QCoreApplication::translate("OpenFailure", "%1。请把当前用户加入dialout组（sudo adduser $USER dialout），"
                                                         "然后重新登录。")
                  .arg(cause);
    case SerialOpenFailure::InUse:
        return first + QLatin1Char('\n')
            + QCoreApplication::translate("OpenFailure", "%1。该串口正被其他程序占用。").arg(cause);
    default:
        return first + QLatin1Char('\n') + cause;
    }
}
