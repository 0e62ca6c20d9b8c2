// The test methods through the window against a pseudo-terminal on COM1: a
// choice in the list starts its test (the first request, the timer that
// paces the rest, the period typed or filled in), the controls a running
// test locks, and the real timers: one period in real time, the countdown
// on a quiet line, late ticks. The rules behind them (periods, turns, the
// countdown) are tried on the scheduler and the session.

#include "FailOnWarnings.h"
#include "DlgProbe.h"
#include "PtyPeer.h"
#include "TestFrames.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

const QString kNormal = QStringLiteral("普通模式");
const QString kMessages = QStringLiteral("连续通信");
const QString kPositioning = QStringLiteral("连续定位");
const QString kMixed = QStringLiteral("混合测试");

constexpr int kPositioningFrameSize = 22;
constexpr int kMixedTestMessageSize = 95; // the built-in test text, 0xA4 in front

// A card report: our own address 0x02A3F1 and the service frequency.
QByteArray CardReport(int serviceFreq)
{
    return TestFrames::CardReport(0x02A3F1, serviceFreq);
}

// Splits what the console wrote into frames by their length fields.
QList<QByteArray> TakeFrames(QByteArray &stream)
{
    QList<QByteArray> frames;
    while (stream.size() >= 7) {
        const int length = (std::uint8_t(stream[5]) << 8) | std::uint8_t(stream[6]);
        if (length < 7 || stream.size() < length)
            break;
        frames.append(stream.left(length));
        stream.remove(0, length);
    }
    return frames;
}

QByteArray FrameHead(const QByteArray &frame) { return frame.left(5); }

} // namespace

class TestMethodsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstRequestAndLockedControls_data();
    void firstRequestAndLockedControls();
    void periodRule_data();
    void periodRule();
    void normalModeUnlocksControls();
    void closedPortPausesTest();
    void onePeriodInRealTime_data();
    void onePeriodInRealTime();
    void countdownInRealTime();
    void lateTicksSendOneRequest();

private:
    void OpenPort();
    void ClickOpen();
    void Choose(const QString &method);
    void FeedCard(int serviceFreq);
    QByteArray ReadFrame(int waitMs = 1500);
    bool NothingWritten(int waitMs = 300);
    int RunningTestTimer() const;

    std::unique_ptr<PortLinkSandbox> m_sandbox;
    std::unique_ptr<PtyPeer> m_peer;
    std::unique_ptr<CTerminalTestDlg> m_dlg;
    std::unique_ptr<CTerminalTestDlgProbe> m_probe;
};

void TestMethodsTest::init()
{
    FailOnQtWarnings();
    m_sandbox = std::make_unique<PortLinkSandbox>();
    m_peer = std::make_unique<PtyPeer>(*m_sandbox, 1);
    QVERIFY(m_peer->IsOpen());
    m_dlg = std::make_unique<CTerminalTestDlg>();
    m_probe = std::make_unique<CTerminalTestDlgProbe>(*m_dlg);
    m_dlg->show();
}

// The window goes before the far end of its line, so that it never sees the
// device vanish under an open port.
void TestMethodsTest::cleanup()
{
    m_probe.reset();
    m_dlg.reset();
    m_peer.reset();
    m_sandbox.reset();
}

void TestMethodsTest::ClickOpen()
{
    // A box that should not come (the port refused) must not hang the run.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    guard.start(3000);
    m_probe->Control<QPushButton>("IDC_OPEN")->click();
}

void TestMethodsTest::OpenPort()
{
    ClickOpen();
    QVERIFY(m_probe->PortOpen());
}

// As the operator does it: pick the item, and the list reports the choice.
void TestMethodsTest::Choose(const QString &method)
{
    auto *list = m_probe->Control<QComboBox>("IDC_TEST_METHOD");
    const int index = list->findText(method);
    QVERIFY2(index >= 0, qPrintable(method));
    list->setCurrentIndex(index);
    emit list->activated(index);
}

void TestMethodsTest::FeedCard(int serviceFreq)
{
    m_probe->RxBytes(CardReport(serviceFreq));
    QCOMPARE(m_probe->Session().ServiceFreq(), serviceFreq);
}

QByteArray TestMethodsTest::ReadFrame(int waitMs)
{
    QByteArray head = m_peer->ReadExactly(7, waitMs);
    if (head.size() < 7)
        return head;
    const int length = (std::uint8_t(head[5]) << 8) | std::uint8_t(head[6]);
    return head + m_peer->ReadExactly(length - 7, waitMs);
}

bool TestMethodsTest::NothingWritten(int waitMs)
{
    return m_peer->Read(waitMs).isEmpty();
}

// 0 when none of the three test timers runs; -1 when more than one does.
int TestMethodsTest::RunningTestTimer() const
{
    int running = 0;
    for (int id : { TIMER_POS, TIMER_MSG, TIMER_MIXED }) {
        if (m_probe->TimerRunning(id))
            running = running == 0 ? id : -1;
    }
    return running;
}

