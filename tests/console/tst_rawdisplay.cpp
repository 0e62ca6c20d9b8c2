// The raw receive box in the window: each byte shown as text or
// hexadecimal, the 20-line rule, the caret where the operator clicks,
// selection and copy, what the screen shows at a wrap, and what assistive
// technology reads; bytes that arrive faster than the box is redrawn are
// all shown and all fed to the assembler in order.

#include "FailOnWarnings.h"
#include "ConsoleFixture.h"
#include "TestFrames.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QRandomGenerator>
#include <QRawFont>
#include <QScrollBar>

namespace {

QString BoxText(CTerminalTestDlgProbe &probe)
{
    probe.RawBox()->Flush();
    return probe.RawBox()->Text();
}

void SetHexView(CTerminalTestDlgProbe &probe, bool hex)
{
    auto *box = probe.Control<QCheckBox>("IDC_HEX_RECV");
    if (box->isChecked() != hex)
        box->click();
}

// Where the operator would point at the position's glyph.
QPoint PointAt(CRawView *box, int position)
{
    return box->PositionRect(position).center() - QPoint(box->PositionRect(position).width() / 4, 0);
}

QByteArray RandomGbkPairs(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        bytes += char(0xB0 + random.bounded(0x40));   // the common characters' rows
        bytes += char(0xA1 + random.bounded(0x5E));
    }
    return bytes;
}

const QByteArray kCardCheck = QByteArray::fromHex("2449434A43000C000000002B");

} // namespace

class TestRawDisplay : public QObject {
    Q_OBJECT

private slots:
    void init();
    void views_data();
    void views();
    void chineseSplitAcrossReads();
    void cellFontShowsChinese();
    void bytesKeepTheViewTheyArrivedIn();
    void emptiedAtTwentyLinesThenNextByteShows();
    void clickPutsTheBytesThere();
    void selectAndCopy();
    void nothingDrawnPastTheLastCell_data();
    void nothingDrawnPastTheLastCell();
    void readAsATextBox();
    void burstFasterThanRedraw();
    void floodedBoxSlowsTheWindow();
    void clearKeepsFrameBeingGathered();
};

void TestRawDisplay::views_data()
{
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("hex") << true << QByteArray("$D") << "24 44 ";
    QTest::newRow("hex zero byte") << true << QByteArray("\x00\xff", 2) << "00 FF ";
    QTest::newRow("text") << false << QByteArray("AB") << "AB";
    QTest::newRow("text zero byte shows nothing") << false << QByteArray("A\x00" "B", 3) << "AB";
    QTest::newRow("text CR LF one break") << false << QByteArray("A\r\nB") << "A\nB";
    QTest::newRow("text chinese") << false << GbkOf("北斗") << Utf("北斗");
}

void TestRawDisplay::views()
{
    QFETCH(bool, hex);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    CShownWindow window;
    SetHexView(window.probe, hex);
    window.probe.RxBytes(bytes);
    QCOMPARE(BoxText(window.probe), shown);
}

void TestRawDisplay::chineseSplitAcrossReads()
{
    const QByteArray text = GbkOf("北斗");
    for (int split = 1; split < text.size(); ++split) {
        CShownWindow window;
        QCoreApplication::postEvent(&window.dlg.Terminal(), new CCommRxEvent(1, text.left(split)));
        QCoreApplication::processEvents();
        QCoreApplication::postEvent(&window.dlg.Terminal(), new CCommRxEvent(1, text.mid(split)));
        QCoreApplication::processEvents();
        QCOMPARE(BoxText(window.probe), Utf("北斗"));
    }
}

// Chinese is drawn with real glyphs of the box's own font, not empty boxes,
// and fills the two cells it is laid out in.
void TestRawDisplay::cellFontShowsChinese()
{
    CShownWindow window;
    const QFont font = window.probe.RawBox()->font();
    const QRawFont raw = QRawFont::fromFont(font);
    const QFontMetricsF metrics(font);
    for (QChar c : Utf("北斗卫星导航系统，测试。"))
        QVERIFY2(raw.supportsCharacter(c), qPrintable(QString(c)));
    QCOMPARE(metrics.horizontalAdvance(Utf("北")), 2 * metrics.horizontalAdvance(QLatin1Char('0')));
}

void TestRawDisplay::bytesKeepTheViewTheyArrivedIn()
{
    CShownWindow window;
    window.probe.RxBytes("AB");
    SetHexView(window.probe, true);
    QCOMPARE(BoxText(window.probe), QStringLiteral("41 42 "));
    window.probe.RxBytes("C");
    QCOMPARE(BoxText(window.probe), QStringLiteral("41 42 43 "));
    SetHexView(window.probe, false);
    QCOMPARE(BoxText(window.probe), QStringLiteral("ABC"));
    window.probe.RxBytes("D");   // after the converted text, not before it
    QCOMPARE(BoxText(window.probe), QStringLiteral("ABCD"));
}

