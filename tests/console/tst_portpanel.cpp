// The port panel against a pseudo-terminal: opening, closing, the box for a
// port that cannot be opened, the rate read at the moment of opening, the
// device behind each entry, and a device that goes away while open.

#include "FailOnWarnings.h"
#include "ConsoleFixture.h"

#include "NetPortBindings.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QElapsedTimer>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Makes a COM entry in the sandbox's folder that links to a path with no device behind it, so the
// port has a name but cannot be opened. comNumber 20 gives the link COM20.
void LinkNowhere(const PortLinkSandbox &sandbox, int comNumber)
{
    QFile::link(QStringLiteral("/nonexistent/corvane-test-device"),
                sandbox.LinkFolder() + QStringLiteral("/COM%1").arg(comNumber));
}

// Picks the entry by its text, not its position. For a text not in the list findText() gives -1,
// which leaves the combo box with nothing selected, so the caller's later checks are what show the
// mistake.
void Choose(CTerminalTestDlgProbe &probe, const char *listName, const QString &text)
{
    auto *list = probe.Control<QComboBox>(listName);
    list->setCurrentIndex(list->findText(text));
}

} // namespace

class TestPortPanel : public QObject {
    Q_OBJECT

private slots:
    void init();
    // The window reads and writes its settings here, never the operator's.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); }
    void portWithoutDeviceIsReported();
    void openAndClose();
    void rateIsReadWhenOpening();
    void entriesNameTheirDevice();
    void deviceGone_data();
    void deviceGone();
    void entryBoundToNetworkPort();
    void networkOpenNeverHoldsTheWindow();

private:
    // A member, so the settings folder outlasts every window the tests build and is removed with
    // the test object.
    QTemporaryDir m_config;
};

void TestPortPanel::portWithoutDeviceIsReported()
{
    PortLinkSandbox sandbox;
    // Linked before the window is built, so that whatever the window looks up at its start already
    // finds the entry.
    LinkNowhere(sandbox, 20);
    CShownWindow window;
    Choose(window.probe, "IDC_PORT", QStringLiteral("COM20"));
    // In place before the click, so that it is already there when the box comes up.
    CModalBoxCloser boxes;
    window.probe.Control<QPushButton>("IDC_OPEN")->click();

    QTRY_COMPARE(boxes.Boxes().size(), 1);
    QCOMPARE(boxes.Boxes()[0].text, QStringLiteral("COM20 Unavailable"));
    QCOMPARE(boxes.Boxes()[0].caption, QGuiApplication::applicationDisplayName());
    QCOMPARE(window.probe.PortOpen(), 0);
    QCOMPARE(window.probe.Text(IDC_OPEN), QStringLiteral("OPEN"));
    QVERIFY(window.probe.Enabled(IDC_PORT));
    QVERIFY(window.probe.Enabled(IDC_BAUD));
}

void TestPortPanel::openAndClose()
{
    CWindowOnPty line;
    QVERIFY(line.peer.IsOpen());
    CTerminalTestDlgProbe &probe = line.window.probe;
    QVERIFY(line.Open());
    QCOMPARE(probe.Text(IDC_OPEN), QStringLiteral("CLOSE"));
    QVERIFY(!probe.Enabled(IDC_PORT));
    QVERIFY(!probe.Enabled(IDC_BAUD));

    // Both directions work while open.
    line.peer.Write("hello");
    // Retried, because received bytes reach the box only once the event loop has run.
    QTRY_COMPARE(probe.Text(IDC_RAW_RECV), QStringLiteral("hello"));
    probe.SetText(IDC_RAW_SEND, QStringLiteral("ABC"));
    probe.Control<QPushButton>("IDC_RAW_SEND_BTN")->click();
    QCOMPARE(line.peer.Read(), QByteArray("ABC"));

    probe.Control<QPushButton>("IDC_OPEN")->click();
    QCOMPARE(probe.PortOpen(), 0);
    QCOMPARE(probe.Text(IDC_OPEN), QStringLiteral("OPEN"));
    QVERIFY(probe.Enabled(IDC_PORT));
    QVERIFY(probe.Enabled(IDC_BAUD));
    // The same button that sent ABC above must now put nothing on the line.
    probe.Control<QPushButton>("IDC_RAW_SEND_BTN")->click();
    QCOMPARE(line.peer.Read(300), QByteArray());
}

