// Several terminal windows of one console against one simulator that plays
// several terminals on a lossy network: a message link's figures against
// what the simulator says it carried, and the receiving window's counters
// and journal against both.

#include "BenchDlg.h"
#include "ConsoleWindows.h"
#include "ControlIds.h"
#include "DlgProbe.h"
#include "FailOnWarnings.h"
#include "JournalRows.h"
#include "ModalBoxCloser.h"
#include "PtyPeer.h"
#include "SimProcess.h"
#include "TerminalTestDlg.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr std::uint32_t kSender = 173041;
constexpr std::uint32_t kRecipient = 173042;

// The console in a folder of its own, its windows numbered from 1.
struct Console {
    Console() : oldDir(QDir::currentPath())
    {
        QDir::setCurrent(folder.path());
        windows.ShowFirst();
    }
    ~Console() { QDir::setCurrent(oldDir); }

    CTerminalTestDlgProbe Probe(int n) { return CTerminalTestDlgProbe(*windows.Window(n)); }
    // Window n with serial number SNn on COMn, its card checked.
    bool Ready(int n)
    {
        CTerminalTestDlgProbe probe = Probe(n);
        probe.SetText(IDC_SERIAL_NO, QStringLiteral("SN%1").arg(n));
        auto *ports = probe.Control<QComboBox>("IDC_PORT");
        ports->setCurrentIndex(ports->findText(QStringLiteral("COM%1").arg(n)));
        probe.Control<QAbstractButton>("IDC_OPEN")->click();
        if (!probe.PortOpen())
            return false;
        probe.Control<QAbstractButton>("IDC_IC_CHECK")->click();
        return QTest::qWaitFor([&] { return probe.Session().LocalAddress() != 0; }, 3000);
    }

    QString oldDir;
    QTemporaryDir folder;
    CConsoleWindows windows;
    CModalBoxCloser boxes;
};

QJsonObject LinkCounts(const QJsonObject &counts, std::uint32_t from, std::uint32_t to)
{
    for (const QJsonValue &link : counts.value(QStringLiteral("links")).toArray()) {
        const QJsonObject o = link.toObject();
        if (o.value(QStringLiteral("from")).toInteger() == from && o.value(QStringLiteral("to")).toInteger() == to)
            return o;
    }
    return QJsonObject();
}

} // namespace

class TestBenchSim : public QObject {
    Q_OBJECT

private slots:
    void init() { FailOnQtWarnings(); }

    void linkFiguresAreWhatTheNetworkCarried()
    {
        PortLinkSandbox sandbox;
        SimProcess sim;
        QVERIFY2(sim.StartTerminals({"--service-freq", "1", "--network-delay", "300", "--network-jitter", "100",
                                     "--network-loss", "0.3", "--seed", "5", "--port", "COM1", "--address",
                                     QString::number(kSender), "--port", "COM2", "--address",
                                     QString::number(kRecipient)},
                                    2),
                 qPrintable(sim.Error()));
        Console console;
        console.windows.NewWindow();
        QVERIFY(console.Ready(1));
        QVERIFY(console.Ready(2));
        console.windows.ShowBench();
        QCOMPARE(console.windows.Bench().AddLink(1, 2), QString());

        CTerminalTestDlgProbe sender = console.Probe(1);
        sender.SetText(IDC_TEST_FREQ, QStringLiteral("2"));
        console.windows.Window(1)->SelectTestMethod(TestMethod::ContinuousMessage);
        const CMessageLink &link = *console.windows.Bench().Links().front();
        QTRY_VERIFY_WITH_TIMEOUT(link.Figures().sent >= 8, 30000);
        console.windows.StopAll();
        // What is still on its way arrives within the delay and its jitter.
        QTest::qWait(800);
        console.windows.Bench().FinishLinks();
        const LinkFigures figures = link.Figures();
        const QJsonObject counts = sim.Stop();
        const QJsonObject carried = LinkCounts(counts, kSender, kRecipient);
        QVERIFY2(!carried.isEmpty(), QJsonDocument(counts).toJson().constData());

        QCOMPARE(figures.sent, carried.value(QStringLiteral("sent")).toInt());
        QCOMPARE(figures.accepted, figures.sent);
        QCOMPARE(figures.delivered, carried.value(QStringLiteral("delivered")).toInt());
        QCOMPARE(figures.lost, carried.value(QStringLiteral("lost")).toInt());
        QVERIFY(figures.lost > 0 && figures.delivered > 0);   // seed 5 loses some
        QCOMPARE(figures.duplicated, 0);
        // The console's latency is the network's delay and the two lines'.
        const QJsonObject delay = carried.value(QStringLiteral("delay_ms")).toObject();
        const qint64 networkMedian = delay.value(QStringLiteral("median")).toInteger();
        // It can come out a few milliseconds under: the link notes a message
        // just after handing it to the port's thread, in whole milliseconds.
        QVERIFY2(figures.latency.median >= networkMedian - 10 && figures.latency.median <= networkMedian + 250,
                 qPrintable(QStringLiteral("%1 against %2").arg(figures.latency.median).arg(networkMedian)));
        QVERIFY(figures.latency.max <= delay.value(QStringLiteral("max")).toInteger() + 250);

        // The receiving window counted each delivery, and its journal says so.
        QCOMPARE(console.Probe(2).Counters().MsgRx(), figures.delivered);
        console.windows.Window(2)->Terminal().Evidence().FlushJournal();
        const QStringList journals = QDir().entryList({QStringLiteral("SN2_journal_*.csv")});
        QCOMPARE(journals.size(), 1);
        int deliveries = 0;
        for (const JournalRow &row : JournalRows(journals.first())) {
            const QString outcome = row.value(QStringLiteral("outcome"));
            deliveries += outcome == QLatin1String("link delivered") || outcome == QLatin1String("link out of order");
        }
        QCOMPARE(deliveries, figures.delivered);
    }
};

QTEST_MAIN(TestBenchSim)
#include "tst_benchsim.moc"