void TestMethodsTest::firstRequestAndLockedControls_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("firstFrame");   // empty: nothing is sent
    QTest::addColumn<int>("firstSize");
    QTest::addColumn<int>("timer");
    QTest::addColumn<bool>("freqEnabled");
    QTest::addColumn<bool>("msgOnceEnabled");
    QTest::addColumn<bool>("posOnceEnabled");

    QTest::newRow("messages") << kMessages << QByteArray("$TXSQ") << kMixedTestMessageSize
                              << int(TIMER_MSG) << false << false << true;
    QTest::newRow("positioning") << kPositioning << QByteArray("$DWSQ") << kPositioningFrameSize
                                 << int(TIMER_POS) << false << true << false;
    QTest::newRow("mixed") << kMixed << QByteArray("$DWSQ") << kPositioningFrameSize
                           << int(TIMER_MIXED) << false << false << false;
    QTest::newRow("normal") << kNormal << QByteArray() << 0 << 0 << true << true << true;
}

void TestMethodsTest::firstRequestAndLockedControls()
{
    QFETCH(QString, method);
    QFETCH(QByteArray, firstFrame);
    QFETCH(int, firstSize);
    QFETCH(int, timer);
    QFETCH(bool, freqEnabled);
    QFETCH(bool, msgOnceEnabled);
    QFETCH(bool, posOnceEnabled);

    OpenPort();
    m_probe->SetText(IDC_TEST_FREQ, QStringLiteral("5"));
    Choose(method);

    QCOMPARE(m_probe->SelectedItemText(IDC_TEST_METHOD), Gbk::FromUnicode(method));
    if (firstFrame.isEmpty()) {
        QVERIFY(NothingWritten());
    } else {
        const QByteArray frame = ReadFrame();
        QCOMPARE(FrameHead(frame), firstFrame);
        QCOMPARE(frame.size(), firstSize);
        QVERIFY(NothingWritten(200)); // one request, not two
        QCOMPARE(m_probe->TimerInterval(timer), 5000);
        QCOMPARE(m_probe->Text(IDC_TEST_FREQ), QStringLiteral("5"));
    }
    QCOMPARE(RunningTestTimer(), timer);
    QCOMPARE(m_probe->Enabled(IDC_TEST_FREQ), freqEnabled);
    QCOMPARE(m_probe->Enabled(IDC_MSG_ONCE), msgOnceEnabled);
    QCOMPARE(m_probe->Enabled(IDC_POS_ONCE), posOnceEnabled);
    QVERIFY(m_probe->Enabled(IDC_TEST_METHOD));
}

void TestMethodsTest::periodRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("serviceFreq");
    QTest::addColumn<uint>("seconds");

    QTest::newRow("empty, card says 10") << QString() << 10 << 11u;
    QTest::newRow("typed wins over the card") << QStringLiteral("5") << 60 << 5u;
}

void TestMethodsTest::periodRule()
{
    QFETCH(QString, typed);
    QFETCH(int, serviceFreq);
    QFETCH(uint, seconds);

    OpenPort();
    if (serviceFreq > 0)
        FeedCard(serviceFreq);
    m_probe->SetText(IDC_TEST_FREQ, typed);
    Choose(QStringLiteral("连续定位"));

    QCOMPARE(m_probe->Scheduler().TestPeriodMs(), seconds * 1000u);
    QCOMPARE(m_probe->TimerInterval(TIMER_POS), int(seconds * 1000u));
    QCOMPARE(m_probe->Text(IDC_TEST_FREQ), QString::number(seconds));
}

// The test stops and its controls are the operator's again; the countdown
// goes on, and choosing with the port open empties the suppression count.
void TestMethodsTest::normalModeUnlocksControls()
{
    OpenPort();
    m_probe->SetText(IDC_TEST_FREQ, QStringLiteral("5"));
    Choose(kPositioning);
    QVERIFY(!ReadFrame().isEmpty());
    m_probe->Counters().CountSuppression();

    Choose(kNormal);
    QVERIFY(NothingWritten());
    QCOMPARE(RunningTestTimer(), 0);
    for (int id : {IDC_TEST_FREQ, IDC_MSG_ONCE, IDC_POS_ONCE})
        QVERIFY(m_probe->Enabled(id));
    QCOMPARE(m_probe->Text(IDC_SUPPRESS_COUNT), QStringLiteral("0"));
    QVERIFY(m_probe->TimerRunning(TIMER_COUNTDOWN));
}