void TestPortPanel::rateIsReadWhenOpening()
{
    CWindowOnPty line;
    CTerminalTestDlgProbe &probe = line.window.probe;
    Choose(probe, "IDC_BAUD", QStringLiteral("9600"));
    QVERIFY(line.Open());
    QCOMPARE(probe.Baud(), 9600);
    QCOMPARE(probe.Port().GetLineSettings().baud, 9600u);
    // Closed and opened again, because the new rate has to be picked up by the next opening: 9600
    // the first time, 921600 the second.
    probe.Control<QPushButton>("IDC_OPEN")->click();

    Choose(probe, "IDC_BAUD", QStringLiteral("921600"));
    QVERIFY(line.Open());
    QCOMPARE(probe.Port().GetLineSettings().baud, 921600u);
    QCOMPARE(probe.Port().GetLineSettings().parity, 'N');
    QCOMPARE(probe.Port().GetLineSettings().dataBits, 8u);
    QCOMPARE(probe.Port().GetLineSettings().stopBits, 1u);
    QCOMPARE(probe.Port().WriteBufferSize(), 1024);
}

void TestPortPanel::entriesNameTheirDevice()
{
    PortLinkSandbox sandbox;
    LinkNowhere(sandbox, 2);
    PtyPeer peer(sandbox, 1);
    CShownWindow window;
    auto *ports = window.probe.Control<QComboBox>("IDC_PORT");
    // Rows follow the port number, not the order of creation: COM2 was linked first, yet COM1 is
    // row 0.
    QCOMPARE(ports->itemData(0, Qt::ToolTipRole).toString(), peer.SlavePath());
    QCOMPARE(ports->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("no device"));
    // The closed list carries the tooltip of its current entry, here COM1.
    QCOMPARE(ports->toolTip(), peer.SlavePath());

    // Looked up again when the list drops down.
    LinkNowhere(sandbox, 3);
    ports->showPopup();
    QCOMPARE(ports->itemData(2, Qt::ToolTipRole).toString(), QStringLiteral("no device"));
    ports->hidePopup();
}

// Off, a lost device closes the panel; on (the default), the panel keeps
// reading CLOSE while the device is awaited, until CLOSE gives up on it.
void TestPortPanel::deviceGone_data()
{
    QTest::addColumn<bool>("autoReconnect");
    QTest::newRow("option off: closed") << false;
    QTest::newRow("option on: awaited") << true;
}

void TestPortPanel::deviceGone()
{
    QFETCH(bool, autoReconnect);
    CWindowOnPty line;
    // Set in both rows, so neither depends on the default, and before the port is opened.
    line.window.dlg.Menu().SetAutoReconnect(autoReconnect);
    QVERIFY(line.Open());
    CModalBoxCloser boxes;
    line.peer.Close();
    // Closing the peer only takes the device away; the window notices it later, from the event
    // loop.
    QTRY_COMPARE(line.window.probe.PortOpen(), 0);
    QTRY_COMPARE(boxes.Boxes().size(), 1);
    QTest::qWait(200);   // and no second box
    QCOMPARE(boxes.Boxes().size(), 1);
    QCOMPARE(boxes.Boxes()[0].caption, QStringLiteral("Application Error"));
    // The one flag gives every expected value from here on: true means awaiting, CLOSE shown and
    // both lists disabled; false means not awaiting, OPEN shown and both lists enabled.
    QCOMPARE(line.window.probe.AwaitingPort(), autoReconnect);
    QCOMPARE(line.window.probe.Text(IDC_OPEN), autoReconnect ? QStringLiteral("CLOSE") : QStringLiteral("OPEN"));
    QCOMPARE(line.window.probe.Enabled(IDC_PORT), !autoReconnect);
    QCOMPARE(line.window.probe.Enabled(IDC_BAUD), !autoReconnect);
    if (!autoReconnect)
        return;
    line.window.probe.Control<QAbstractButton>("IDC_OPEN")->click();
    // PortOpen() was already 0 while the device was awaited, so only the state, the caption and
    // the enabled list show that the click ended the wait.
    QCOMPARE(line.window.dlg.Terminal().State(), CTerminal::PortState::Closed);
    QCOMPARE(line.window.probe.Text(IDC_OPEN), QStringLiteral("OPEN"));
    QVERIFY(line.window.probe.Enabled(IDC_PORT));
    QCOMPARE(line.window.probe.PortOpen(), 0);
}

void TestPortPanel::init()
{
    FailOnQtWarnings();
}

