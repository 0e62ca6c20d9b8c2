// The serial data panel: what the far end receives for each kind of text in
// the send box, the two view switches, and sends that are refused whole
// rather than cut.

#include "FailOnWarnings.h"
#include "ConsoleFixture.h"

#include <QAccessible>
#include <QCheckBox>

namespace {

// setChecked() emits toggled() but not clicked(), so a test that wants the switch to act on the
// text calls click() instead. This helper only puts the box into a starting state before the text
// goes in.
void SetChecked(CTerminalTestDlgProbe &probe, const char *name, bool checked)
{
    // As the window would find it: no handler runs for a state set here.
    probe.Control<QCheckBox>(name)->setChecked(checked);
}

} // namespace

// Qt Test runs each slot below once, or once per row where a slot of the same name ending in _data
// builds a table. Each run makes its own window, so no text, switch state or open port carries
// over.
class TestDataPanel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void send_data();
    void send();
    void refusedWhole_data();
    void refusedWhole();
    void nothingWhileClosed();
    void textPutInRightAfterAViewSwitchIsSent_data();
    void textPutInRightAfterAViewSwitchIsSent();
    void unencodableTextIsRefused();
    void viewSwitch_data();
    void viewSwitch();
};

void TestDataPanel::send_data()
{
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("sent");
    // fromHex() because a plain literal passed to QByteArray would end at the first 00. All 12
    // bytes must arrive.
    QTest::newRow("card check frame, zero bytes included")
        << true << "24 49 43 4A 43 00 0C 00 00 00 00 2B" << QByteArray::fromHex("2449434A43000C000000002B");
    QTest::newRow("pairs need no blank; a lone last digit is ignored") << true << "2449 4" << QByteArray("\x24\x49");
    // The 4 is followed by a blank, not by its second digit, so parsing ends there and only 24
    // goes out; the 9 is never reached.
    QTest::newRow("blank inside a pair stops") << true << "24 4 9" << QByteArray("\x24");
    QTest::newRow("bad digit stops") << true << "41 4G 42" << QByteArray("A");
    QTest::newRow("lower case digits") << true << "6a 6B" << QByteArray("jk");
    QTest::newRow("first line only") << true << "41 42\n43" << QByteArray("AB");
    // The box holds 1536 characters here, yet the send is accepted: the limit counts the bytes
    // sent, not the characters typed.
    QTest::newRow("exactly 512 bytes") << true << QString("7E ").repeated(512) << QByteArray(512, '\x7E');
    QTest::newRow("text") << false << "ABC" << QByteArray("ABC");
    QTest::newRow("text line breaks as CR LF") << false << "A\nB\n" << QByteArray("A\r\nB\r\n");
    QTest::newRow("chinese text as GBK") << false << Utf("北斗") << GbkOf("北斗");
    QTest::newRow("text of exactly 1024 bytes") << false << QString(1024, 'q') << QByteArray(1024, 'q');
}

void TestDataPanel::send()
{
    QFETCH(bool, hex);
    QFETCH(QString, text);
    QFETCH(QByteArray, sent);
    CWindowOnPty line;
    QVERIFY(line.Open());
    SetChecked(line.window.probe, "IDC_HEX_SEND", hex);
    line.window.probe.SetText(IDC_RAW_SEND, text);
    line.window.probe.Control<QPushButton>("IDC_RAW_SEND_BTN")->click();
    QCOMPARE(line.peer.ReadExactly(int(sent.size())), sent);
    // The read above asks only for the expected number of bytes. This one must come back empty, or
    // a send that starts correctly and then carries on, such as 43 after AB, would pass.
    QCOMPARE(line.peer.Read(100), QByteArray());
}

void TestDataPanel::refusedWhole_data()
{
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QString>("text");
    // Empty means that no box may appear at all.
    QTest::addColumn<QString>("boxMentions");
    // The bad digit is in the first pair, so no byte comes before it and this counts as nothing to
    // send. A bad digit further on still lets the earlier bytes out, as in send_data.
    QTest::newRow("nothing to send as hex") << true << "G1 41" << QString();
    QTest::newRow("empty hex") << true << "" << QString();
    QTest::newRow("empty text") << false << "" << QString();
    QTest::newRow("hex beyond 512 bytes") << true << QString("7E ").repeated(513) << "512";
    QTest::newRow("text beyond 1024 bytes") << false << QString(1025, 'q') << "1024";
}

// Nothing reaches the line; when something was there to send, one box says
// why.
void TestDataPanel::refusedWhole()
{
    QFETCH(bool, hex);
    QFETCH(QString, text);
    QFETCH(QString, boxMentions);
    CWindowOnPty line;
    QVERIFY(line.Open());
    SetChecked(line.window.probe, "IDC_HEX_SEND", hex);
    line.window.probe.SetText(IDC_RAW_SEND, text);
    // Must exist before the click: click() runs the handler directly, and a modal box opened there
    // would keep it from returning.
    CModalBoxCloser boxes;
    line.window.probe.Control<QPushButton>("IDC_RAW_SEND_BTN")->click();
    QCOMPARE(line.peer.Read(300), QByteArray());
    QCOMPARE(boxes.Boxes().size(), boxMentions.isEmpty() ? 0 : 1);
    // The guard is needed because the list is empty when no box is expected, and indexing it would
    // be out of range.
    if (!boxMentions.isEmpty())
        QVERIFY2(boxes.Boxes()[0].text.contains(boxMentions), qPrintable(boxes.Boxes()[0].text));
}

