#pragma once
// The line worker of a serial device: it owns the open QSerialPort on the
// port's worker thread.

#include "LineWorker.h"

#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <memory>

class CSerialWorker : public CLineWorker {
    Q_OBJECT
public:
    CSerialWorker(QObject *pPortOwner, unsigned portnr, unsigned session, RxBacklogLimit rxBacklog);
    ~CSerialWorker() override;

    bool OpenPort(const SerialLineSettings &settings, SerialOpenFailure *failure) override;
    void StartDelivery() override;
    void SetDeliverySuspended(bool suspended) override;
    void Write(quint64 id, const QByteArray &bytes) override;
    bool IsInputEmpty() const override;
    void Shutdown() override;

private:
    bool Configure(const SerialLineSettings &settings);
    void HoldRequestToSend();
    void OnReadyRead();
    qint64 DriverOutputQueued() const;
    qint64 BytesNotHandedOn() const override;
    void FlushWrites();
    void ResumeReading();
    void OnErrorOccurred(QSerialPort::SerialPortError error);
    // The number of bytes handed to the owner.
    qint64 DeliverInput();
    void HandleDeviceLoss(const QString &systemText);
    void ClosePort();

    std::unique_ptr<QSerialPort> m_pPort;
    bool m_bDelivering = false;
    bool m_bSuspended = false;
    bool m_bLossPending = false;
    QTimer m_gatherTimer;            // reading rests this long after a delivery
    int m_nFullReads = 0;            // reads in a row that found the line streaming
};
