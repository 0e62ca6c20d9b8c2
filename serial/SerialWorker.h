#pragma once
// The object that owns the open device on the worker thread. CSerialPort
// creates it, moves it to its own thread and calls it only by queued (or
// blocking queued) invocation; the atomic flags may be read from anywhere.

#include "SerialPort.h"

#include <QObject>
#include <QSerialPort>
#include <QSet>
#include <QString>
#include <QTimer>
#include <atomic>
#include <memory>

class CSerialWorker : public QObject {
    Q_OBJECT
public:
    CSerialWorker(QObject *pPortOwner, unsigned portnr);
    ~CSerialWorker() override;

    // Worker thread only.
    bool OpenPort(const SerialLineSettings &settings);
    void StartDelivery();
    void SetDeliverySuspended(bool suspended);
    void Write(const QByteArray &bytes);
    bool IsInputEmpty() const;
    // Closes the device and ends the thread's event loop.
    void Shutdown();

    // Any thread. After RequestStop no further byte is posted to the owner,
    // whatever is still waiting in the worker's queue.
    void RequestStop() { m_bStopRequested = true; }
    bool IsPortOpen() const { return m_bPortOpen; }

private:
    bool Configure(const SerialLineSettings &settings);
    void HoldRequestToSend();
    void OnReadyRead();
    void ResumeReading();
    void OnErrorOccurred(QSerialPort::SerialPortError error);
    void DeliverInput();
    void HandleDeviceLoss(const QString &systemText);
    void ClosePort();
    void ReportError(const QString &call, const QString &systemText);

    QObject *m_pPortOwner;
    unsigned m_nPortNumber;
    std::unique_ptr<QSerialPort> m_pPort;
    std::atomic<bool> m_bStopRequested{false};
    std::atomic<bool> m_bPortOpen{false};
    bool m_bDelivering = false;
    bool m_bSuspended = false;
    bool m_bLossPending = false;
    QSet<QString> m_reportedCalls;   // one box per failing call while the port stays open
    QTimer m_gatherTimer;            // reading rests this long after a delivery
};
