// A terminal whose line goes away and comes back: the console waits for it
// with the port panel still reading CLOSE, reopens it on the same COM link,
// and a running mixed test goes on with its counts, without a burst of the
// requests that came due meanwhile. Off, a loss closes the panel.

#include "E2eFixture.h"
#include "JournalRows.h"
#include "PortNames.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <unistd.h>

namespace {

QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

bool LinkPresent()
{
    return QFileInfo(PortLinkFolder() + QStringLiteral("/COM1")).isSymLink();
}

// Processor seconds of this process so far (user and system).
double ProcessorSeconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis, from field 3 on.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// The share of a core this process used over `ms` of its event loop,
// which wakes for nothing but the window's own events meanwhile.
double ProcessorShareOver(int ms)
{
    const double before = ProcessorSeconds();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return (ProcessorSeconds() - before) * 1000.0 / ms;
}

void SetStoredAutoReconnect(bool on)
{
    QSettings(QStringLiteral("Corvane"), QStringLiteral("corvane")).setValue(QStringLiteral("port/autoReconnect"), on);
}

// Every text the notice line showed, in order, as the view refreshes.
struct NoticeLog {
    explicit NoticeLog(E2eRig &rig)
    {
        QObject::connect(&rig.probe.Session(), &CTerminalSession::changed, &m_context, [this, &rig] {
            const QString text = QString::fromUtf8(rig.probe.Session().Notice().Text());
            if (texts.isEmpty() || texts.last() != text)
                texts << text;
        });
    }
    QStringList Matching(const QString &pattern) const { return texts.filter(QRegularExpression(pattern)); }

    QStringList texts;

private:
    QObject m_context;
};

} // namespace

class TstReconnect : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void mixedTestGoesOn();
    void journalTellsEveryLossAndReturn();
    void optionOffClosesThePanel();
    void closeStopsWaiting();
    void contextMenuItemIsRemembered();

private:
    QTemporaryDir m_config;
};

void TstReconnect::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    QStandardPaths::setTestModeEnabled(true);
}

// The offscreen platform says what it cannot do for a window; nothing
// else may warn.
void TstReconnect::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support ).*")));
    SetStoredAutoReconnect(true);
}

void TstReconnect::mixedTestGoesOn()
{
    E2eRig rig;
    NoticeLog notices(rig);
    QVERIFY(rig.StartSim({"--service-freq", "0", "--outage-after", "4", "--outage-for", "3"}));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(rig.OpenPort());
    rig.Click("IDC_IC_CHECK");
    QTRY_COMPARE_WITH_TIMEOUT(rig.Text(IDC_LOCAL_ADDR), QStringLiteral("173041"), 3000);
    rig.SetText(IDC_TEST_FREQ, QStringLiteral("1"));

    // When each request went to the port, and which it was.
    QList<qint64> sentAt;
    QString kinds;
    QObject::connect(&rig.probe.Session(), &CTerminalSession::frameWritten, &rig.dlg, [&](const QByteArray &frame) {
        if (frame.mid(1, 4) == "DWSQ" || frame.mid(1, 4) == "TXSQ") {
            sentAt << clock.elapsed();
            kinds += frame.at(1) == 'D' ? QLatin1Char('P') : QLatin1Char('M');
        }
    });
    // When the port was open again, taken as it happens: a wait below sees
    // it only at its next look.
    qint64 returnedAt = -1;
    QObject::connect(&rig.dlg.Terminal(), &CTerminal::portReturned, &rig.dlg, [&] { returnedAt = clock.elapsed(); });
    rig.Choose("IDC_TEST_METHOD", U("混合测试"));

    QTRY_VERIFY_WITH_TIMEOUT(!LinkPresent(), 6000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe.PortOpen(), 0, 2000);
    // Awaited: the port is still the operator's.
    QCOMPARE(rig.Text(IDC_OPEN), QStringLiteral("CLOSE"));
    QVERIFY(!rig.probe.Enabled(IDC_PORT));
    QVERIFY(!rig.probe.Enabled(IDC_BAUD));
    QTRY_VERIFY_WITH_TIMEOUT(rig.boxes.Saw(QStringLiteral("Application Error")), 2000);
    const int requestsAway = rig.probe.Counters().PosRequests() + rig.probe.Counters().MsgTx();

    QTRY_VERIFY_WITH_TIMEOUT(LinkPresent(), 5000);
    const qint64 back = clock.elapsed();
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe.PortOpen(), 1, 2000);
    const qint64 reopened = clock.elapsed();
    qInfo("reopened %lld ms after the link came back", reopened - back);
    QVERIFY(reopened - back <= 2000);
    QCOMPARE(rig.Text(IDC_OPEN), QStringLiteral("CLOSE"));
    QCOMPARE(rig.probe.Counters().PosRequests() + rig.probe.Counters().MsgTx(), requestsAway);

    QTRY_VERIFY_WITH_TIMEOUT(rig.probe.Counters().PosRequests() + rig.probe.Counters().MsgTx() >= requestsAway + 3, 5000);
    rig.Choose("IDC_TEST_METHOD", U("普通模式"));
    rig.WaitForQuiet();
    const QJsonObject counts = rig.sim.Stop();
    QVERIFY(!counts.isEmpty());

    // Counted as the simulator saw them: nothing asked while it was away.
    rig.CompareCountsWithSim(counts);
    // One rhythm throughout: no two requests closer than the period, the
    // first after the return a period after it, and the turn kept.
    for (int i = 1; i < sentAt.size(); ++i)
        QVERIFY2(sentAt[i] - sentAt[i - 1] >= 900, qPrintable(QStringLiteral("request %1").arg(i)));
    QVERIFY(returnedAt >= 0 && returnedAt <= reopened);
    const auto firstAfter = std::find_if(sentAt.cbegin(), sentAt.cend(), [&](qint64 t) { return t >= returnedAt; });
    QVERIFY(firstAfter != sentAt.cend());
    // The window's own handling of the return (its texts, the journal) lies
    // between the test's going on and that signal: under the sanitizers on
    // a busy machine it took over a tenth of a second.
    QVERIFY2(*firstAfter - returnedAt >= 800, QByteArray::number(*firstAfter - returnedAt).constData());
    QVERIFY2(QRegularExpression(QStringLiteral("\\A(PM)+P?\\z")).match(kinds).hasMatch(), qPrintable(kinds));

    QCOMPARE(notices.Matching(U("\\ACOM1于\\d\\d:\\d\\d:\\d\\d断开，等待其重新连接…\\z")).size(), 1);
    QCOMPARE(notices.Matching(U("\\ACOM1已于[34]秒后重新连接\\z")).size(), 1);
}

