// "远程查看…": the console's bench served from its own event loop. The
// page's rows are the bench window's cells, the API lists every terminal
// window, the address is remembered, and a bad address is told, not served.

#include "BenchDlg.h"
#include "ConsoleFixture.h"
#include "ConsoleSettings.h"
#include "ConsoleWindows.h"
#include "FailOnWarnings.h"
#include "ServeDlg.h"
#include "TestFrames.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {

// Index 0 is a filler, so that window n, COMn and kAddress[n] go by the same number.
constexpr std::uint32_t kAddress[] = {0, 173041, 173042};

// The server runs on this thread: the request is sent and read while the
// event loop turns. Reads until it closes, or an event whose data holds
// `enough` has come whole.
QByteArray Fetch(quint16 port, const QByteArray &target, const QByteArray &enough = QByteArray())
{
    // A blocking wait on the socket would keep the server on this same thread from ever answering,
    // hence the short qWait turns. With `enough` empty the server's closing ends the loop. A
    // stream that stays open needs `enough`, and the blank line that ends an event, or it runs the
    // full 5 seconds.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000 && socket.state() != QAbstractSocket::UnconnectedState
           && (enough.isEmpty() || !(reply.contains(enough) && reply.endsWith("\n\n")))) {
        QTest::qWait(20);
        reply += socket.readAll();
    }
    // The last bytes can arrive together with the close that ends the loop, so the socket is read
    // once more.
    return reply + socket.readAll();
}

QByteArray Body(const QByteArray &reply)
{
    // The first empty line ends the headers; the 4 steps over its CR LF CR LF.
    return reply.mid(reply.indexOf("\r\n\r\n") + 4);
}

} // namespace

class TestServeItem : public QObject {
    Q_OBJECT

private slots:
    void init() { FailOnQtWarnings(); }
    void thePageShowsTheBenchWindowsRows();
    void aBadAddressIsToldNotServed();
};

void TestServeItem::thePageShowsTheBenchWindowsRows()
{
    // The working directory is moved here for the length of the test, so files written under
    // relative paths land in the temporary directory and go with it.
    QTemporaryDir logs;
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(logs.path());
    PortLinkSandbox sandbox;
    PtyPeer com1{sandbox, 1};
    PtyPeer com2{sandbox, 2};
    CModalBoxCloser boxes;
    {
        // The inner block destroys the windows before the peers and the sandbox their ports lead
        // to, and before the working directory is put back.
        CConsoleWindows windows;
        windows.ShowFirst();
        windows.NewWindow();
        for (int n = 1; n <= 2; ++n) {
            CTerminalTestDlgProbe probe(*windows.Window(n));
            probe.Control<QLineEdit>("IDC_SERIAL_NO")->setText(QStringLiteral("SN%1").arg(n));
            auto *ports = probe.Control<QComboBox>("IDC_PORT");
            // The port is picked by its text, so the test does not depend on the order of the
            // list.
            ports->setCurrentIndex(ports->findText(QStringLiteral("COM%1").arg(n)));
            probe.Control<QAbstractButton>("IDC_OPEN")->click();
            // The report is fed only once the port is seen to be open. Each window gets its own
            // address, so a mixed-up terminal shows in the checks below.
            QTRY_VERIFY(probe.PortOpen());
            probe.RxBytes(TestFrames::CardReport(kAddress[n], 1));
        }
        windows.ShowBench();
        CServeDlg *serve = windows.ShowServe();
        // With "0" the system picks a free port, so the test cannot collide with a server already
        // running. The real port is then read back from the server.
        serve->findChild<QLineEdit *>(QStringLiteral("IDC_SERVE_ADDRESS"))->setText(QStringLiteral("0"));
        serve->findChild<QAbstractButton *>(QStringLiteral("IDC_SERVE_START"))->click();
        QVERIFY(serve->Server().IsListening());
        QVERIFY(serve->Server().Address().IsLoopback());
        const quint16 port = serve->Server().Address().port;
        const QString state = serve->findChild<QLabel *>(QStringLiteral("IDC_SERVE_STATE"))->text();
        QVERIFY2(state.contains(QStringLiteral("http://127.0.0.1:%1/").arg(port)), qPrintable(state));
        // What is remembered is the text as typed, "0", and not the port that was bound.
        QCOMPARE(ConsoleSettings().value(QStringLiteral("serve/address")).toString(), QStringLiteral("0"));

        // The terminals have to come in window order: entry i is checked against kAddress[i + 1].
        const QJsonArray terminals =
            QJsonDocument::fromJson(Body(Fetch(port, "/api/bench"))).object().value(QLatin1String("terminals")).toArray();
        QCOMPARE(terminals.size(), 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(terminals[i].toObject().value(QLatin1String("local_address")).toString(),
                     QString::number(kAddress[i + 1]));

        // The live stream's first state: row by row, the bench window's cells.
        const QByteArray events = Body(Fetch(port, "/events", "data: "));
        const qsizetype data = events.indexOf("data: ");
        QVERIFY2(data >= 0, events.constData());
        // The JSON is the rest of that one line: from 6 characters on, the length of "data: ", up
        // to its LF.
        const QByteArray json = events.mid(data + 6, events.indexOf('\n', data) - data - 6);
        const QJsonArray rows = QJsonDocument::fromJson(json).object().value(QLatin1String("rows")).toArray();
        // The table is refreshed just before the comparison, so that its cells are not older than
        // the state the page was sent.
        windows.BenchWindow()->Refresh();
        const QTableWidget *table = windows.BenchWindow()->TerminalTable();
        // The expected values come from the table itself, so a changed column needs no edit here.
        // The sizes are compared first, because the loops index the JSON by the table's rows and
        // columns.
        QCOMPARE(rows.size(), table->rowCount());
        for (int r = 0; r < table->rowCount(); ++r) {
            const QJsonArray cells = rows[r].toObject().value(QLatin1String("cells")).toArray();
            QCOMPARE(cells.size(), table->columnCount());
            for (int c = 0; c < table->columnCount(); ++c)
                QCOMPARE(cells[c].toString(), table->item(r, c)->text());
        }

        serve->findChild<QAbstractButton *>(QStringLiteral("IDC_SERVE_STOP"))->click();
        QVERIFY(!serve->Server().IsListening());
    }
    QDir::setCurrent(oldDir);
}

void TestServeItem::aBadAddressIsToldNotServed()
{
    CConsoleWindows windows;
    windows.ShowFirst();
    CServeDlg *serve = windows.ShowServe();
    // A host name with a port, not a numeric address. Start() is called directly, without the
    // button, to get its result, and the state text has to name the host that was refused.
    serve->findChild<QLineEdit *>(QStringLiteral("IDC_SERVE_ADDRESS"))->setText(QStringLiteral("bench.lab:80"));
    QVERIFY(!serve->Start());
    QVERIFY(!serve->Server().IsListening());
    QVERIFY(serve->findChild<QLabel *>(QStringLiteral("IDC_SERVE_STATE"))->text().contains(QStringLiteral("bench.lab")));
}

// The windows under test are widgets, so this needs the full QApplication that QTEST_MAIN sets up.
QTEST_MAIN(TestServeItem)
#include "tst_serveitem.moc"