// The lines are counted as the box shows them: a line too long for the box
// wraps and counts again.
void TestRawDisplay::emptiedAtTwentyLinesThenNextByteShows()
{
    CShownWindow window;
    CRawView *box = window.probe.RawBox();
    const QByteArray wrapping(box->Model().Width() + 1, 'w');
    window.probe.RxBytes(wrapping + QByteArray("a\n").repeated(17) + "a");
    box->Flush();
    QCOMPARE(box->LineCount(), 19);
    window.probe.RxBytes("\n");   // the twentieth line
    QCOMPARE(BoxText(window.probe), QString());
    window.probe.RxBytes("X");
    QCOMPARE(BoxText(window.probe), QStringLiteral("X"));
}

// Until the operator clicks into the box, bytes go at its end; once they
// have, they go where the click put the caret, and stay in order there.
void TestRawDisplay::clickPutsTheBytesThere()
{
    CShownWindow window;
    CRawView *box = window.probe.RawBox();
    window.probe.RxBytes("ABC");
    BoxText(window.probe);
    window.probe.RxBytes("D");
    QCOMPARE(BoxText(window.probe), QStringLiteral("ABCD"));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, PointAt(box, 1));
    window.probe.RxBytes("xy");
    QCOMPARE(BoxText(window.probe), QStringLiteral("AxyBCD"));
    window.probe.RxBytes("z");
    QCOMPARE(BoxText(window.probe), QStringLiteral("AxyzBCD"));
}

// A selection made with the mouse or the keys is copied as shown; a byte
// that comes meanwhile cancels it and goes at its end.
void TestRawDisplay::selectAndCopy()
{
    CShownWindow window;
    CRawView *box = window.probe.RawBox();
    window.probe.RxBytes("AB\r\n" + GbkOf("北斗") + "C");
    BoxText(window.probe);
    QClipboard *clipboard = QApplication::clipboard();

    QTest::mousePress(box->viewport(), Qt::LeftButton, {}, PointAt(box, 1));
    QTest::mouseMove(box->viewport(), PointAt(box, 4));
    QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, PointAt(box, 4));
    QCOMPARE(box->SelectedText(), Utf("B\n北"));
    QTest::keySequence(box, QKeySequence::Copy);
    QCOMPARE(clipboard->text(), Utf("B\n北"));

    QTest::keySequence(box, QKeySequence::SelectAll);
    QTest::keySequence(box, QKeySequence::Copy);
    QCOMPARE(clipboard->text(), Utf("AB\n北斗C"));

    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(box->SelectedText(), Utf("斗C"));
    QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(box->SelectedText(), Utf("北斗C"));
    window.probe.RxBytes("x");
    QCOMPARE(BoxText(window.probe), Utf("AB\n北斗Cx"));
    QVERIFY(!box->Model().HasSelection());
}

void TestRawDisplay::nothingDrawnPastTheLastCell_data()
{
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("chinese, odd cells left at the wraps") << false << "a" + RandomGbkPairs(300, 1);
    QTest::newRow("hex") << true << RandomGbkPairs(100, 2);
}

// What is drawn stays within the cells the lines are laid out in: a glyph
// that does not fit a line goes whole to the next one, none is cut or run
// past the last cell; and every line of the box is drawn text.
void TestRawDisplay::nothingDrawnPastTheLastCell()
{
    QFETCH(bool, hex);
    QFETCH(QByteArray, bytes);
    CShownWindow window;
    CRawView *box = window.probe.RawBox();
    box->setFixedHeight(400);   // every line in sight
    SetHexView(window.probe, hex);
    window.probe.RxBytes(bytes);
    box->Flush();
    QVERIFY(box->LineCount() > 3);
    QCOMPARE(box->verticalScrollBar()->maximum(), 0);
    box->clearFocus();   // no caret drawn
    const QImage image = box->viewport()->grab().toImage();
    const QRect first = box->PositionRect(0);
    const int cellWidth = first.width() / box->Model().Glyphs()[0].cells;
    const int edge = first.left() + box->Model().Width() * cellWidth;
    QVERIFY(edge < image.width());
    const QColor background = box->viewport()->palette().color(box->viewport()->backgroundRole());
    int inked = 0;
    int inkedRows = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool rowInked = false;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == background)
                continue;
            rowInked = true;
            if (x >= edge)
                ++inked;
        }
        inkedRows += rowInked ? 1 : 0;
    }
    QCOMPARE(inked, 0);
    QVERIFY(inkedRows > box->LineCount() * 4);
}

// Screen readers, and tests through AT-SPI, find the box by its
// description and read its text, caret and selection.
void TestRawDisplay::readAsATextBox()
{
    CShownWindow window;
    CRawView *box = window.probe.RawBox();
    SetHexView(window.probe, true);
    window.probe.RxBytes("$D");
    SetHexView(window.probe, false);
    window.probe.RxBytes("\r\n" + GbkOf("北"));
    BoxText(window.probe);
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(box);
    QVERIFY(access);
    QCOMPARE(access->role(), QAccessible::EditableText);
    QCOMPARE(access->text(QAccessible::Description), QStringLiteral("IDC_RAW_RECV"));
    QVERIFY(access->state().readOnly && access->state().multiLine);
    QAccessibleTextInterface *text = access->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 4);
    QCOMPARE(text->text(0, 4), Utf("$D\n北"));
    QCOMPARE(text->cursorPosition(), 4);
    text->setSelection(0, 1, 3);
    QCOMPARE(box->SelectedText(), QStringLiteral("D\n"));
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 1);
    QCOMPARE(end, 3);
    QCOMPARE(text->offsetAtPoint(box->viewport()->mapToGlobal(PointAt(box, 3))), 3);
    // In the hexadecimal view a byte is three characters.
    SetHexView(window.probe, true);
    QCOMPARE(text->characterCount(), 6 * 3);   // 24 44 0D 0A B1 B1
    QCOMPARE(text->text(3, 6), QStringLiteral("44 "));
}

