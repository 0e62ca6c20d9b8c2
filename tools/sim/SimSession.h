#pragma once
// One run of the simulator: the pty line, its published COM name, the
// request reader, the terminal's behaviour, the paced output and the
// periodic reports, tied together on the event loop.

#include "OutputQueue.h"
#include "PortLink.h"
#include "SimLine.h"
#include "RequestReader.h"
#include "SimCounts.h"
#include "SimOptions.h"
#include "SimTerminal.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>

class CSimSession : public QObject {
    Q_OBJECT

public:
    // The pace of the flood mode when no --baud is given.
    static constexpr unsigned kFloodDefaultBaud = 115200;

    explicit CSimSession(const SimOptions &options, QObject *parent = nullptr);

    // Opens the pty and publishes it. False with *error set on failure.
    bool Start(QString *error);
    // Takes the link away; the counts stay readable.
    void Stop();

    // The pseudo-terminal's path, or the address listened on.
    QString DevicePath() const { return m_pLine->Where(); }
    QString PortName() const { return m_options.portName; }
    std::uint32_t Address() const { return m_options.address; }
    const CSimCounts &Counts() const { return m_counts; }

    // Hands a message from another terminal to the console as $TXXX. False
    // when nobody has the line open (or it is away): the message is lost.
    bool Deliver(const SentMessage &message);

signals:
    // The system accepted a message for another address.
    void MessageSent(const SentMessage &message);

private:
    void OnBytes(const QByteArray &bytes);
    void OnPeerOpened();
    void OnPeerClosed();
    void OnPeriodic();
    void SchedulePeriodic();
    void ScheduleOutage();
    void GoAway();
    void ComeBack();
    SimClock Now() const;
    // Opens the line and publishes a device's COM name.
    bool OpenLine(QString *error);

    SimOptions m_options;
    CSimCounts m_counts;
    CFaultDice m_dice;
    CSimTerminal m_terminal;
    CRequestReader m_reader;
    std::unique_ptr<CSimLine> m_pLine;   // before m_output, which writes to it
    COutputQueue m_output;
    CPortLink m_link;
    QTimer m_periodic;
    QTimer m_outage;
    int m_nNextOutage = 0;   // in m_options.outages
    QElapsedTimer m_clock;
};