// Three outages of the line during a mixed test: the journal has a line
// for each loss and one for each return, beside the first opening.
void TstReconnect::journalTellsEveryLossAndReturn()
{
    E2eRig rig;
    QVERIFY(rig.StartSim({"--service-freq", "0", "--outage-after", "2", "--outage-for", "1", "--outage-after", "2",
                          "--outage-for", "1", "--outage-after", "2", "--outage-for", "1"}));
    QVERIFY(rig.OpenPort());
    rig.SetText(IDC_TEST_FREQ, QStringLiteral("1"));
    rig.Choose("IDC_TEST_METHOD", U("混合测试"));
    int losses = 0;
    int returns = 0;
    QObject::connect(&rig.dlg.Terminal(), &CTerminal::portLost, &rig.dlg, [&] { ++losses; });
    QObject::connect(&rig.dlg.Terminal(), &CTerminal::portReturned, &rig.dlg, [&] { ++returns; });
    QTRY_VERIFY_WITH_TIMEOUT(returns == 3, 20000);
    QCOMPARE(losses, 3);
    rig.Choose("IDC_TEST_METHOD", U("普通模式"));
    rig.dlg.Terminal().Finish();

    const QStringList journals = QDir::current().entryList({QStringLiteral("E2E_journal_*.csv")}, QDir::Files);
    QCOMPARE(journals.size(), 1);
    QStringList events;
    for (const JournalRow &row : JournalRows(journals.first())) {
        if (row.value("direction") == QLatin1String("event") && row.value("outcome").startsWith(QLatin1String("port")))
            events << row.value("outcome");
    }
    QCOMPARE(events, QStringList({"port open", "port lost", "port open", "port lost", "port open", "port lost",
                                  "port open"}));
}

void TstReconnect::optionOffClosesThePanel()
{
    SetStoredAutoReconnect(false);
    E2eRig rig;
    QVERIFY(!rig.dlg.Terminal().AwaitsLostPort());
    QVERIFY(rig.StartSim({"--service-freq", "0", "--outage-after", "1", "--outage-for", "1"}));
    QVERIFY(rig.OpenPort());
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe.PortOpen(), 0, 4000);
    QCOMPARE(rig.Text(IDC_OPEN), QStringLiteral("OPEN"));
    QVERIFY(rig.probe.Enabled(IDC_PORT));
    QVERIFY(!rig.probe.AwaitingPort());
    QTRY_VERIFY_WITH_TIMEOUT(LinkPresent(), 3000);
    QTest::qWait(1500);
    QCOMPARE(rig.probe.PortOpen(), 0);   // back, and left alone
}

// The operator gives up: the panel closes. Waiting costs next to nothing
// before that: measured against the same window idle with its port closed,
// since the fixture's own box closer wakes it a hundred times a second.
void TstReconnect::closeStopsWaiting()
{
    E2eRig rig;
    QVERIFY(rig.StartSim({"--service-freq", "0", "--outage-after", "1", "--outage-for", "10"}));
    QVERIFY(rig.OpenPort());
    QTRY_VERIFY_WITH_TIMEOUT(rig.probe.AwaitingPort(), 4000);
    rig.WaitForQuiet(300);

    const double waiting = ProcessorShareOver(4000);
    QVERIFY(rig.probe.AwaitingPort());
    rig.Click("IDC_OPEN");
    QVERIFY(!rig.probe.AwaitingPort());
    QCOMPARE(rig.Text(IDC_OPEN), QStringLiteral("OPEN"));
    QVERIFY(rig.probe.Enabled(IDC_PORT));
    QCOMPARE(rig.probe.PortOpen(), 0);

    const double idle = ProcessorShareOver(4000);
    qInfo("processor while waiting: %.2f %% of a core; closed and idle: %.2f %%", waiting * 100, idle * 100);
    QVERIFY2(waiting - idle < 0.01, QByteArray::number((waiting - idle) * 100).constData());
    QVERIFY(!rig.probe.PortOpen());   // the device is still away, and nobody waits for it
}

void TstReconnect::contextMenuItemIsRemembered()
{
    E2eRig rig;
    QVERIFY(rig.dlg.Terminal().AwaitsLostPort());
    bool checkedInMenu = false;
    QTimer::singleShot(100, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions()) {
            if (action->text() == U("断开后自动重连")) {
                checkedInMenu = action->isChecked();
                menu->setActiveAction(action);
            }
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), rig.dlg.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&rig.dlg, &event);
    QVERIFY(checkedInMenu);
    QVERIFY(!rig.dlg.Terminal().AwaitsLostPort());

    E2eRig next;   // the next run
    QVERIFY(!next.dlg.Terminal().AwaitsLostPort());
}

QTEST_MAIN(TstReconnect)
#include "tst_reconnect.moc"