// "网络串口…" binds COM5 to a server of the test: the box refuses an
// address it cannot use and says why, the entry's tool tip and the notice
// line name the address, OPEN connects there, and the binding stays for the
// next run until it is cleared.
void TestPortPanel::entryBoundToNetworkPort()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("socket://127.0.0.1:%1").arg(server.serverPort());
    CShownWindow window;
    QStringList problems;
    const auto fillIn = [&](const QString &typed) {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box);
        auto *entry = box->findChild<QComboBox *>(QStringLiteral("netPortEntry"));
        entry->setCurrentIndex(entry->findText(QStringLiteral("COM5")));
        box->findChild<QLineEdit *>(QStringLiteral("netPortAddress"))->setText(typed);
        QMetaObject::invokeMethod(box, "accept");
        problems << box->findChild<QLabel *>(QStringLiteral("netPortProblem"))->text();
    };
    QTimer::singleShot(0, [&] {
        fillIn(QStringLiteral("rfc2217://::1:4000"));
        fillIn(address);
    });
    emit window.probe.d.Menu().networkPortRequested();
    QCOMPARE(problems.size(), 2);
    QVERIFY2(problems[0].contains(QLatin1String("IPv6")), qPrintable(problems[0]));
    QCOMPARE(BoundNetPortAddress(5), address);
    QVERIFY2(window.probe.NoticeText().contains(address), qPrintable(window.probe.NoticeText()));

    auto *ports = window.probe.Control<QComboBox>("IDC_PORT");
    QVERIFY(ports->itemData(4, Qt::ToolTipRole).toString().contains(address));
    Choose(window.probe, "IDC_PORT", QStringLiteral("COM5"));
    window.probe.Control<QPushButton>("IDC_OPEN")->click();
    QTRY_COMPARE(window.probe.PortOpen(), 1);
    // The server was called first, then the port connected: the last
    // connection is the port's.
    std::unique_ptr<QTcpSocket> client;
    int connections = 0;
    QTRY_VERIFY([&] {
        while (QTcpSocket *next = server.nextPendingConnection()) {
            client.reset(next);
            ++connections;
        }
        return connections == 2;
    }());
    QVERIFY2(window.probe.NoticeText().contains(address), qPrintable(window.probe.NoticeText()));
    client->write("hello");
    QTRY_COMPARE(window.probe.Text(IDC_RAW_RECV), QStringLiteral("hello"));
    window.probe.Control<QPushButton>("IDC_OPEN")->click();
    QCOMPARE(window.probe.PortOpen(), 0);

    BindNetPortAddress(5, QString());
    QVERIFY(BoundNetPortAddress(5).isEmpty());
}

// OPEN on a network port calls its server in the background: a refused
// call is the "COMn Unavailable" box with the reason; one that nobody
// answers (a server whose queue of connections is full drops the call)
// leaves the window free, reading CLOSE, and CLOSE stops it at once.
void TestPortPanel::networkOpenNeverHoldsTheWindow()
{
    QTcpServer nobody;
    QVERIFY(nobody.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("socket://127.0.0.1:%1").arg(nobody.serverPort());
    nobody.close();
    BindNetPortAddress(7, refused);
    CShownWindow window;
    Choose(window.probe, "IDC_PORT", QStringLiteral("COM7"));
    {
        CModalBoxCloser boxes;
        window.probe.Control<QPushButton>("IDC_OPEN")->click();
        QTRY_COMPARE(boxes.Boxes().size(), 1);
        QVERIFY2(boxes.Boxes()[0].text.startsWith(QLatin1String("COM7 Unavailable\n") + refused),
                 qPrintable(boxes.Boxes()[0].text));
        QCOMPARE(window.probe.PortOpen(), 0);
        QCOMPARE(window.probe.Text(IDC_OPEN), QStringLiteral("OPEN"));
    }

    const int full = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    QVERIFY(::bind(full, reinterpret_cast<sockaddr *>(&at), sizeof at) == 0 && ::listen(full, 0) == 0
            && ::getsockname(full, reinterpret_cast<sockaddr *>(&at), &length) == 0);
    const QString unanswered = QStringLiteral("socket://127.0.0.1:%1").arg(ntohs(at.sin_port));
    QTcpSocket queued[2];
    for (QTcpSocket &socket : queued)
        socket.connectToHost(QHostAddress::LocalHost, ntohs(at.sin_port));
    QTest::qWait(200);
    BindNetPortAddress(7, unanswered);
    CModalBoxCloser boxes;
    QElapsedTimer clock;
    clock.start();
    window.probe.Control<QPushButton>("IDC_OPEN")->click();
    QVERIFY(clock.elapsed() < 200);
    QCOMPARE(window.probe.Text(IDC_OPEN), QStringLiteral("CLOSE"));
    QVERIFY(!window.probe.Enabled(IDC_PORT));
    QTest::qWait(300);
    QCOMPARE(window.probe.PortOpen(), 0);
    clock.restart();
    window.probe.Control<QPushButton>("IDC_OPEN")->click();
    QVERIFY(clock.elapsed() < 200);
    QCOMPARE(window.probe.Text(IDC_OPEN), QStringLiteral("OPEN"));
    QVERIFY(window.probe.Enabled(IDC_PORT));
    QTest::qWait(CServerCall::kCallMs + 300);
    QVERIFY(boxes.Boxes().isEmpty());
    QCOMPARE(window.probe.PortOpen(), 0);
    ::close(full);
    BindNetPortAddress(7, QString());
}

QTEST_MAIN(TestPortPanel)
#include "tst_portpanel.moc"
