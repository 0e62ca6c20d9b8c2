// Texts the program gives labels and edit boxes: kept by the window and shown
// once a refresh, read back at once, and never in the way of the operator.

#include "OperationsFixture.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace Ops;

namespace {

// Each test builds its own window, sets texts or feeds reports through it, reads the kept text at
// once, then looks at the widgets after a flush or a refresh. The gap between those two moments is
// what is tested, so a test checks that a text is still pending before it relies on it. The
// records written on the way land in a temporary directory that init() makes current. The constant
// is the longest a test polls for a refresh; the polling stops as soon as the text has arrived.
constexpr int kRefreshWaitMs = 1000;

// Positions count characters, and in a plain text box a line break counts as one, though the kept
// text spells it CR LF. A widget that is neither kind of edit gives -1, which is what the label
// rows expect.
int CaretOf(QWidget *w)
{
    if (auto *box = qobject_cast<QPlainTextEdit *>(w))
        return box->textCursor().position();
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->cursorPosition();
    return -1;
}

// A file that cannot be opened gives a marker instead of empty bytes, so a failed comparison tells
// a missing record from an empty one.
QByteArray FileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Gives one entry for each non-empty line, and an empty string where a line has no rate, so a
// record without its rate breaks the comparison instead of vanishing from the list.
QStringList RateParts(const QByteArray &log)
{
    // Takes the bracketed rates at the very end of a line, without the brackets. The second rate
    // is optional because position records carry only the first.
    static const QRegularExpression rate(QStringLiteral("\\((成功率:[^,)]*(, 误码率:[^)]*)?)\\)$"));
    QStringList parts;
    for (const QString &line : Gbk::ToUnicode(log).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        parts << rate.match(line).captured(1);
    return parts;
}

} // namespace

class TestControlTexts : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void burstReachesWidgetsOnce();
    void keptTextIsWhatTheWidgetHolds_data();
    void keptTextIsWhatTheWidgetHolds();
    void operatorInputLandsInTheNewText_data();
    void operatorInputLandsInTheNewText();
    void recordsQuoteTheirOwnReportsCounters();
    void closingWithTextsPending();

private:
    // Shared by all tests of the run, so files from one test are still there in the next; a test
    // that reads records needs a serial number of its own.
    QTemporaryDir m_logDir;
    QString m_oldDir;
};

// Runs before every test and every data row. The records are opened by relative name, so the
// current directory decides where they go.
void TestControlTexts::init()
{
    m_oldDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_logDir.path()));
}

// Runs after a failed test too, and takes the process out of the temporary directory before that
// is removed.
void TestControlTexts::cleanup()
{
    QDir::setCurrent(m_oldDir);
}

// Fifty reports of each kind within one refresh: every reader sees the last
// texts at once, the widgets take them in one step at the refresh.
void TestControlTexts::burstReachesWidgetsOnce()
{
    Console console;
    auto *result = console.probe.Control<QLineEdit>("IDC_POS_RESULT");
    auto *received = console.probe.Control<QPlainTextEdit>("IDC_MSG_RECV");
    auto *successes = console.probe.Control<QLabel>("IDC_POS_OK");
    // One report of each kind first, so the counts start at 1 and the widgets already hold real
    // texts when the burst begins.
    console.Feed(ExamplePosition());
    console.Feed(MessageReport(1, 0x40, 8, "0"));
    QTRY_VERIFY_WITH_TIMEOUT(!console.probe.TextPending(IDC_POS_RESULT), kRefreshWaitMs);
    const QString successesBefore = successes->text();

    // A line edit signals only a real change. Without this other text the burst would end on the
    // position already shown and the spy would count 0 instead of 1.
    console.probe.SetText(IDC_POS_RESULT, QStringLiteral("before"));
    // Shown before the spies exist, so that this change is not counted.
    console.probe.FlushTexts();
    QSignalSpy resultSets(result, &QLineEdit::textChanged);
    QSignalSpy receivedSets(received, &QPlainTextEdit::textChanged);
    for (int i = 1; i <= 50; ++i) {
        console.Feed(ExamplePosition());
        console.Feed(MessageReport(1, 0x40, 8, QByteArray::number(i % 10)));
    }
    // 1 from the first report and 50 from the loop. The last message is 50 % 10, so the box reads
    // "0".
    QCOMPARE(console.Text(IDC_POS_OK), QStringLiteral("成功:51"));
    QCOMPARE(console.Text(IDC_MSG_RECV), QStringLiteral("0"));
    // Asks the label itself, which must still show the old count because no refresh has run.
    QCOMPARE(successes->text(), successesBefore);
    QCOMPARE(resultSets.count() + receivedSets.count(), 0);

    QTRY_VERIFY_WITH_TIMEOUT(!console.probe.TextPending(IDC_POS_OK), kRefreshWaitMs);
    QCOMPARE(successes->text(), QStringLiteral("成功:51"));
    QCOMPARE(result->text(), ExamplePositionText());
    QCOMPARE(received->toPlainText(), QStringLiteral("0"));
    QCOMPARE(resultSets.count(), 1);
    // Only an upper bound: the box ends on the same "0" it began with, and one replacement may
    // signal more than once.
    QVERIFY2(receivedSets.count() <= 2, qPrintable(QString::number(receivedSets.count())));
}

