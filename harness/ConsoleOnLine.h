#pragma once
// The console's window on a real line, driven the way an operator drives
// it: lists chosen, buttons clicked. Shared by the line benchmark and the
// soak, which both hold the window's counts against the simulator's.

#include "DlgProbe.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

class CSimChild;

// The window's counters of what it sent and decoded.
struct ConsoleCounts {
    int posRequests = 0;
    int posSuccesses = 0;
    int msgTx = 0;
    int msgRx = 0;
    int msgCrcErrors = 0;
    int suppressions = 0;
};

class CConsoleOnLine : public QObject {
public:
    explicit CConsoleOnLine(CTerminalTestDlg &dlg);

    // Chooses COMn and the baud rate in the port panel and clicks OPEN;
    // true when the port is open.
    bool Open(int comNumber, int baud);
    void ClickButton(int id);
    void SetText(int id, const QString &text) { m_probe.SetText(id, text); }
    // Asks for the card and waits for the terminal's address.
    bool LearnCard(int timeoutMs);
    // A test method chosen by its name in the list, as the operator does.
    void ChooseTestMethod(const QString &name);
    void SetHexView(bool hex);

    // Runs the event loop until the port has nothing more to give and the
    // window has handled everything: call it with the far end silent.
    bool Drain(int timeoutMs);
    ConsoleCounts Counts();
    // Bytes and reads handed to the window since it was opened.
    qint64 BytesReceived() const { return m_nBytes; }
    qint64 Reads() const { return m_nReads; }

    CTerminalTestDlgProbe &Probe() { return m_probe; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CTerminalTestDlgProbe m_probe;
    // Choosing a test method empties the suppression count; what it held
    // before is kept here so that the run's total can be compared.
    int m_nSuppressionsBefore = 0;
    qint64 m_nBytes = 0;
    qint64 m_nReads = 0;
};

// Ends a run so that the two sides' counts can be compared exactly: the
// simulator ends while its line is held (CSimChild::HoldLine), the console
// reads what is still on the line and closes its port, and the line goes.
// The simulator's counts, or an empty object when it printed none; false in
// *drained when the console did not finish reading.
QJsonObject EndRun(CConsoleOnLine &console, CSimChild &sim, bool *drained);
