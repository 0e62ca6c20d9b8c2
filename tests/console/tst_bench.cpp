// Several terminal windows in one console and the bench that lists them:
// captions and numbers, one device and one pair of logs per terminal, the
// bench's rows against each window's counters, starting and stopping every
// test at once, a message link between two windows and a lost device among
// several. Each window's line is a pseudo-terminal that the test plays the
// terminal on.

#include "BenchDlg.h"
#include "ConsoleFixture.h"
#include "ConsoleWindows.h"
#include "ControlIds.h"
#include "FailOnWarnings.h"
#include "TestFrames.h"

#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

constexpr std::uint32_t kAddress[] = {0, 173041, 173042, 173043};

// One console with its terminal windows, each window n on COMn.
struct Bench {
    Bench()
    {
        QDir::setCurrent(logs.path());
        windows.ShowFirst();
    }
    ~Bench() { QDir::setCurrent(oldDir); }

    CTerminalTestDlg *Window(int n) { return windows.Window(n); }
    CTerminalTestDlgProbe Probe(int n) { return CTerminalTestDlgProbe(*Window(n)); }
    // Opens window n on COM<com> as the operator would; true when it opened.
    bool Open(int n, int com)
    {
        CTerminalTestDlgProbe probe = Probe(n);
        auto *ports = probe.Control<QComboBox>("IDC_PORT");
        const int index = ports->findText(QStringLiteral("COM%1").arg(com));
        if (index < 0)
            return false;
        ports->setCurrentIndex(index);
        probe.Control<QAbstractButton>("IDC_OPEN")->click();
        if (!probe.PortOpen())
            QTest::qWait(100);   // the box that says why opens after the click
        return probe.PortOpen();
    }
    // The terminal on COMn answers its card check.
    void Card(int n) { Probe(n).RxBytes(TestFrames::CardReport(kAddress[n], 1)); }
    QString Cell(int row, int column)
    {
        windows.BenchWindow()->Refresh();
        const QTableWidgetItem *item = windows.BenchWindow()->TerminalTable()->item(row, column);
        return item ? item->text() : QString();
    }

    QString oldDir = QDir::currentPath();
    QTemporaryDir logs;
    PortLinkSandbox sandbox;
    PtyPeer com1{sandbox, 1};
    PtyPeer com2{sandbox, 2};
    PtyPeer com3{sandbox, 3};
    CConsoleWindows windows;
    CModalBoxCloser boxes;
};

enum Column { Number, Port, Address, State, Method, Period, PosRequests, PosSuccesses, PosRate, MsgSent,
              MsgReceived, MsgRate, P95, SinceAnswer, Cep95, Verdict };

} // namespace

class TestBench : public QObject {
    Q_OBJECT

private slots:
    void init() { FailOnQtWarnings(); }

    void windowsAreNumbered()
    {
        Bench bench;
        QCOMPARE(bench.Window(1)->windowTitle(), QStringLiteral("CorvaneV1.0.1"));
        bench.windows.NewWindow();
        bench.windows.NewWindow();
        QCOMPARE(bench.Window(2)->windowTitle(), QStringLiteral("CorvaneV1.0.1 [2]"));
        QCOMPARE(bench.Window(3)->windowTitle(), QStringLiteral("CorvaneV1.0.1 [3]"));
        // Closing a further window ends its terminal only; its number is free.
        bench.Window(2)->close();
        QTRY_VERIFY(!bench.Window(2));
        QCOMPARE(int(bench.windows.Bench().Terminals().size()), 2);
        QVERIFY(bench.Window(1)->isVisible());
        QCOMPARE(bench.windows.NewWindow()->windowTitle(), QStringLiteral("CorvaneV1.0.1 [2]"));
        bench.windows.ShowBench();
        QCOMPARE(bench.windows.BenchWindow()->TerminalTable()->rowCount(), 3);
        QCOMPARE(bench.Cell(1, Number), QStringLiteral("[2]"));
    }