// Whatever the bytes, the kept text reads back exactly as the widget gives
// it back after the refresh, and the caret lands where the window put it.
void TestControlTexts::keptTextIsWhatTheWidgetHolds_data()
{
    QTest::addColumn<ControlId>("id");
    QTest::addColumn<int>("maxLength");      // 0: the edit's own
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QList<QByteArray>>("inserts");
    QTest::addColumn<QByteArray>("text");    // empty: as the widget gives it back
    // A caret of -2 leaves the position unchecked.
    QTest::addColumn<int>("caret");          // in the widget's characters; -1 for a label

    using L = QList<QByteArray>;
    QTest::newRow("label, GBK") << IDC_FEEDBACK << 0 << G(QStringLiteral("成功")) << L() << G(QStringLiteral("成功")) << -1;
    // The byte 81 opens a two-byte character that never comes. The row fixes no text, only that
    // both readings agree.
    QTest::newRow("label, bad GBK") << IDC_BEAM1 << 0 << QByteArray("a\x81") << L() << QByteArray() << -1;
    QTest::newRow("edit: set leaves the caret at the start") << IDC_POS_RESULT << 0 << QByteArray("xyz") << L()
                                                            << QByteArray("xyz") << 0;
    QTest::newRow("edit: empty, then insert") << IDC_POS_RESULT << 0 << QByteArray() << L{"abc"} << QByteArray("abc") << 3;
    QTest::newRow("edit: inserts follow the caret") << IDC_TIME << 0 << QByteArray("xyz") << L{"12", "34"}
                                                   << QByteArray("1234xyz") << 4;
    // The first insert is four bytes but two characters, so the next one goes in at 2 and leaves
    // the caret at 3.
    QTest::newRow("edit: caret counts characters") << IDC_POS_RESULT << 0 << QByteArray("z")
                                                  << L{G(QStringLiteral("经度")), "1"} << G(QStringLiteral("经度1z")) << 3;
    // Three bytes go in and the caret stands at 2, so it cannot be counted in bytes.
    QTest::newRow("edit: bad GBK") << IDC_POS_RESULT << 0 << QByteArray() << L{QByteArray("\xff\x81"), "a"}
                                  << QByteArray() << 2;
    QTest::newRow("edit: held to its limit") << IDC_SERIAL_NO << 4 << QByteArray("abcdef") << L() << QByteArray("abcd") << 0;
    // The limit counts characters: "ab" leaves room for two of the three, although those two take
    // four bytes.
    QTest::newRow("edit: insert cut to the room left") << IDC_SERIAL_NO << 4 << QByteArray("ab")
                                                      << L{G(QStringLiteral("终端机"))} << G(QStringLiteral("终端ab")) << 2;
    // A lone CR, a lone LF and a CR LF pair each make one break. Three letters and three breaks
    // put the caret at 6.
    QTest::newRow("box: every break is CR LF") << IDC_MSG_RECV << 0 << QByteArray() << L{"a\rb\nc\r\n"}
                                              << QByteArray("a\r\nb\r\nc\r\n") << 6;
    // Each piece is converted by itself, so a CR ending one and an LF starting the next stay two
    // breaks.
    QTest::newRow("box: a CR and an LF inserted apart") << IDC_MSG_RECV << 0 << QByteArray() << L{"x\r", "\ny"}
                                                       << QByteArray("x\r\n\r\ny") << 4;
    QTest::newRow("box: set, then insert before") << IDC_MSG_TEXT << 0 << G(QStringLiteral("你\r\n好")) << L{"a\n"}
                                                 << G(QStringLiteral("a\r\n你\r\n好")) << 2;
    // The length is given because the text holds a zero byte, which would otherwise end it after
    // "a".
    QTest::newRow("box: zero byte and bad GBK") << IDC_MSG_RECV << 0 << QByteArray() << L{QByteArray("a\0b\x80\xfe", 5)}
                                               << QByteArray() << -2;
}

void TestControlTexts::keptTextIsWhatTheWidgetHolds()
{
    QFETCH(ControlId, id);
    QFETCH(int, maxLength);
    QFETCH(QByteArray, set);
    QFETCH(QList<QByteArray>, inserts);
    QFETCH(QByteArray, text);
    QFETCH(int, caret);

    Console console;
    QWidget *w = console.probe.Item(id);
    // The limit has to stand before the text is set, since the kept text is cut to it. Only rows
    // on a line edit may give one.
    if (maxLength > 0)
        qobject_cast<QLineEdit *>(w)->setMaxLength(maxLength);
    console.probe.SetGbkText(id, set);
    for (const QByteArray &piece : inserts)
        console.probe.InsertAtCaret(id, piece);
    QVERIFY(console.probe.TextPending(id));
    // Read while the text still waits; the same call after the flush must return the same bytes.
    const QByteArray kept = console.probe.GbkText(id);

    console.probe.FlushTexts();
    QVERIFY(!console.probe.TextPending(id));
    QCOMPARE(console.probe.GbkText(id), kept);
    // An empty expectation means "not fixed", so a row cannot use it to demand an empty text.
    if (!text.isEmpty())
        QCOMPARE(kept, text);
    if (caret != -2)
        QCOMPARE(CaretOf(w), caret);
}

