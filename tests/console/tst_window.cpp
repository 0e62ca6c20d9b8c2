// The main window as it opens: every control with its id and start-up
// text, the lists and their defaults, fonts, tab order, keys, the About box;
// the terminal's values reaching their controls by themselves; and what the
// window's lists and timers rely on.

#include "TestFrames.h"
#include "FailOnWarnings.h"
#include "ConsoleFixture.h"
#include "DialogLayout.h"
#include "SelectionLists.h"
#include "ConsoleSettings.h"
#include "UiLanguage.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>

namespace {

// The spelling does three jobs: it names the data row, it is the object name the widget must
// carry, and it is the message when a check fails. A new control needs its row here, at its place
// in the tab order.
struct ControlName {
    int id;
    const char *name;
};

// Template order, which is also the tab order.
const ControlName kControls[] = {
    {IDC_PORT, "IDC_PORT"}, {IDC_BAUD, "IDC_BAUD"}, {IDC_OPEN, "IDC_OPEN"},
    {IDC_BEAM_SET, "IDC_BEAM_SET"}, {IDC_BEAM, "IDC_BEAM"}, {IDC_BAUD_SET, "IDC_BAUD_SET"},
    {IDC_BAUD_NEW, "IDC_BAUD_NEW"}, {IDC_IC_CHECK, "IDC_IC_CHECK"}, {IDC_POS_ONCE, "IDC_POS_ONCE"},
    {IDC_MSG_ONCE, "IDC_MSG_ONCE"}, {IDC_POS_RESULT, "IDC_POS_RESULT"}, {IDC_MSG_RECV, "IDC_MSG_RECV"},
    {IDC_MSG_TEXT, "IDC_MSG_TEXT"}, {IDC_MSG_DEST, "IDC_MSG_DEST"}, {IDC_SIGNAL_CHECK, "IDC_SIGNAL_CHECK"},
    {IDC_BEAM1, "IDC_BEAM1"}, {IDC_BEAM2, "IDC_BEAM2"}, {IDC_BEAM3, "IDC_BEAM3"},
    {IDC_BEAM4, "IDC_BEAM4"}, {IDC_BEAM5, "IDC_BEAM5"}, {IDC_BEAM6, "IDC_BEAM6"},
    {IDC_BEAM7, "IDC_BEAM7"}, {IDC_BEAM8, "IDC_BEAM8"}, {IDC_BEAM9, "IDC_BEAM9"},
    {IDC_BEAM10, "IDC_BEAM10"}, {IDC_SIGNAL_FREQ, "IDC_SIGNAL_FREQ"}, {IDC_MSG_TX, "IDC_MSG_TX"},
    {IDC_MSG_RX, "IDC_MSG_RX"}, {IDC_MSG_CLEAR, "IDC_MSG_CLEAR"}, {IDC_MSG_RATE, "IDC_MSG_RATE"},
    {IDC_MSG_GROUP, "IDC_MSG_GROUP"}, {IDC_POS_REQ, "IDC_POS_REQ"}, {IDC_POS_OK, "IDC_POS_OK"},
    {IDC_POS_RATE, "IDC_POS_RATE"}, {IDC_POS_CLEAR, "IDC_POS_CLEAR"}, {IDC_POS_GROUP, "IDC_POS_GROUP"},
    {IDC_MSG_TYPE, "IDC_MSG_TYPE"}, {IDC_MSG_RECV_CLEAR, "IDC_MSG_RECV_CLEAR"},
    {IDC_SERIAL_NO, "IDC_SERIAL_NO"}, {IDC_TIME, "IDC_TIME"}, {IDC_TIME_OUT, "IDC_TIME_OUT"},
    {IDC_BER, "IDC_BER"}, {IDC_FEEDBACK, "IDC_FEEDBACK"}, {IDC_TIME_FREQ, "IDC_TIME_FREQ"},
    {IDC_BER_COUNT, "IDC_BER_COUNT"}, {IDC_TEST_METHOD, "IDC_TEST_METHOD"},
    {IDC_TEST_FREQ, "IDC_TEST_FREQ"}, {IDC_COUNTDOWN, "IDC_COUNTDOWN"},
    {IDC_LOCAL_ADDR, "IDC_LOCAL_ADDR"}, {IDC_SERVICE_FREQ, "IDC_SERVICE_FREQ"},
    {IDC_RAW_RECV, "IDC_RAW_RECV"}, {IDC_RAW_SEND, "IDC_RAW_SEND"}, {IDC_RAW_CLEAR, "IDC_RAW_CLEAR"},
    {IDC_HEX_RECV, "IDC_HEX_RECV"}, {IDC_RAW_SEND_BTN, "IDC_RAW_SEND_BTN"},
    {IDC_HEX_SEND, "IDC_HEX_SEND"}, {IDC_SUPPRESS_COUNT, "IDC_SUPPRESS_COUNT"},
    {IDC_SUPPRESS_CLEAR, "IDC_SUPPRESS_CLEAR"},
};

// Items are read by index, so a comparison with the result checks order and duplicates as well as
// content. An empty list gives an empty result.
QStringList ListItems(const QComboBox *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// Plain decimal digits without grouping, the same in every locale: 115200 becomes "115200".
QStringList Numbers(std::initializer_list<int> numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts << QString::number(n);
    return texts;
}

} // namespace

// QTest runs each private slot as a test, except init() and the _data slots, which supply the rows
// for the test of the same name. Each test builds its own window or widget, so no control state
// passes from one to the next; only the stored language outlives a test, and the test that sets it
// removes it.
class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void controlIdentity_data();
    void controlIdentity();
    void everyControlIsBound();
    void startupTexts_data();
    void startupTexts();
    void startupLists_data();
    void startupLists();
    void startupState();
    void fonts();
    void tabOrderFollowsTemplate();
    void layoutKeepsTemplatePositions();
    void enterAndEscapeNeverClose();
    void closeBoxEndsDialog();
    void aboutBoxOnF1();
    void typedTextLeavesSelection();
    void valuesShowWithoutAForcedRefresh_data();
    void valuesShowWithoutAForcedRefresh();
    void clearShowsWithoutAForcedRefresh();
    void fillingAListRaisesNoEvent();
    void timersById();
    void languageChoiceRememberedForNextStart();
};

