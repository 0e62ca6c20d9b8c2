#pragma once
// One terminal on one serial port, whole: the port, the session (what the
// terminal said, the counters, the test methods, the result logs), the
// timers that drive the tests, the evidence of the run (journal, response
// times, chart series) and the wait for a lost port's device. A face (the
// window, corvane-run) holds one of these, shows what it says has changed
// and forwards the operator's acts; it never wires a port or a session
// itself. Everything here runs on the owner's thread; received bytes come
// from the port's worker as queued events.

#include "PortReturnWatch.h"
#include "SerialPort.h"
#include "TerminalSession.h"
#include "TestEvidence.h"
#include "TestTimers.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

// Which port to open and how fast. A port number opens COMn (a port-link
// or the n-th serial device); number 0 opens `device` by its path. A
// network address in `device` (socket://HOST:PORT, rfc2217://HOST:PORT) is
// opened instead of COMn's device, or alone with number 0.
struct TerminalPort {
    unsigned number = 1;
    QString device;
    unsigned baud = 115200;

    // "COM3", or the device's path or address.
    QString Name() const;
    bool IsNetwork() const;
};

class CTerminal : public QObject {
    Q_OBJECT

public:
    enum class PortState { Closed, Open, Awaiting };

    explicit CTerminal(EvidenceClock clock = EvidenceClock::System(), QObject *parent = nullptr);
    ~CTerminal() override;

    // ---- The port --------------------------------------------------------
    // False, with the reason ("COM3 Unavailable" and why) in *failure, when
    // the port cannot be opened.
    bool Open(const TerminalPort &port, QString *failure);
    // The operator closes the port: frames on their way get a moment to
    // reach the device first. While a lost port is awaited, the wait ends
    // instead and a running test goes on with nothing to send.
    void Close();
    PortState State() const { return m_eState; }
    // Asked before a port opens: an empty text lets it open, any other is
    // why not (another terminal of the console writes the same logs).
    using OpenGuard = std::function<QString(const TerminalPort &port)>;
    void SetOpenGuard(OpenGuard guard) { m_openGuard = std::move(guard); }
    const TerminalPort &Port() const { return m_port; }
    // The device of the open port (or of the port last open).
    QString DeviceName() const { return m_Port.GetLineSettings().deviceName; }
    // On: a lost port is awaited and reopened when its device comes back,
    // and the running test goes on. Off: a loss closes the port.
    void SetAwaitLostPort(bool on);
    bool AwaitsLostPort() const { return m_bAwaitLostPort; }
    qint64 AwayMs() const { return m_portReturn.AwayMs(); }

    // The serial data panel's bytes: the operator's text as GBK (line breaks
    // as CR LF) up to its first zero byte, or hexadecimal pairs spelling at
    // most 512 bytes. Empty when they went to the port, else why nothing at
    // all was sent: cutting the data would send something other than what
    // the operator typed.
    QString SendRaw(const QByteArray &gbkText, bool hex);

    // ---- What the terminal is and did -------------------------------------
    CTerminalSession &Session() { return m_session; }
    const CTerminalSession &Session() const { return m_session; }
    CTestEvidence &Evidence() { return m_evidence; }
    const CTestEvidence &Evidence() const { return m_evidence; }
    // For the tests and the benchmarks, which step or watch the parts.
    CSerialPort &SerialPort() { return m_Port; }
    const CQtTestTimers &Timers() const { return m_timers; }
    const CPortReturnWatch &ReturnWatch() const { return m_portReturn; }

    // Received bytes as the port delivers them, for tests and benchmarks
    // that feed the line without a device.
    void Receive(const QByteArray &bytes);
    // Ends the run: requests still waiting count as unanswered, and what
    // the terminal still holds (result logs, journal) is written; says
    // whether the journal went. An owner calls it before it goes.
    QString Finish();
    // Every file of this terminal that did not get all its records, each
    // once with its first error: the position logs, the message logs, then
    // the journal's parts. The notice line tells one failure at a time;
    // a verdict reads them all here. Complete once Finish() has returned.
    QList<UnwrittenFile> UnwrittenFiles() const;
    // Writes the result logs' held records and the journal's lines now
    // instead of at the terminal's own tick: a face that refreshes writes
    // them at its refresh, so that the two wake the thread once.
    void WriteRecords();

signals:
    // A value a face shows has changed: a frame, a timer tick, a clear, a
    // reconnection. Faces refresh at their own pace.
    void changed();
    // The bytes of one read, before the session decodes them.
    void received(const QByteArray &bytes);
    // The port opened, closed, went away or came back.
    void portStateChanged(CTerminal::PortState state);
    // The port went away. `awaited`: its device is awaited.
    void portLost(bool awaited);
    // The awaited device is back and the port open again.
    void portReturned(qint64 awayMs);
    // The operator stopped awaiting a lost port.
    void portAwaitStopped();
    // The port's worker failed ("WARNING: ... Failed with the following
    // error ..."); a face says so once.
    void commError(const QString &text);

protected:
    bool event(QEvent *e) override;

private:
    void HandleReceived(const QByteArray &bytes);
    void OnPortLost();
    void OnDeviceBack(const QString &device);
    void CloseLine();
    void SetState(PortState state);
    QString NetworkNote() const;
    void ShowLineNotice(const QString &text);

    CQtTestTimers m_timers;
    CSerialPort m_Port;
    CTerminalSession m_session;
    CTestEvidence m_evidence;
    CPortReturnWatch m_portReturn;
    TerminalPort m_port;
    PortState m_eState = PortState::Closed;
    bool m_bAwaitLostPort = true;
    // Reads that arrive while one is handled (a slot that runs a nested
    // event loop) wait here, so that bytes are decoded in order.
    QByteArray m_rxBacklog;
    bool m_bHandlingRead = false;
    OpenGuard m_openGuard;
    QSet<QString> m_lineNotices;   // told since the operator opened the port
    // Result-log records wait for this tick, at most a tenth of a second.
    QTimer m_recordTimer;
};