void TestDataPanel::nothingWhileClosed()
{
    CWindowOnPty line;
    line.window.probe.SetText(IDC_RAW_SEND, QStringLiteral("ABC"));
    CModalBoxCloser boxes;
    line.window.probe.Control<QPushButton>("IDC_RAW_SEND_BTN")->click();
    // Opened only after the click, to show that the refused text was not held back and sent once
    // the line opened.
    QVERIFY(line.Open());
    QCOMPARE(line.peer.Read(300), QByteArray());
    QVERIFY(boxes.Boxes().isEmpty());
    QCOMPARE(line.window.probe.GbkText(IDC_RAW_SEND), QByteArray("ABC"));
}

// Assistive technology and GUI test tools put text into the box as fast as
// they can after a click: the text is the operator's and goes out as typed.
void TestDataPanel::textPutInRightAfterAViewSwitchIsSent_data()
{
    QTest::addColumn<bool>("throughAccessibility");
    QTest::newRow("setPlainText") << false;
    QTest::newRow("accessible text interface") << true;
}

void TestDataPanel::textPutInRightAfterAViewSwitchIsSent()
{
    QFETCH(bool, throughAccessibility);
    CWindowOnPty line;
    QVERIFY(line.Open());
    // Gives the switch something to convert. If the converted text, 78 79, reached the box late,
    // it would overwrite what is put in below.
    line.window.probe.SetText(IDC_RAW_SEND, QStringLiteral("xy"));
    auto *box = line.window.probe.Control<QPlainTextEdit>("IDC_RAW_SEND");

    line.window.probe.Control<QCheckBox>("IDC_HEX_SEND")->click();
    if (throughAccessibility) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(box);
        QVERIFY(face && face->editableTextInterface());
        // The range is measured at this moment, so the whole content is replaced whether or not it
        // has been converted yet.
        face->editableTextInterface()->replaceText(0, face->textInterface()->characterCount(),
                                                   QStringLiteral("41 42"));
    } else {
        box->setPlainText(QStringLiteral("41 42"));
    }
    QTest::qWait(250);   // past the window's refresh
    QCOMPARE(box->toPlainText(), QStringLiteral("41 42"));
    line.window.probe.Control<QPushButton>("IDC_RAW_SEND_BTN")->click();
    // Two bytes show that hex mode was in force; sent as text, the same box would give five.
    QCOMPARE(line.peer.ReadExactly(2), QByteArray("AB"));
}

// "?" would go out in place of what the operator wrote.
void TestDataPanel::unencodableTextIsRefused()
{
    CWindowOnPty line;
    QVERIFY(line.Open());
    line.window.probe.Control<QPlainTextEdit>("IDC_RAW_SEND")->setPlainText(QStringLiteral("ab😀c"));
    CModalBoxCloser boxes;
    line.window.probe.Control<QPushButton>("IDC_RAW_SEND_BTN")->click();
    QCOMPARE(line.peer.Read(300), QByteArray());
    QCOMPARE(boxes.Boxes().size(), 1);
    // The position counts from one, and the emoji is quoted whole although it takes two QChars.
    QVERIFY2(boxes.Boxes().first().text.contains(QStringLiteral("第3个字符“😀”")), qPrintable(boxes.Boxes().first().text));
}

// The send box's switch; the receive box's, which converts what it shows
// the same way, is tested with its cells (tst_rawviewmodel).
void TestDataPanel::viewSwitch_data()
{
    QTest::addColumn<bool>("checking");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("text to hex") << true << "ABC" << "41 42 43 ";
    QTest::newRow("hex to text") << false << "41 42 43 " << "ABC";
    // 41 gives A and the lone 4 becomes 40, which is @. Sending differs: there a lone last digit
    // is dropped.
    QTest::newRow("odd digit read as high half") << false << "414" << "A@";
    // Only the view stops at 00; a hex send passes zero bytes through.
    QTest::newRow("text ends at a zero byte") << false << "41 00 42" << "A";
    QTest::newRow("empty stays empty, checking") << true << "" << "";
    QTest::newRow("empty stays empty, unchecking") << false << "" << "";
    QTest::newRow("line breaks are CR LF") << true << "A\nB" << "41 0D 0A 42 ";
    QTest::newRow("and back") << false << "41 0D 0A 42 " << "A\nB";
    QTest::newRow("chinese as GBK") << true << Utf("北") << "B1 B1 ";
}

void TestDataPanel::viewSwitch()
{
    QFETCH(bool, checking);
    QFETCH(QString, before);
    QFETCH(QString, after);
    CShownWindow window;
    // Starts in the opposite state so that the single click ends in the state under test. No port
    // is needed, as the conversion stays within the window.
    SetChecked(window.probe, "IDC_HEX_SEND", !checking);
    window.probe.SetText(IDC_RAW_SEND, before);
    window.probe.Control<QCheckBox>("IDC_HEX_SEND")->click();
    QCOMPARE(window.probe.Control<QCheckBox>("IDC_HEX_SEND")->isChecked(), checking);
    QCOMPARE(window.probe.Control<QPlainTextEdit>("IDC_RAW_SEND")->toPlainText(), after);
}

// Qt Test calls this before every test function and again before every data row.
void TestDataPanel::init()
{
    FailOnQtWarnings();
}

QTEST_MAIN(TestDataPanel)
#include "tst_datapanel.moc"