// One row for each control, so a failure names the control and the others are still checked.
void TestWindow::controlIdentity_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    for (const ControlName &control : kControls)
        QTest::newRow(control.name) << control.id << QString::fromLatin1(control.name);
}

void TestWindow::controlIdentity()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    CTerminalTestDlg dlg;
    CTerminalTestDlgProbe probe(dlg);
    QWidget *w = probe.Item(id);
    // A failed QVERIFY leaves the test function, so the lines below never use a null widget.
    QVERIFY(w);
    QCOMPARE(w->objectName(), name);
    QCOMPARE(w->accessibleDescription(), name);
    QCOMPARE(w->property("controlId").toInt(), id);
    // A group box is named by its own title, not by the box around it;
    // every other name is left to the toolkit, which reads the visible text.
    if (auto *group = qobject_cast<QGroupBox *>(w))
        QCOMPARE(w->accessibleName(), group->title());
    else
        QVERIFY(w->accessibleName().isEmpty());
}

// The other half of controlIdentity: that test finds a widget for each table entry, and the equal
// count here shows that no further widget carries an id. The search goes through all levels, so
// controls inside the group boxes are counted too.
void TestWindow::everyControlIsBound()
{
    CTerminalTestDlg dlg;
    int withId = 0;
    for (const QWidget *w : dlg.findChildren<QWidget *>())
        withId += w->property("controlId").isValid() ? 1 : 0;
    QCOMPARE(withId, int(std::size(kControls)));
}