// Reads queued faster than the window redraws are all shown, in order, and
// every byte reaches the assembler.
void TestRawDisplay::burstFasterThanRedraw()
{
    QByteArray stream;
    for (int i = 0; i < 60; ++i)
        stream += "junk" + kCardCheck + QByteArray::number(i);
    const QByteArray unfinished = kCardCheck.left(9);
    stream += unfinished;
    CRawViewModel expected;
    CShownWindow window;
    expected.SetWidth(window.probe.RawBox()->Model().Width());
    for (char c : stream)
        expected.Feed(std::uint8_t(c));

    for (int at = 0; at < stream.size(); at += 5)
        QCoreApplication::postEvent(&window.dlg.Terminal(), new CCommRxEvent(1, stream.mid(at, 5)));
    QCoreApplication::processEvents();
    // The box catches up on its own, without anything reading it.
    QTRY_COMPARE(window.probe.RawBox()->Text(), expected.Text());
    QCOMPARE(window.probe.RawBox()->Model().BytesFed(), stream.size());
    QVERIFY(window.probe.Session().Assembler().IsGathering());
    QCOMPARE(window.probe.Session().Assembler().Frame(), unfinished);
}

namespace {

// While reads of `reportsPerRead` positions came every `readEveryMs` for
// `ms`: how many different texts the count of positions showed, the
// intervals the window's refresh was set to, and the count it shows once
// the line is quiet.
struct ShownCounts {
    int distinct = 0;
    QSet<int> refreshMs;
    QString last;
    int received = 0;
};

ShownCounts WatchCounts(CShownWindow &window, int reportsPerRead, int readEveryMs, int ms)
{
    const QLabel *successes = window.probe.Control<QLabel>("IDC_POS_OK");
    const QByteArray read = TestFrames::PositionReport().repeated(reportsPerRead);
    ShownCounts counts;
    QSet<QString> shown;
    int reads = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    for (qint64 due = 0; due < ms; due += readEveryMs, ++reads) {
        while (elapsed.elapsed() < due) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            shown.insert(successes->text());
            const QTimer *refresh = window.dlg.findChild<QTimer *>(QStringLiteral("refreshTimer"));
            if (refresh && refresh->isActive())
                counts.refreshMs.insert(refresh->interval());
        }
        QCoreApplication::postEvent(&window.dlg.Terminal(), new CCommRxEvent(1, read));
    }
    QTest::qWait(600);
    counts.distinct = int(shown.size());
    counts.last = successes->text();
    counts.received = reads * reportsPerRead;
    return counts;
}

} // namespace

// A box that empties at every refresh slows the whole window to four
// refreshes a second; one that empties now and then (each position here
// breaks two lines) keeps ten. Either way the count ends at every position
// received. A busy machine only makes refreshes rarer.
void TestRawDisplay::floodedBoxSlowsTheWindow()
{
    constexpr int kMs = 2000;
    CShownWindow window;
    const ShownCounts flooded = WatchCounts(window, 20, 20, kMs);
    QCOMPARE(flooded.last, Utf("成功:") + QString::number(flooded.received));
    QVERIFY2(flooded.distinct <= kMs / 250 + 3, qPrintable(QString::number(flooded.distinct)));
    QVERIFY(flooded.refreshMs.contains(250));
    // The first refresh that does not empty the box brings back ten.
    WatchCounts(window, 1, 100, 100);
    window.probe.Control<QPushButton>("IDC_POS_CLEAR")->click();
    const ShownCounts quiet = WatchCounts(window, 1, 100, kMs);
    QCOMPARE(quiet.last, Utf("成功:") + QString::number(quiet.received));
    QCOMPARE(quiet.refreshMs, QSet<int>{100});
}

void TestRawDisplay::clearKeepsFrameBeingGathered()
{
    CShownWindow window;
    window.probe.RxBytes(kCardCheck.left(7));
    window.probe.Control<QPushButton>("IDC_RAW_CLEAR")->click();
    QCOMPARE(BoxText(window.probe), QString());
    QVERIFY(window.probe.Session().Assembler().IsGathering());
    window.probe.RxBytes(kCardCheck.mid(7));
    QVERIFY(!window.probe.Session().Assembler().IsGathering());
    QCOMPARE(window.probe.Session().Assembler().Frame(), kCardCheck);
}

void TestRawDisplay::init()
{
    FailOnQtWarnings();
}

QTEST_MAIN(TestRawDisplay)
#include "tst_rawdisplay.moc"