    // A device open in one window is refused to another with the reason;
    // so is a serial number that another open terminal writes its logs as.
    void oneDeviceAndOneLogNamePerTerminal()
    {
        Bench bench;
        bench.windows.NewWindow();
        QVERIFY(bench.Open(1, 1));
        bench.Probe(2).Control<QLineEdit>("IDC_SERIAL_NO")->setText(QStringLiteral("SN2"));
        QVERIFY(!bench.Open(2, 1));
        QTRY_COMPARE(bench.boxes.Texts().size(), 1);
        QVERIFY2(bench.boxes.Texts().last().startsWith(QStringLiteral("COM1 Unavailable\n")), qPrintable(bench.boxes.Texts().last()));
        QVERIFY(bench.boxes.Texts().last().contains(QStringLiteral("本程序的另一终端")));

        // Both serial numbers are empty: the logs would be one pair of files.
        bench.Probe(2).Control<QLineEdit>("IDC_SERIAL_NO")->clear();
        QVERIFY(!bench.Open(2, 2));
        QTRY_COMPARE(bench.boxes.Texts().size(), 2);
        QVERIFY2(bench.boxes.Texts().last().contains(QStringLiteral("窗口[1]")), qPrintable(bench.boxes.Texts().last()));
        bench.Probe(2).Control<QLineEdit>("IDC_SERIAL_NO")->setText(QStringLiteral("SN2"));
        QVERIFY(bench.Open(2, 2));

        // Both write their own logs, and neither is refused a record.
        bench.Probe(1).RxBytes(TestFrames::PositionReport(kAddress[1]));
        bench.Probe(2).RxBytes(TestFrames::PositionReport(kAddress[2]));
        bench.Window(1)->Terminal().Finish();
        bench.Window(2)->Terminal().Finish();
        const QStringList logs = QDir().entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
        QCOMPARE(logs, (QStringList{QStringLiteral("SN2_定位结果.txt"), QStringLiteral("_定位结果.txt")}));
        QCOMPARE(bench.Probe(2).NoticeText(), QString());
    }

    // The bench's rows say what each window's counters say; all-start runs
    // the chosen method in every open window and shows it there.
    void rowsFollowWindowsAndStartAll()
    {
        Bench bench;
        bench.windows.NewWindow();
        bench.windows.NewWindow();
        for (int n : {1, 2, 3})
            bench.Probe(n).Control<QLineEdit>("IDC_SERIAL_NO")->setText(QStringLiteral("SN%1").arg(n));
        QVERIFY(bench.Open(1, 1));
        QVERIFY(bench.Open(2, 2));   // window 3 stays closed
        bench.Card(1);
        bench.Card(2);
        bench.windows.ShowBench();

        bench.windows.StartAll(TestMethod::ContinuousPositioning);
        for (int n : {1, 2})
            QCOMPARE(bench.Probe(n).SelectedItemText(IDC_TEST_METHOD), Gbk::FromUnicode(QStringLiteral("连续定位")));
        QCOMPARE(bench.Probe(3).Scheduler().Running(), TestMethod::Normal);
        QVERIFY(bench.com1.Read().contains("$DWSQ"));
        QVERIFY(bench.com2.Read().contains("$DWSQ"));
        bench.Probe(1).RxBytes(TestFrames::PositionReport(kAddress[1]));

        for (int n : {1, 2, 3}) {
            const CTestCounters &c = bench.Probe(n).Counters();
            QCOMPARE(bench.Cell(n - 1, PosRequests), QString::number(c.PosRequests()));
            QCOMPARE(bench.Cell(n - 1, PosSuccesses), QString::number(c.PosSuccesses()));
        }
        // Judged on what each request got: window 2's request is still on
        // its way, so it has no rate and no verdict yet.
        QCOMPARE(bench.Cell(0, PosRate), QStringLiteral("100.00%"));
        QCOMPARE(bench.Cell(1, PosRate), QStringLiteral("—"));
        QCOMPARE(bench.Cell(0, Verdict), QStringLiteral("PASS"));
        // One fix, with no reference: about its own mean, and few.
        QCOMPARE(bench.Cell(0, Cep95), QStringLiteral("0.00（均值）（少）"));
        QCOMPARE(bench.Cell(1, Cep95), QStringLiteral("—"));
        QCOMPARE(bench.Cell(0, Address), QStringLiteral("173041"));
        QCOMPARE(bench.Cell(0, State), QStringLiteral("打开"));
        QCOMPARE(bench.Cell(2, State), QStringLiteral("关闭"));
        QCOMPARE(bench.Cell(0, Method), QStringLiteral("连续定位"));
        QCOMPARE(bench.Cell(0, SinceAnswer), QStringLiteral("0"));
        QCOMPARE(bench.Cell(1, Verdict), QStringLiteral("—"));

        bench.windows.StopAll();
        for (int n : {1, 2})
            QCOMPARE(bench.Probe(n).Scheduler().Running(), TestMethod::Normal);
        QCOMPARE(bench.Probe(1).SelectedItemText(IDC_TEST_METHOD), Gbk::FromUnicode(QStringLiteral("普通模式")));
    }

    // One device goes: its row waits, the others go on.
    void oneLostAmongSeveral()
    {
        Bench bench;
        bench.windows.NewWindow();
        bench.Probe(2).Control<QLineEdit>("IDC_SERIAL_NO")->setText(QStringLiteral("SN2"));
        QVERIFY(bench.Open(1, 1));
        QVERIFY2(bench.Open(2, 2), qPrintable(bench.boxes.Texts().join(QLatin1Char('|'))));
        bench.windows.ShowBench();
        bench.com2.Close();
        QTRY_COMPARE(bench.Cell(1, State), QStringLiteral("等待设备"));
        QCOMPARE(bench.Cell(0, State), QStringLiteral("打开"));
        bench.Window(1)->Terminal().Session().SendPositioningRequest();
        QVERIFY(bench.com1.Read().contains("$DWSQ"));
    }