void TestWindow::startupTexts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    // QTest checks a value's type against its column when the row is built, so the ids are cast to
    // the int the column declares.
    QTest::newRow("port") << int(IDC_PORT) << "COM1";
    QTest::newRow("baud") << int(IDC_BAUD) << "115200";
    QTest::newRow("open") << int(IDC_OPEN) << "OPEN";
    QTest::newRow("terminal baud") << int(IDC_BAUD_NEW) << "19200";
    QTest::newRow("beam") << int(IDC_BEAM) << "1";
    QTest::newRow("message type") << int(IDC_MSG_TYPE) << Utf("混发");
    QTest::newRow("test method") << int(IDC_TEST_METHOD) << Utf("普通模式");
    QTest::newRow("suppress count") << int(IDC_SUPPRESS_COUNT) << "0";
    QTest::newRow("countdown") << int(IDC_COUNTDOWN) << "0";
    QTest::newRow("message once") << int(IDC_MSG_ONCE) << Utf("单次通信");
    QTest::newRow("message rate") << int(IDC_MSG_RATE) << Utf("成功率:0%");
    QTest::newRow("position requests") << int(IDC_POS_REQ) << Utf("请求:0");
    QTest::newRow("feedback") << int(IDC_FEEDBACK) << Utf("反馈信息");
    QTest::newRow("hex receive") << int(IDC_HEX_RECV) << Utf("HEX接收");
    QTest::newRow("position group") << int(IDC_POS_GROUP) << Utf("定位成功率");
    QTest::newRow("local address empty") << int(IDC_LOCAL_ADDR) << "";
    QTest::newRow("raw receive empty") << int(IDC_RAW_RECV) << "";
    QTest::newRow("message text empty") << int(IDC_MSG_TEXT) << "";
}

// The dialog is never shown here: the texts have to be in place without a show event.
void TestWindow::startupTexts()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    CTerminalTestDlg dlg;
    CTerminalTestDlgProbe probe(dlg);
    QCOMPARE(probe.Text(id), text);
}

void TestWindow::startupLists_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("selected");
    // COM1 to COM20 in number order; sorted as text, COM10 would come straight after COM1.
    QStringList ports;
    for (int n = 1; n <= 20; ++n)
        ports << QStringLiteral("COM%1").arg(n);
    QTest::newRow("ports") << int(IDC_PORT) << ports << 0;
    // The last value of a row is an index from 0: 110 is entry 0 and 115200 is entry 11, the same
    // start-up choice startupTexts sees as text.
    QTest::newRow("baud rates")
        << int(IDC_BAUD)
        << Numbers({110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200,
                    230400, 460800, 921600})
        << 11;
    QTest::newRow("terminal baud rates") << int(IDC_BAUD_NEW)
                                         << Numbers({1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200})
                                         << 4;
    // The beams start at 0, so here index and label agree: entry 1 reads "1".
    QTest::newRow("beams") << int(IDC_BEAM) << Numbers({0, 1, 2, 3, 4, 5, 6}) << 1;
    // Sorted in GBK byte order although 混发 was added first.
    QTest::newRow("message types") << int(IDC_MSG_TYPE)
                                   << QStringList{Utf("代码"), Utf("汉字"), Utf("混发")} << 2;
    QTest::newRow("test methods") << int(IDC_TEST_METHOD)
                                  << QStringList{Utf("普通模式"), Utf("连续通信"), Utf("连续定位"),
                                                 Utf("混合测试")}
                                  << 0;
}

void TestWindow::startupLists()
{
    QFETCH(int, id);
    QFETCH(QStringList, items);
    QFETCH(int, selected);
    CTerminalTestDlg dlg;
    CTerminalTestDlgProbe probe(dlg);
    auto *list = qobject_cast<QComboBox *>(probe.Item(id));
    QVERIFY(list);
    QCOMPARE(ListItems(list), items);
    // An index of -1 would mean that nothing is selected, which the text alone might not show in a
    // list the operator can type into.
    QCOMPARE(list->currentIndex(), selected);
}

