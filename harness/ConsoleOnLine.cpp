/*
 * Works the terminal window as an operator would, by clicking its buttons and choosing from its
 * lists, while an event filter on the terminal counts the received bytes that pass. Waiting is
 * done inside an event loop, so the window goes on handling its events meanwhile. Drain relies on
 * the filter's byte count to tell when reading has stopped, and EndRun puts the closing steps in
 * order.
 */
#include "ConsoleOnLine.h"

#include "SimChild.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// Lets the window's event loop run for `ms`, waiting as it does.
void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

CConsoleOnLine::CConsoleOnLine(CTerminalTestDlg &dlg) : m_probe(dlg)
{
    dlg.Terminal().installEventFilter(this);
}

bool CConsoleOnLine::eventFilter(QObject *, QEvent *event)
{
    // The type check must come before the cast. The filter only counts: returning false lets each
    // event go on to the terminal.
    if (event->type() == WM_COMM_RXBYTE) {
        m_nBytes += static_cast<CCommRxEvent *>(event)->Bytes().size();
        ++m_nReads;
    }
    return false;
}

bool CConsoleOnLine::Open(int comNumber, int baud)
{
    auto *port = m_probe.Control<QComboBox>("IDC_PORT");
    auto *rate = m_probe.Control<QComboBox>("IDC_BAUD");
    port->setCurrentIndex(port->findText(QStringLiteral("COM%1").arg(comNumber)));
    rate->setCurrentIndex(rate->findText(QString::number(baud)));
    // The same button closes an open port, as EndRun uses it, so the port must be closed on entry.
    ClickButton(IDC_OPEN);
    return m_probe.PortOpen() != 0;
}

void CConsoleOnLine::ClickButton(int id)
{
    qobject_cast<QAbstractButton *>(m_probe.Item(id))->click();
}

bool CConsoleOnLine::LearnCard(int timeoutMs)
{
    ClickButton(IDC_IC_CHECK);
    const QDeadlineTimer deadline(timeoutMs);
    // An address already known ends the wait at once; otherwise it is looked for about every 20 ms
    // until the deadline.
    while (m_probe.Session().LocalAddrHex().isEmpty() && !deadline.hasExpired())
        RunEventLoop(20);
    return !m_probe.Session().LocalAddrHex().isEmpty();
}

void CConsoleOnLine::ChooseTestMethod(const QString &name)
{
    auto *list = m_probe.Control<QComboBox>("IDC_TEST_METHOD");
    // The count so far is banked before the method changes, and Counts adds the current counter to
    // it.
    m_nSuppressionsBefore += m_probe.Counters().SuppressCount();
    const int index = list->findText(name);
    list->setCurrentIndex(index);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so it is raised
    // by hand.
    emit list->activated(index);
}

void CConsoleOnLine::SetHexView(bool hex)
{
    auto *box = qobject_cast<QAbstractButton *>(m_probe.Item(IDC_HEX_RECV));
    // A click toggles the box, so it is clicked only when its state differs.
    if (box->isChecked() != hex)
        box->click();
}

// With the far end silent, the port's input empties; the window has then
// handled every read once two looks some way apart find nothing new.
bool CConsoleOnLine::Drain(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // No byte count equals -1, so the first look never passes as quiet; with nothing arriving, the
    // second does, after about 200 ms.
    qint64 bytesSeen = -1;
    while (!deadline.hasExpired()) {
        RunEventLoop(100);
        const bool quiet = m_probe.Port().IsInputEmpty() && m_nBytes == bytesSeen;
        bytesSeen = m_nBytes;
        if (quiet)
            return true;
    }
    return false;
}

ConsoleCounts CConsoleOnLine::Counts()
{
    ConsoleCounts counts;
    counts.posRequests = m_probe.Counters().PosRequests();
    counts.posSuccesses = m_probe.Counters().PosSuccesses();
    counts.msgTx = m_probe.Counters().MsgTx();
    counts.msgRx = m_probe.Counters().MsgRx();
    counts.msgCrcErrors = m_probe.Counters().MsgCrcErrors();
    counts.suppressions = m_nSuppressionsBefore + m_probe.Counters().SuppressCount();
    return counts;
}

QJsonObject EndRun(CConsoleOnLine &console, CSimChild &sim, bool *drained)
{
    // The far end stops first, since Drain needs it silent. The port is closed even when draining
    // timed out, and the line is released only after that.
    const QJsonObject counts = sim.End();
    *drained = console.Drain(10000);
    if (console.Probe().PortOpen())
        console.ClickButton(IDC_OPEN);
    sim.ReleaseLine();
    return counts;
}