    // Window 1's messages go to window 2's terminal, tagged; what window 2
    // receives is matched, and the bench's link row says so.
    void linkBetweenTwoWindows()
    {
        Bench bench;
        bench.windows.NewWindow();
        bench.Probe(2).Control<QLineEdit>("IDC_SERIAL_NO")->setText(QStringLiteral("SN2"));
        QVERIFY(bench.Open(1, 1));
        QVERIFY(bench.Open(2, 2));
        bench.windows.ShowBench();
        QVERIFY(!bench.windows.Bench().AddLink(1, 2).isEmpty());   // no card check yet
        bench.Card(1);
        bench.Card(2);
        QCOMPARE(bench.windows.Bench().AddLink(1, 2), QString());
        QCOMPARE(bench.Probe(1).Text(IDC_MSG_DEST), QStringLiteral("173042"));

        bench.Probe(1).Control<QPlainTextEdit>("IDC_MSG_TEXT")->setPlainText(QStringLiteral("链路"));
        bench.Probe(1).Control<QAbstractButton>("IDC_MSG_ONCE")->click();
        const QByteArray request = bench.com1.Read();
        QVERIFY(request.startsWith("$TXSQ"));
        QVERIFY2(request.contains(Gbk::FromUnicode(QStringLiteral("链路#1"))), request.toHex().constData());
        // The system carries it to the other terminal.
        const QByteArray text = Gbk::FromUnicode(QStringLiteral("链路#1"));
        bench.Probe(2).RxBytes(TestFrames::MessageReport(kAddress[1], 0x40, int(text.size()) * 8, text, 0, kAddress[2]));

        bench.windows.BenchWindow()->Refresh();
        const QTableWidget *links = bench.windows.BenchWindow()->LinkTable();
        QCOMPARE(links->rowCount(), 1);
        QCOMPARE(links->item(0, 0)->text(), QStringLiteral("[1] → [2]"));
        QCOMPARE(links->item(0, 2)->text(), QStringLiteral("1"));   // sent
        QCOMPARE(links->item(0, 4)->text(), QStringLiteral("1"));   // delivered
        QCOMPARE(links->item(0, 5)->text(), QStringLiteral("100.00%"));

        // Window 2 goes: its link goes with it.
        bench.Window(2)->close();
        QTRY_COMPARE(links->rowCount(), 0);
        QVERIFY(!bench.Window(1)->Terminal().Session().MessageLinkRecipient());
    }

    // Closing the first window while another runs a test asks first.
    void firstWindowAsksBeforeEndingOthers()
    {
        Bench bench;
        bench.windows.NewWindow();
        bench.Probe(2).Control<QLineEdit>("IDC_SERIAL_NO")->setText(QStringLiteral("SN2"));
        QVERIFY(bench.Open(2, 2));
        bench.Card(2);
        bench.windows.Window(2)->SelectTestMethod(TestMethod::ContinuousPositioning);
        QSignalSpy ended(&bench.windows, &CConsoleWindows::ended);
        bench.Window(1)->close();   // the box's first button is 是
        QCOMPARE(bench.boxes.Texts().size(), 1);
        QVERIFY(bench.boxes.Texts().last().contains(QStringLiteral("1个终端窗口的测试正在运行")));
        QCOMPARE(ended.count(), 1);
        QVERIFY(!bench.Window(2));
    }

    void benchReportHasEveryTerminal()
    {
        Bench bench;
        bench.windows.NewWindow();
        bench.Probe(2).Control<QLineEdit>("IDC_SERIAL_NO")->setText(QStringLiteral("SN2"));
        QVERIFY(bench.Open(1, 1));
        QVERIFY(bench.Open(2, 2));
        bench.Card(1);
        bench.Card(2);
        bench.windows.ShowBench();
        const QString path = bench.logs.filePath(QStringLiteral("bench.html"));
        QCOMPARE(bench.windows.BenchWindow()->WriteBenchReport(path), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY(html.contains(QStringLiteral("<h1>测试台报告</h1>")));
        QVERIFY(html.contains(QStringLiteral("窗口[1]的终端")));
        QVERIFY(html.contains(QStringLiteral("窗口[2]的终端")));
        QVERIFY(html.contains(QStringLiteral("<td>173042</td>")));
    }
};

QTEST_MAIN(TestBench)
#include "tst_bench.moc"