void TestWindow::startupState()
{
    CTerminalTestDlg dlg;
    CTerminalTestDlgProbe probe(dlg);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("CorvaneV1.0.1"));
    QVERIFY(dlg.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(dlg.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what keep the operator from resizing the window.
    QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
    QVERIFY(!dlg.windowIcon().isNull());

    QCOMPARE(probe.PortOpen(), 0);
    // The port goes by its number, not its list index: COM1 is entry 0 but port 1.
    QCOMPARE(probe.PortNumber(), 1);
    QCOMPARE(probe.Baud(), 115200);
    // The session holds its own copy of these choices, so the defaults must have reached it and
    // not just the lists on screen.
    QCOMPARE(probe.Session().Inputs().beam, QByteArray("1"));
    QCOMPARE(probe.Session().Inputs().baudNew, QByteArray("19200"));
    QCOMPARE(probe.Session().Inputs().msgType, MessageType::Mixed);
    QCOMPARE(probe.SelectedItemText(IDC_TEST_METHOD), GbkOf("普通模式"));
    QCOMPARE(probe.Counters().SuppressCount(), 0);
    // No control waits for an open port: with the port closed, all of them are enabled.
    for (const ControlName &control : kControls)
        QVERIFY2(probe.Enabled(control.id), control.name);
    for (int timer : {TIMER_POS, TIMER_MSG, TIMER_MIXED, TIMER_COUNTDOWN})
        QVERIFY(!probe.TimerRunning(timer));
    QVERIFY(probe.NoticeText().isEmpty());
}

// Only the captions of the two rate groups are bold; the controls inside
// keep the dialog font.
void TestWindow::fonts()
{
    CTerminalTestDlg dlg;
    CTerminalTestDlgProbe probe(dlg);
    for (int group : {IDC_POS_GROUP, IDC_MSG_GROUP}) {
        QVERIFY(probe.Item(group)->font().bold());
        // pixelSize() is -1 for a font set in points, so this also fixes the unit; pointSize()
        // does the same for the dialog font below.
        QCOMPARE(probe.Item(group)->font().pixelSize(), 14);
        // Qt passes a parent's font on to its children, so bold set on the group box would reach
        // the controls inside unless they are given their own font.
        for (QWidget *child : probe.Item(group)->findChildren<QWidget *>())
            QVERIFY2(!child->font().bold(), qPrintable(child->objectName()));
    }
    QWidget *countdown = probe.Item(IDC_COUNTDOWN);
    QVERIFY(countdown->font().bold());
    QCOMPARE(countdown->font().pixelSize(), 28);
    QCOMPARE(countdown->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QVERIFY(!probe.Item(IDC_POS_REQ)->font().bold());
    QCOMPARE(dlg.font().pointSize(), 9);
    QCOMPARE(dlg.font().families().constFirst(), Utf("宋体"));
}

// Builds the expected order from the table, then walks Qt's real focus chain and compares the two.
void TestWindow::tabOrderFollowsTemplate()
{
    CTerminalTestDlg dlg;
    CTerminalTestDlgProbe probe(dlg);
    QList<QWidget *> expected;
    for (const ControlName &control : kControls) {
        QWidget *w = probe.Item(control.id);
        // Labels and group boxes that refuse the Tab key drop out. The test is on the Tab bit, so
        // a policy of both click and Tab counts and click alone does not.
        if (w->focusPolicy() & Qt::TabFocus)
            expected << w;
    }
    // Of the 58 table entries, 34 take the Tab key. The fixed number catches a control that loses
    // its focus policy, which would otherwise vanish from both lists unnoticed.
    QCOMPARE(expected.size(), 34);

    QList<QWidget *> chain;
    QWidget *w = expected.constFirst();
    // The focus chain is a ring through every widget of the window, including inner parts such as
    // a combo box's line edit. The walk therefore keeps just the expected widgets and stops when
    // it is back at the first; the condition comes last because it is false at the start.
    do {
        if (expected.contains(w) && !chain.contains(w))
            chain << w;
        w = w->nextInFocusChain();
    } while (w != expected.constFirst());
    QCOMPARE(chain, expected);
}

// Each control sits where the template puts it, in the dialog's own units.
void TestWindow::layoutKeepsTemplatePositions()
{
    CTerminalTestDlg dlg;
    CTerminalTestDlgProbe probe(dlg);
    // The units come from the dialog's font, so the expected pixels follow the font in use instead
    // of being fixed here.
    const DialogBaseUnits base = BaseUnitsOf(dlg.font());
    const auto at = [&](int id) {
        QWidget *w = probe.Item(id);
        // A control inside a group box has a position relative to that box; mapTo turns it into
        // one relative to the dialog, as the template counts.
        return QRect(w->mapTo(&dlg, QPoint(0, 0)), w->size());
    };
    QCOMPARE(at(IDC_OPEN), MapDialogRect(QRect(165, 15, 35, 14), base));
    QCOMPARE(at(IDC_RAW_RECV), MapDialogRect(QRect(16, 346, 226, 49), base));
    QCOMPARE(at(IDC_BEAM10), MapDialogRect(QRect(410, 23, 10, 12), base));
    QCOMPARE(at(IDC_MSG_RATE), MapDialogRect(QRect(341, 228, 64, 11), base));
    // A combo box keeps the template's place and width but its closed height.
    const QRect port = at(IDC_PORT);
    QCOMPARE(port.topLeft(), MapDialogRect(QRect(43, 16, 40, 64), base).topLeft());
    QCOMPARE(port.width(), MapDialogRect(QRect(43, 16, 40, 64), base).width());
    // The 64 units in the template's rectangle are not the closed height, so that height is only
    // held below 20 units.
    QVERIFY(port.height() < DluToPixelsY(20, base));
    QCOMPARE(dlg.width(), DluToPixelsX(450, base));
    QVERIFY(dlg.height() > DluToPixelsY(447, base));
}

void TestWindow::enterAndEscapeNeverClose()
{
    CShownWindow window;
    QVERIFY(window.exposed);
    // QDialog by itself closes on Escape and presses a default button on Enter, and a key that a
    // child ignores moves up to the dialog. Hence the keys go both to a line edit and to the
    // dialog, with Return and the keypad's Enter both tried.
    auto *serialNo = window.probe.Control<QLineEdit>("IDC_SERIAL_NO");
    serialNo->setFocus();
    QTest::keyClick(serialNo, Qt::Key_Return);
    QTest::keyClick(serialNo, Qt::Key_Escape);
    QTest::keyClick(&window.dlg, Qt::Key_Enter);
    QTest::keyClick(&window.dlg, Qt::Key_Escape);
    QVERIFY(window.dlg.isVisible());

    // In a multi-line box Enter makes a new line.
    auto *text = window.probe.Control<QPlainTextEdit>("IDC_MSG_TEXT");
    text->setFocus();
    QTest::keyClicks(text, "ab");
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, "c");
    // The editor keeps a bare line feed, while the text taken from the control has CR LF: "ab",
    // Return, "c" makes five bytes.
    QCOMPARE(window.probe.GbkText(IDC_MSG_TEXT), QByteArray("ab\r\nc"));
    QVERIFY(window.dlg.isVisible());
}

void TestWindow::closeBoxEndsDialog()
{
    CShownWindow window;
    // The spy must exist before close(), or the signal would be missed. A count of one shows that
    // the dialog ends once, not twice.
    QSignalSpy finished(&window.dlg, &QDialog::finished);
    QVERIFY(window.dlg.close());
    QVERIFY(!window.dlg.isVisible());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(window.dlg.result(), int(QDialog::Rejected));
}

void TestWindow::aboutBoxOnF1()
{
    CShownWindow window;
    QString caption;
    QStringList texts;
    // The box is modal, so the key click below returns only after it has closed. The timer is
    // therefore set first and does its work from inside the box's own event loop.
    QTimer::singleShot(50, [&] {
        QWidget *about = QApplication::activeModalWidget();
        // Without a box the caption stays empty and the comparison after the key click fails. The
        // checks stand out there because a failed one in here would only leave the lambda.
        if (!about)
            return;
        caption = about->windowTitle();
        for (const QLabel *label : about->findChildren<QLabel *>())
            texts << label->text();
        QTest::keyClick(about, Qt::Key_Escape);
    });
    QTest::keyClick(&window.dlg, Qt::Key_F1);
    QCOMPARE(caption, QStringLiteral("About"));
    QVERIFY(texts.contains(QStringLiteral("Corvane V1.0")));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(window.dlg.isVisible());
}

// The operator may type into the editable lists; text that names no item
// leaves the item chosen before in force.
void TestWindow::typedTextLeavesSelection()
{
    CShownWindow window;
    auto *methods = window.probe.Control<QComboBox>("IDC_TEST_METHOD");
    // With the old text selected, typing replaces it; otherwise "xyz" would be added to the
    // method's name.
    methods->lineEdit()->selectAll();
    QTest::keyClicks(methods->lineEdit(), "xyz");
    QTest::keyClick(methods->lineEdit(), Qt::Key_Return);
    QCOMPARE(window.probe.Text(IDC_TEST_METHOD), QStringLiteral("xyz"));
    QCOMPARE(window.probe.SelectedItemText(IDC_TEST_METHOD), GbkOf("普通模式"));
    // Return in this list must not start a test either.
    QVERIFY(!window.probe.TimerRunning(TIMER_POS));
}

// What the terminal is told reaches its control on the window's own
// refresh: the test reads the widget as the screen shows it.
void TestWindow::valuesShowWithoutAForcedRefresh_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    using TestFrames::Frame;
    using TestFrames::Hex;
    // The leading bytes 00 00 01 are shown as "1", without the zeros.
    QTest::newRow("label: the card's address") << Frame("ICXX", Hex("000001 0000000000 003C")) << "IDC_LOCAL_ADDR"
                                               << "1";
    // The hex bytes are the figures themselves: 0C 1E 2D 32 is 12, 30, 45, 50, and 76 05 1E 02 is
    // 118, 5, 30, 2. The two-byte 0032 and 000A are the heights 50 and 10.
    QTest::newRow("one-line box: a position")
        << Frame("DWXX", Hex("000000 00 000000 0C1E2D32 76051E02 181D0A05 0032 000A")) << "IDC_POS_RESULT"
        << Utf("T:12:30:45.50 经:118/5/30.2 纬:24/29/10.5 H:50米 h:10米");
    QTest::newRow("multi-line box: a message")
        << Frame("TXXX", Hex("000000 60 000001 0000 0020 A4414243 00")) << "IDC_MSG_RECV" << "ABC";
    // These two bytes make no whole frame, yet the raw box must show them.
    QTest::newRow("raw receive box") << QByteArray("$?") << "IDC_RAW_RECV" << "$?";
}

