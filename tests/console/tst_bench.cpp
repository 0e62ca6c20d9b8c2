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

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>

#include <optional>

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
    std::optional<CModalBoxCloser> boxes{std::in_place};   // reset: boxes stay until answered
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
        QTRY_COMPARE(bench.boxes->Texts().size(), 1);
        QVERIFY2(bench.boxes->Texts().last().startsWith(QStringLiteral("COM1 Unavailable\n")), qPrintable(bench.boxes->Texts().last()));
        QVERIFY(bench.boxes->Texts().last().contains(QStringLiteral("本程序的另一终端")));

        // Both serial numbers are empty: the logs would be one pair of files.
        bench.Probe(2).Control<QLineEdit>("IDC_SERIAL_NO")->clear();
        QVERIFY(!bench.Open(2, 2));
        QTRY_COMPARE(bench.boxes->Texts().size(), 2);
        QVERIFY2(bench.boxes->Texts().last().contains(QStringLiteral("窗口[1]")), qPrintable(bench.boxes->Texts().last()));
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

        QCOMPARE(bench.Cell(0, Period), QStringLiteral("%1 s").arg(bench.Probe(1).Scheduler().TestPeriodMs() / 1000));

        // The rows say what runs now; the window's report keeps what ran.
        bench.windows.StopAll();
        for (int n : {1, 2}) {
            QCOMPARE(bench.Probe(n).Scheduler().Running(), TestMethod::Normal);
            QCOMPARE(bench.Cell(n - 1, Method), QStringLiteral("普通模式"));
            QCOMPARE(bench.Cell(n - 1, Period), QStringLiteral("—"));
        }
        QCOMPARE(bench.Probe(1).SelectedItemText(IDC_TEST_METHOD), Gbk::FromUnicode(QStringLiteral("普通模式")));
        const CTerminal &first = bench.Window(1)->Terminal();
        QCOMPARE(ReportFactsOf(first.Session(), first.Evidence()).method, QStringLiteral("连续定位"));
    }

    // One device goes: its row waits, the others go on.
    void oneLostAmongSeveral()
    {
        Bench bench;
        bench.windows.NewWindow();
        bench.Probe(2).Control<QLineEdit>("IDC_SERIAL_NO")->setText(QStringLiteral("SN2"));
        QVERIFY(bench.Open(1, 1));
        QVERIFY2(bench.Open(2, 2), qPrintable(bench.boxes->Texts().join(QLatin1Char('|'))));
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

        bench.Probe(1).RxBytes(TestFrames::FeedbackReport(kAddress[1], QByteArray(1, '\0') + "TXSQ"));

        bench.windows.BenchWindow()->Refresh();
        const QTableWidget *links = bench.windows.BenchWindow()->LinkTable();
        QCOMPARE(links->rowCount(), 1);
        QCOMPARE(links->item(0, 0)->text(), QStringLiteral("[1] → [2]"));
        QCOMPARE(links->item(0, 2)->text(), QStringLiteral("1"));   // sent
        QCOMPARE(links->item(0, 4)->text(), QStringLiteral("1"));   // delivered
        QCOMPARE(links->item(0, 5)->text(), QStringLiteral("100.00%"));
        QCOMPARE(links->item(0, 13)->text(), QStringLiteral("PASS"));
        // The sender is judged on its message's acceptance, the recipient
        // on requests of its own (none yet): the delivery is the link's.
        QCOMPARE(bench.Cell(0, MsgRate), QStringLiteral("100.00%"));
        QCOMPARE(bench.Cell(0, Verdict), QStringLiteral("PASS"));
        QCOMPARE(bench.Cell(1, MsgReceived), QStringLiteral("0"));
        QCOMPARE(bench.Cell(1, Verdict), QStringLiteral("—"));
        QCOMPARE(bench.windows.BenchWindow()->findChild<QLabel *>("IDC_BENCH_VERDICT")->text(),
                 QStringLiteral("测试台判定：PASS"));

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
        QCOMPARE(bench.boxes->Texts().size(), 1);
        QVERIFY(bench.boxes->Texts().last().contains(QStringLiteral("1个终端窗口的测试正在运行")));
        QCOMPARE(ended.count(), 1);
        QVERIFY(!bench.Window(2));
    }

    // A signal ends the console while one of its nested dialogs runs: the
    // windows it runs in outlive it, it closes, and the console still ends.
    // Deleting the bench or a window under its own file dialog, menu or
    // About box freed the dialog twice and aborted the console.
    void endingWhileADialogRuns_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("the bench's export dialog") << "bench export";
        QTest::newRow("window 2's context menu") << "menu";
        QTest::newRow("window 2's About box") << "about";
        QTest::newRow("window 2's export dialog") << "export";
    }

    void endingWhileADialogRuns()
    {
        QFETCH(QString, dialog);
        auto windows = std::make_unique<CConsoleWindows>();
        windows->ShowFirst();
        QPointer<CTerminalTestDlg> second = windows->NewWindow();
        windows->ShowBench();
        QPointer<CBenchDlg> bench = windows->BenchWindow();
        QSignalSpy ended(windows.get(), &CConsoleWindows::ended);
        bool outlivedTheDialog = false;
        // The console's own event loop, as in the program: the dialog's loop
        // runs inside it.
        QEventLoop console;
        QTimer::singleShot(0, &console, [&] {
            QTimer::singleShot(200, windows.get(), [&] { windows->EndAll(); });
            if (dialog == QLatin1String("bench export"))
                bench->findChild<QPushButton *>(QStringLiteral("IDC_BENCH_EXPORT"))->click();
            else if (dialog == QLatin1String("menu"))
                second->Menu().Exec(second->mapToGlobal(QPoint(40, 40)));
            else if (dialog == QLatin1String("about"))
                second->Menu().ShowAboutBox();
            else
                second->Menu().ExportTestReport();
            outlivedTheDialog = second && bench;
            console.quit();
        });
        QTimer guard;   // a dialog that never closed must not hang the run
        guard.callOnTimeout(&console, &QEventLoop::quit);
        guard.start(5000);
        console.exec();
        QVERIFY(outlivedTheDialog);
        QCOMPARE(ended.count(), 1);
        QVERIFY(!QApplication::activeModalWidget() && !QApplication::activePopupWidget());
        QVERIFY(!windows->Window(1)->isVisible() && !second->isVisible() && !bench->isVisible());
        windows.reset();
        QVERIFY(!second && !bench);
    }

    // A signal while the operator is asked whether to end another window's
    // test: the question goes and the console ends, where the close under
    // way swallowed the signal and a "否" then kept the console running.
    void endingWhileTheFirstWindowAsks()
    {
        Bench bench;
        bench.boxes.reset();
        bench.windows.NewWindow();
        bench.Probe(2).Control<QLineEdit>("IDC_SERIAL_NO")->setText(QStringLiteral("SN2"));
        QVERIFY(bench.Open(2, 2));
        bench.Card(2);
        bench.windows.Window(2)->SelectTestMethod(TestMethod::ContinuousPositioning);
        QSignalSpy ended(&bench.windows, &CConsoleWindows::ended);
        QString asked;
        QTimer::singleShot(200, &bench.windows, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                asked = box->text();
            bench.windows.EndAll();
        });
        QTimer guard;   // a question left open must not hang the run
        guard.callOnTimeout([] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->button(QMessageBox::No)->click();
        });
        guard.start(3000);
        bench.Window(1)->close();
        QVERIFY2(asked.contains(QStringLiteral("1个终端窗口的测试正在运行")), qPrintable(asked));
        QCOMPARE(ended.count(), 1);
        QVERIFY(!bench.Window(1)->isVisible());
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

    // Each export says on its notice line where the file went, by its
    // whole path, however the name was given; or why it did not go.
    void exportsSayWhereTheFileWent()
    {
        Bench bench;
        QVERIFY(bench.Open(1, 1));
        bench.Card(1);
        bench.windows.ShowBench();
        const QString folder = QDir::toNativeSeparators(bench.logs.path());
        const auto benchNotice = [&] {
            return bench.windows.BenchWindow()->findChild<QLabel *>(QStringLiteral("IDC_BENCH_NOTICE"))->text();
        };

        bench.Window(1)->Menu().ExportTestReportTo(QStringLiteral("report.html"));
        QCOMPARE(bench.Probe(1).NoticeText(), QStringLiteral("测试报告已写入：%1/report.html").arg(folder));
        QVERIFY(QFileInfo(bench.logs.filePath(QStringLiteral("report.html"))).size() > 0);
        QCOMPARE(bench.Window(1)->Terminal().Session().NoticeToneShown(), CTerminalSession::NoticeTone::Done);
        bench.windows.BenchWindow()->ExportBenchReportTo(QStringLiteral("sub/../bench.html"));
        QCOMPARE(benchNotice(), QStringLiteral("测试台报告已写入：%1/bench.html").arg(folder));
        QVERIFY(QFileInfo(bench.logs.filePath(QStringLiteral("bench.html"))).size() > 0);

        // A folder that is not there: the whole path of the file not written.
        bench.Window(1)->Menu().ExportTestReportTo(QStringLiteral("missing/report.html"));
        QVERIFY2(bench.Probe(1).NoticeText().startsWith(QStringLiteral("测试报告未能写入文件“%1/missing/report.html”").arg(folder)),
                 qPrintable(bench.Probe(1).NoticeText()));
        QCOMPARE(bench.Window(1)->Terminal().Session().NoticeToneShown(), CTerminalSession::NoticeTone::Trouble);
        bench.windows.BenchWindow()->ExportBenchReportTo(QStringLiteral("missing/bench.html"));
        QTRY_COMPARE(bench.boxes->Texts().size(), 1);
        QVERIFY2(benchNotice().startsWith(QStringLiteral("测试台报告未能写入文件“%1/missing/bench.html”").arg(folder)),
                 qPrintable(benchNotice()));
    }
};

QTEST_MAIN(TestBench)
#include "tst_bench.moc"