// Keys, input-method text and clicks reach a box whose new text is still
// waiting: the new text is shown first and takes the input.
void TestControlTexts::operatorInputLandsInTheNewText_data()
{
    QTest::addColumn<ControlId>("id");
    QTest::addColumn<QString>("input");   // "key", "ime", "click"
    QTest::addColumn<QString>("expected");

    QTest::newRow("key into an edit") << IDC_SERIAL_NO << QStringLiteral("key") << QStringLiteral("qAB");
    QTest::newRow("input method into a box") << IDC_MSG_TEXT << QStringLiteral("ime") << QStringLiteral("你AB");
    QTest::newRow("click, then key") << IDC_MSG_DEST << QStringLiteral("click") << QStringLiteral("ABq");
}

void TestControlTexts::operatorInputLandsInTheNewText()
{
    QFETCH(ControlId, id);
    QFETCH(QString, input);
    QFETCH(QString, expected);

    Console console;
    console.dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&console.dlg));
    QWidget *w = console.probe.Item(id);
    // "old" is what the widget really shows when the input arrives. Input that landed there would
    // leave "old" in the result instead of "AB".
    console.probe.SetText(id, QStringLiteral("old"));
    w->setFocus();
    console.probe.FlushTexts();
    console.probe.SetText(id, QStringLiteral("AB"));   // the caret goes to the start
    QVERIFY(console.probe.TextPending(id));

    if (input == "key") {
        QTest::keyClick(w, 'q');
    } else if (input == "ime") {
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("你"));
        QApplication::sendEvent(w, &commit);
    } else {
        // Near the right edge, beyond the short text, so the click puts the caret after "AB" and
        // the key gives "ABq".
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 3, w->height() / 2));
        QTest::keyClick(w, 'q');
    }
    // Nothing has flushed since "AB" was set, so the input itself must have brought the text in.
    QVERIFY(!console.probe.TextPending(id));
    QCOMPARE(console.Text(id), expected);
}

// A burst of reports within one refresh: each record quotes the counters of
// its own report, not what the widgets show yet.
void TestControlTexts::recordsQuoteTheirOwnReportsCounters()
{
    Console console;
    // The serial number is the first part of the record files' names read below.
    console.SetText(IDC_SERIAL_NO, QStringLiteral("burst"));
    // One request against three successes gives 100, 200 and 300 %, so every record has a rate of
    // its own.
    console.probe.m_nPosRequests() = 1;
    // With 4 sent, the first message makes 1/4 received, the second has a CRC error and makes 1/4
    // wrong, and the third makes 2/4 received.
    console.probe.m_nMsgTx() = 4;
    for (int i = 0; i < 3; ++i)
        console.Feed(ExamplePosition());
    console.Feed(MessageReport(5, 0x40, 8, "a"));
    console.Feed(MessageReport(5, 0x40, 8, "b", 0x01));
    console.Feed(MessageReport(5, 0x40, 8, "c"));
    // Proves that the records were written before the refresh.
    QVERIFY(console.probe.TextPending(IDC_POS_RATE));

    QCOMPARE(RateParts(FileBytes(QStringLiteral("burst_定位结果.txt"))),
             QStringList({QStringLiteral("成功率:100.00%"), QStringLiteral("成功率:200.00%"),
                          QStringLiteral("成功率:300.00%")}));
    QCOMPARE(RateParts(FileBytes(QStringLiteral("burst_通信信息.txt"))),
             QStringList({QStringLiteral("成功率:25.00%, 误码率:0%"), QStringLiteral("成功率:25.00%, 误码率:25.00%"),
                          QStringLiteral("成功率:50.00%, 误码率:25.00%")}));
}

// The window may go while texts wait, with the operator's focus in a box
// that is waiting for one: nothing is left to fire afterwards.
void TestControlTexts::closingWithTextsPending()
{
    // On the heap, so that the window can be deleted while the test goes on. The probe refers to
    // it and must not be used after the delete.
    auto *dlg = new CTerminalTestDlg;
    CTerminalTestDlgProbe probe(*dlg);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    probe.Item(IDC_MSG_TEXT)->setFocus();
    probe.SetText(IDC_MSG_TEXT, QStringLiteral("waiting"));
    probe.SetText(IDC_POS_OK, QStringLiteral("waiting"));
    dlg->close();
    QVERIFY(probe.TextPending(IDC_POS_OK));
    delete dlg;
    // Runs the event loop after the window has gone, giving a leftover timer or queued call the
    // chance to fire.
    QTest::qWait(100);
}

QTEST_MAIN(TestControlTexts)
#include "tst_controltexts.moc"