void TestWindow::valuesShowWithoutAForcedRefresh()
{
    QFETCH(QByteArray, report);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    CShownWindow window;
    QWidget *w = window.probe.Control(control.toLatin1().constData());
    // Each kind of widget gives its text through a different call. The last line casts unchecked,
    // so a new data row must name one of these four kinds or bring its own branch.
    const auto text = [w] {
        if (auto *label = qobject_cast<QLabel *>(w))
            return label->text();
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            return edit->text();
        if (auto *raw = qobject_cast<CRawView *>(w))
            return raw->Text();
        return static_cast<QPlainTextEdit *>(w)->toPlainText();
    };
    window.probe.RxBytes(report);
    // The text is read again and again for up to a second while events are processed, which gives
    // the window's own refresh time to run.
    QTRY_COMPARE_WITH_TIMEOUT(text(), shown, 1000);
}

// No byte arrives: the terminal's word that a count changed is what
// refreshes the window.
void TestWindow::clearShowsWithoutAForcedRefresh()
{
    CShownWindow window;
    const QLabel *successes = window.probe.Control<QLabel>("IDC_POS_OK");
    window.probe.RxBytes(TestFrames::Frame("DWXX", TestFrames::Hex("000000 00 000000 00000000 00000000 00000000 0000 0000")));
    // The count has to be seen at 1 first; otherwise the 0 after the clear would prove nothing.
    QTRY_COMPARE_WITH_TIMEOUT(successes->text(), Utf("成功:1"), 1000);
    window.probe.Control<QPushButton>("IDC_POS_CLEAR")->click();
    QTRY_COMPARE_WITH_TIMEOUT(successes->text(), Utf("成功:0"), 1000);
}

