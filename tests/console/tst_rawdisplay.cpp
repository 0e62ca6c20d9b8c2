// The raw receive box and the receive assembler behind it: each byte shown
// as text or hexadecimal, the 20-line rule, and bytes that arrive faster
// than the box is redrawn, all shown and all fed to the assembler in order.

#include "FailOnWarnings.h"
#include "ConsoleFixture.h"

#include <QCheckBox>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTextDocument>

namespace {

QString BoxText(CTerminalTestDlgProbe &probe)
{
    probe.RawBox()->Flush();
    return probe.RawBox()->toPlainText();
}

void SetHexView(CTerminalTestDlgProbe &probe, bool hex)
{
    auto *box = probe.Control<QCheckBox>("IDC_HEX_RECV");
    if (box->isChecked() != hex)
        box->click();
}

// Each byte's own text, as the one-byte-at-a-time display inserted it
// (none for a zero byte in the text view).
QStringList PiecesOf(const QByteArray &stream, bool hex)
{
    QStringList pieces;
    QStringDecoder decoder("GBK");
    bool lastWasCr = false;
    for (char c : stream) {
        if (hex) {
            pieces << QStringLiteral("%1 ").arg(quint8(c), 2, 16, QLatin1Char('0')).toUpper();
            continue;
        }
        if (c == 0) {
            pieces << QString();
            continue;
        }
        QString piece = decoder.decode(QByteArray(1, c));
        if (piece == QLatin1String("\n") && lastWasCr)
            piece.clear();   // CR LF breaks the line once
        lastWasCr = c == '\r';
        pieces << piece.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return pieces;
}

// The raw receive box at another width (0: as drawn) or in another font
// (none: the window's).
void SetUpBox(CRawReceiveBox *box, int width, const QString &family)
{
    if (width > 0)
        box->setFixedWidth(width);
    if (!family.isEmpty())
        box->setFont(QFont(family, 9));
}

// The reference: the box driven directly, one byte's text at a time, and
// emptied as soon as it shows 20 lines. What it shows after the first n
// bytes, for each n that `kept` takes (the others are left null).
template <class Kept>
QStringList ShownOneByteAtATime(const QByteArray &stream, bool hex, Kept kept, int width = 0,
                                const QString &family = QString())
{
    CShownWindow window;
    CRawReceiveBox *box = window.probe.RawBox();
    SetUpBox(box, width, family);
    QStringList shown(stream.size() + 1);
    const QStringList pieces = PiecesOf(stream, hex);
    for (int i = 0; i < pieces.size(); ++i) {
        box->moveCursor(QTextCursor::End);
        box->insertPlainText(pieces[i]);
        if (box->LineCount() >= 20)
            box->clear();
        if (kept(i + 1))
            shown[i + 1] = box->toPlainText();
    }
    return shown;
}

QString ShownOneByteAtATime(const QByteArray &stream, bool hex)
{
    return ShownOneByteAtATime(stream, hex, [&](int n) { return n == stream.size(); }).constLast();
}

QByteArray Repeated(const char *pattern, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += QByteArray(pattern).replace('#', QByteArray::number(i));
    return bytes;
}

QByteArray RandomBytes(int count, quint32 seed, const QByteArray &alphabet = QByteArray())
{
    QRandomGenerator random(seed);
    QByteArray bytes(count, Qt::Uninitialized);
    for (char &c : bytes)
        c = alphabet.isEmpty() ? char(random.bounded(256)) : alphabet[random.bounded(int(alphabet.size()))];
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
    void chineseShowsInTheCheapFont();
    void bytesKeepTheViewTheyArrivedIn();
    void selectionIsCancelledBeforeInsert();
    void gatheredDisplayMatchesOneByteAtATime_data();
    void gatheredDisplayMatchesOneByteAtATime();
    void emptiedAtTwentyLinesThenNextByteShows();
    void burstFasterThanRedraw();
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
    QTest::newRow("text LF") << false << QByteArray("A\nB") << "A\nB";
    QTest::newRow("text CR") << false << QByteArray("A\rB") << "A\nB";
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
    CShownWindow window;
    const QByteArray text = GbkOf("北斗");
    for (int split = 1; split < text.size(); ++split) {
        window.probe.SetText(IDC_RAW_RECV, QString());
        QCoreApplication::postEvent(&window.dlg.Terminal(), new CCommRxEvent(1, text.left(split)));
        QCoreApplication::processEvents();
        QCoreApplication::postEvent(&window.dlg.Terminal(), new CCommRxEvent(1, text.mid(split)));
        QCoreApplication::processEvents();
        QCOMPARE(BoxText(window.probe), Utf("北斗"));
    }
}

// The box's font skips shaping and font fallback for speed; Chinese text
// must still be drawn with real glyphs, not empty boxes.
void TestRawDisplay::chineseShowsInTheCheapFont()
{
    CShownWindow window;
    const QFont font = window.probe.Control<QPlainTextEdit>("IDC_RAW_RECV")->font();
    QVERIFY(font.styleStrategy() & QFont::PreferNoShaping);
    const QFontMetrics metrics(font);
    for (QChar c : Utf("北斗卫星导航系统，测试。"))
        QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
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

// The operator's selection is cancelled to its end and the byte goes there.
void TestRawDisplay::selectionIsCancelledBeforeInsert()
{
    CShownWindow window;
    window.probe.RxBytes("ABC");
    auto *box = window.probe.Control<QPlainTextEdit>("IDC_RAW_RECV");
    BoxText(window.probe);
    QTextCursor selection = box->textCursor();
    selection.setPosition(0);
    selection.setPosition(1, QTextCursor::KeepAnchor);
    box->setTextCursor(selection);
    window.probe.RxBytes("x");
    QCOMPARE(BoxText(window.probe), QStringLiteral("AxBC"));
    QVERIFY(!box->textCursor().hasSelection());
}

void TestRawDisplay::gatheredDisplayMatchesOneByteAtATime_data()
{
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("family");
    const auto row = [](const char *name, bool hex, const QByteArray &stream, int width = 0,
                        const QString &family = QString()) {
        QTest::newRow(name) << hex << stream << width << family;
    };
    row("short lines", false, Repeated("line #\n", 47));
    row("one long wrapped line", false, Repeated("word# ", 400));
    row("no blanks to wrap at", false, QByteArray(2500, 'x'));
    row("chinese text", false, GbkOf("北斗卫星导航系统短报文通信测试。").repeated(40));
    row("hex frames and noise", true, (kCardCheck + "noise\x01\x02").repeated(40));
    row("hex lines", true, Repeated("#\r\n", 200));
    row("text CR LF lines", false, Repeated("line #\r\n", 30));
    row("random bytes as text", false, RandomBytes(6000, 1));
    row("random bytes as hex", true, RandomBytes(1500, 2));
    // A lead byte followed by a "1" shows U+FFFD and the 1 as that one
    // byte's text: the box is not emptied between them.
    row("lone lead bytes", false, RandomBytes(2000, 2, "1\x81"));
    row("longer random stream as text", false, RandomBytes(20000, 4));
    row("longer random stream as hex", true, RandomBytes(5000, 5));
    row("tabs among words and Chinese", false, RandomBytes(4000, 6, "ab \t\t\t1,.fyW\xB1\xB1"));
    row("random bytes, narrow box", false, RandomBytes(4000, 7), 60);
    row("random bytes as hex, wide box", true, RandomBytes(3000, 8), 333);
    // Set with fonts merged: left to the scratch layouts.
    row("random bytes, a font without Chinese", false, RandomBytes(3000, 9), 0, QStringLiteral("DejaVu Sans"));
}

// The box shows the same text, emptied at the same bytes, whether the bytes
// are inserted one by one or gathered: after every batch, since a wrong
// emptying can be set right again by a later one. In the window's font the
// line model finds the emptyings, and its lines stay the box's throughout.
void TestRawDisplay::gatheredDisplayMatchesOneByteAtATime()
{
    QFETCH(bool, hex);
    QFETCH(QByteArray, stream);
    QFETCH(int, width);
    QFETCH(QString, family);
    const QList<int> chunks{7, 64, 1000, int(stream.size())};
    const auto batchEnd = [&](int n) {
        return std::any_of(chunks.begin(), chunks.end(), [&](int chunk) { return n % chunk == 0; })
            || n == stream.size();
    };
    const QStringList expected = ShownOneByteAtATime(stream, hex, batchEnd, width, family);
    for (int chunk : chunks) {
        CShownWindow window;
        CRawReceiveBox *box = window.probe.RawBox();
        SetUpBox(box, width, family);
        SetHexView(window.probe, hex);
        for (int at = 0; at < stream.size(); at += chunk) {
            window.probe.RxBytes(stream.mid(at, chunk));
            const bool gathered = box->HasGathered();
            QCOMPARE(BoxText(window.probe), expected[qMin(at + chunk, int(stream.size()))]);
            QVERIFY(box->LineCount() < 20);
            if (gathered)
                QCOMPARE(box->LineModelInUse(), family.isEmpty());
        }
    }
}

void TestRawDisplay::emptiedAtTwentyLinesThenNextByteShows()
{
    CShownWindow window;
    window.probe.RxBytes(QByteArray("a\n").repeated(18) + "a");
    window.probe.RawBox()->Flush();
    QCOMPARE(window.probe.RawBox()->LineCount(), 19);
    window.probe.RxBytes("\n");   // the twentieth line
    QCOMPARE(BoxText(window.probe), QString());
    window.probe.RxBytes("X");
    QCOMPARE(BoxText(window.probe), QStringLiteral("X"));
}

// Reads queued faster than the window redraws are all shown, in order, in
// far fewer insertions than reads, and every byte reaches the assembler.
void TestRawDisplay::burstFasterThanRedraw()
{
    QByteArray stream;
    for (int i = 0; i < 60; ++i)
        stream += "junk" + kCardCheck + QByteArray::number(i);
    const QByteArray unfinished = kCardCheck.left(9);
    stream += unfinished;
    const QString expected = ShownOneByteAtATime(stream, false);

    CShownWindow window;
    QSignalSpy insertions(window.probe.Control<QPlainTextEdit>("IDC_RAW_RECV")->document(),
                          &QTextDocument::contentsChange);
    int reads = 0;
    for (int at = 0; at < stream.size(); at += 5, ++reads)
        QCoreApplication::postEvent(&window.dlg.Terminal(), new CCommRxEvent(1, stream.mid(at, 5)));
    QCoreApplication::processEvents();
    // The box catches up on its own, without anything reading it.
    QTRY_COMPARE(window.probe.Control<QPlainTextEdit>("IDC_RAW_RECV")->toPlainText(), expected);
    QVERIFY2(insertions.count() < reads / 10, qPrintable(QString::number(insertions.count())));
    QVERIFY(window.probe.Session().Assembler().IsGathering());
    QCOMPARE(window.probe.Session().Assembler().Frame(), unfinished);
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
