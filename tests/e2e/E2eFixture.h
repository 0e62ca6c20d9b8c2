#pragma once
// The console against the simulator: a private port-link folder, a private
// working folder for the result logs, corvane-sim on COM1, and the real main
// window with its real serial port, shown offscreen.

#include "DlgProbe.h"
#include "ModalBoxCloser.h"
#include "Gbk.h"
#include "LogRecord.h"
#include "PtyPeer.h"
#include "SimProcess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class E2eRig {
public:
    static constexpr const char *kSerialNo = "E2E";

    E2eRig() : m_oldCurrent(QDir::currentPath())
    {
        QDir::setCurrent(m_logDir.path());
        dlg.show();
        probe.SetText(IDC_SERIAL_NO, QString::fromLatin1(kSerialNo));
    }
    ~E2eRig()
    {
        if (probe.PortOpen())
            Click("IDC_OPEN");
        QDir::setCurrent(m_oldCurrent);
    }

    bool StartSim(const QStringList &arguments)
    {
        if (sim.Start(arguments))
            return true;
        qWarning("%s", qPrintable(sim.Error()));
        return false;
    }

    bool OpenPort()
    {
        Click("IDC_OPEN");
        return probe.PortOpen() == 1;
    }

    void Click(const char *idcName)
    {
        QAbstractButton *button = probe.Control<QAbstractButton>(idcName);
        QVERIFY2(button, idcName);
        QVERIFY2(button->isEnabled(), idcName);
        button->click();
    }

    // Chooses the list item with this text, as the operator does.
    void Choose(const char *idcName, const QString &itemText)
    {
        QComboBox *list = probe.Control<QComboBox>(idcName);
        QVERIFY2(list, idcName);
        const int index = list->findText(itemText);
        QVERIFY2(index >= 0, qPrintable(itemText));
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    QString Text(int id) const { return probe.Text(id); }
    void SetText(int id, const QString &text) { probe.SetText(id, text); }

    // A result log's whole content, as Unicode text.
    QString Log(const QByteArray &gbkSuffix) const
    {
        QFile file(LogFileName(kSerialNo, gbkSuffix));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return Gbk::ToUnicode(file.readAll());
    }

    // The window counted what the simulator says it sent and answered.
    void CompareCountsWithSim(const QJsonObject &counts)
    {
        const CTestCounters &c = probe.Counters();
        QCOMPARE(c.PosRequests(), Count(counts, "requests", "DWSQ"));
        QCOMPARE(c.MsgTx(), Count(counts, "requests", "TXSQ"));
        QCOMPARE(c.PosSuccesses(), Count(counts, "reports", "DWXX"));
        QCOMPARE(c.MsgRx(), Count(counts, "messages", "intact"));
    }

    // Waits until none of the counters has moved for `quietMs`: the
    // answers to the last requests are in.
    void WaitForQuiet(int quietMs = 600, int timeoutMs = 10000)
    {
        const auto snapshot = [this] {
            return QList<qint64> {probe.Counters().PosRequests(), probe.Counters().PosSuccesses(), probe.Counters().MsgTx(),
                               probe.Counters().MsgRx(), probe.Counters().MsgCrcErrors(), probe.Counters().SuppressCount()};
        };
        QElapsedTimer total;
        total.start();
        QList<qint64> last = snapshot();
        QElapsedTimer still;
        still.start();
        while (still.elapsed() < quietMs && total.elapsed() < timeoutMs) {
            QTest::qWait(50);
            const QList<qint64> now = snapshot();
            if (now != last) {
                last = now;
                still.restart();
            }
        }
    }

private:
    PortLinkSandbox m_sandbox;   // first in, last out: XDG_RUNTIME_DIR for both ends
    QTemporaryDir m_logDir;
    QString m_oldCurrent;

public:
    CModalBoxCloser boxes;
    SimProcess sim;
    CTerminalTestDlg dlg;
    CTerminalTestDlgProbe probe {dlg};
};