// The lists are filled from the program: no list reports a choice, so no
// handler runs (filling the test methods starts no test). A sorted list
// keeps its labels in order, the chosen entry by its value.
void TestWindow::fillingAListRaisesNoEvent()
{
    QComboBox list;
    list.setProperty("sorted", true);
    QSignalSpy activated(&list, &QComboBox::activated);
    QSignalSpy changed(&list, &QComboBox::currentIndexChanged);
    // The value 2 asks for the entry given first, which sorting moves to the last place, so the
    // selection has to follow the value and not the position.
    FillSelectionList(&list, {{Utf("混发"), 2}, {Utf("代码"), 0}, {Utf("汉字"), 1}}, 2, 0);
    QCOMPARE(ListItems(&list), (QStringList{Utf("代码"), Utf("汉字"), Utf("混发")}));
    QCOMPARE(ChosenValue(&list), QVariant(2));
    // No entry has the value 7, so the fallback index 1 picks the second entry, whose value is 6.
    FillSelectionList(&list, {{"a", 5}, {"b", 6}}, 7, 1);   // no such value: the fallback
    QCOMPARE(ChosenValue(&list), QVariant(6));
    // Qt reports an index change made by the program as well, so silence here is the work of
    // FillSelectionList. Counts are never negative, so a sum of 0 means both are 0.
    QCOMPARE(activated.count() + changed.count(), 0);
}