// Closing the port with OPEN/CLOSE leaves the test running: a tick while
// closed sends nothing and the message turn passes; opening again goes on.
void TestMethodsTest::closedPortPausesTest()
{
    OpenPort();
    m_probe->SetText(IDC_TEST_FREQ, QStringLiteral("7"));
    Choose(kMixed);
    QCOMPARE(FrameHead(ReadFrame()), QByteArray("$DWSQ"));

    ClickOpen();
    QVERIFY(!m_probe->PortOpen());
    QVERIFY(m_probe->TimerRunning(TIMER_MIXED));
    m_probe->Timer(TIMER_MIXED);
    QCOMPARE(m_probe->Counters().PosRequests() + m_probe->Counters().MsgTx(), 1);

    OpenPort();
    QVERIFY(NothingWritten(200));
    QCOMPARE(m_probe->TimerInterval(TIMER_MIXED), 7000);
    m_probe->Timer(TIMER_MIXED);
    QCOMPARE(FrameHead(ReadFrame()), QByteArray("$DWSQ"));
}

void TestMethodsTest::onePeriodInRealTime_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("serviceFreq");   // 0: no card report
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");

    QTest::newRow("messages") << kMessages << 0 << QByteArray("$TXSQ") << QByteArray("$TXSQ");
    QTest::newRow("positioning") << kPositioning << 0 << QByteArray("$DWSQ") << QByteArray("$DWSQ");
    QTest::newRow("mixed") << kMixed << 0 << QByteArray("$DWSQ") << QByteArray("$TXSQ");
    // The terminal refuses most of these as too early: that is what such a
    // test measures, and the console asks every period all the same.
    QTest::newRow("messages, service frequency 60") << kMessages << 60 << QByteArray("$TXSQ") << QByteArray("$TXSQ");
    QTest::newRow("positioning, service frequency 60")
        << kPositioning << 60 << QByteArray("$DWSQ") << QByteArray("$DWSQ");
}

// Frames at a one-second period for a bounded few seconds: the first at once,
// then one a second, in the method's order, whatever the service frequency.
void TestMethodsTest::onePeriodInRealTime()
{
    QFETCH(QString, method);
    QFETCH(int, serviceFreq);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);

    OpenPort();
    if (serviceFreq > 0)
        FeedCard(serviceFreq);
    m_probe->SetText(IDC_TEST_FREQ, QStringLiteral("1"));
    QElapsedTimer clock;
    clock.start();
    Choose(method);

    QByteArray stream;
    QList<QByteArray> frames;
    QList<qint64> arrivals;
    while (clock.elapsed() < 3500) {
        stream += m_peer->Read(int(qMax<qint64>(1, 3500 - clock.elapsed())), 20);
        for (const QByteArray &frame : TakeFrames(stream)) {
            frames.append(frame);
            arrivals.append(clock.elapsed());
        }
    }

    QVERIFY2(frames.size() >= 3 && frames.size() <= 5, qPrintable(QString::number(frames.size())));
    QVERIFY(arrivals.first() < 900);
    for (int i = 0; i < frames.size(); ++i)
        QCOMPARE(FrameHead(frames[i]), i % 2 == 0 ? first : second);
    for (int i = 1; i < arrivals.size(); ++i)
        QVERIFY2(arrivals[i] - arrivals[i - 1] >= 800, qPrintable(QString::number(arrivals[i] - arrivals[i - 1])));
}

// On a quiet line nothing but the countdown's own tick changes the window:
// the label counts down by itself, read as it is on the screen.
void TestMethodsTest::countdownInRealTime()
{
    OpenPort();
    FeedCard(3);
    const QLabel *countdown = m_probe->Control<QLabel>("IDC_COUNTDOWN");
    QElapsedTimer clock;
    clock.start();
    m_probe->Control<QPushButton>("IDC_POS_ONCE")->click();
    QVERIFY(!ReadFrame().isEmpty());

    QTRY_COMPARE_WITH_TIMEOUT(countdown->text(), QStringLiteral("2"), 2000);
    QVERIFY(clock.elapsed() >= 900);
    QTRY_COMPARE_WITH_TIMEOUT(countdown->text(), QStringLiteral("1"), 1300);
    QVERIFY(clock.elapsed() >= 1900);
    QTRY_COMPARE_WITH_TIMEOUT(countdown->text(), QStringLiteral("0"), 1300);
    QVERIFY(clock.elapsed() >= 2900);
    QTest::qWait(1200);
    QCOMPARE(countdown->text(), QStringLiteral("0"));
    QCOMPARE(int(m_probe->Scheduler().Countdown()), 0);
}

// While the window is busy for several periods, the ticks it missed come
// as one: one request, not a burst.
void TestMethodsTest::lateTicksSendOneRequest()
{
    OpenPort();
    m_probe->SetText(IDC_TEST_FREQ, QStringLiteral("1"));
    Choose(kPositioning);
    QCOMPARE(FrameHead(ReadFrame()), QByteArray("$DWSQ"));

    QThread::msleep(3300);
    QByteArray stream = m_peer->Read(600, 100);
    QCOMPARE(TakeFrames(stream).size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(m_probe->Counters().PosRequests(), 2);
}

QTEST_MAIN(TestMethodsTest)
#include "tst_testmethods.moc"