void TestWindow::timersById()
{
    // Declared before the timers so that it outlives them: their callback writes to it.
    int ticks = 0;
    CQtTestTimers timers([&ticks](int) { ++ticks; });
    const int id = 77;
    timers.KillTimer(id);   // stopping an id that never ran does nothing
    QVERIFY(!timers.IsTimerRunning(id));

    timers.SetTimer(id, 1000);
    QTest::qWait(300);
    timers.SetTimer(id, 1000);   // restarts the period
    // After 300 ms the first period would have about 700 ms left; more than 900 shows that the
    // second call began a new one.
    QVERIFY(timers.RemainingTime(id) > 900);
    QCOMPARE(timers.Interval(id), 1000);

    timers.SetTimer(id, 0);   // never a busy loop
    QCOMPARE(timers.Interval(id), 10);
    // The 10 ms period has replaced the 1000 ms one, so a tick soon follows.
    QTRY_VERIFY(ticks > 0);
    timers.KillTimer(id);
    QVERIFY(!timers.IsTimerRunning(id));
}

// QTest calls this before every test, and again for each data row.
void TestWindow::init()
{
    FailOnQtWarnings();
}

// The choice is the settings' at once; the window reads on in the language
// it opened in, and a box in both languages says when the other one comes.
void TestWindow::languageChoiceRememberedForNextStart()
{
    // A choice left from an earlier run would decide the language the window opens in; removing it
    // at the end keeps this test's choice from later ones.
    ConsoleSettings().remove(QStringLiteral("ui/language"));
    CShownWindow window;
    // In place before the choice is made, since the choice brings up a modal box that nobody is
    // there to close.
    CModalBoxCloser boxes;
    window.dlg.Menu().ChooseLanguage(UiLanguage::English);
    QCOMPARE(RememberedLanguage(), UiLanguage::English);
    QTRY_COMPARE(boxes.Boxes().size(), 1);
    QVERIFY2(boxes.Boxes().first().text.contains(QStringLiteral("English")), qPrintable(boxes.Texts().join('\n')));
    QCOMPARE(window.probe.Text(IDC_POS_ONCE), QString::fromUtf8("单次定位"));

    window.dlg.Menu().ChooseLanguage(UiLanguage::English);   // chosen already
    window.dlg.Menu().ChooseLanguage(UiLanguage::Chinese);   // the one in use
    // A second box would need time to appear, so the count is taken only after a wait.
    QTest::qWait(100);
    QCOMPARE(boxes.Boxes().size(), 1);
    QCOMPARE(RememberedLanguage(), UiLanguage::Chinese);
    ConsoleSettings().remove(QStringLiteral("ui/language"));
}

// Makes a QApplication, which the widgets need, before the tests run.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
