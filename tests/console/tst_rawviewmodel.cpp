// The raw receive box's cells and lines, fed byte by byte as the receive
// handler shows them: what it shows, how many lines that makes at a width,
// and the bytes at which the 20-line rule empties it.

#include "RawViewModel.h"

#include <QtTest>

namespace {

// Expected bytes are built from readable UTF-8 literals, so a row can say 北 where the terminal
// would send B1 B1.
QByteArray Gbk(const char *utf8)
{
    return QStringEncoder("GBK").encode(QString::fromUtf8(utf8));
}

QString Utf(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The bytes at which the box was emptied.
QList<int> FeedAll(CRawViewModel &model, const QByteArray &bytes)
{
    // Each entry is a zero-based index into this call's bytes, not a running count over the
    // model's life. The cast to std::uint8_t keeps bytes from 0x80 up, such as GBK lead bytes,
    // from going negative where char is signed.
    QList<int> emptyings;
    for (int i = 0; i < bytes.size(); ++i) {
        if (model.Feed(std::uint8_t(bytes[i])))
            emptyings.append(i);
    }
    return emptyings;
}

// Width and view are set before the first byte, so the bytes are laid out once, as asked. The list
// of emptyings is dropped here: use it for input that stays under 20 lines, or the model returned
// holds only the tail.
CRawViewModel Model(int width, bool hex, const QByteArray &bytes = QByteArray())
{
    CRawViewModel model;
    model.SetWidth(width);
    model.SetHexView(hex);
    FeedAll(model, bytes);
    return model;
}

} // namespace

class TestRawViewModel : public QObject {
    Q_OBJECT

private slots:
    void feed_data();
    void feed();
    void insertedAtTheCaret();
    void widthLaysOutAgain();
    void switchView_data();
    void switchView();
};

void TestRawViewModel::feed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<int>>("emptyings");
    // Leaving out emptyings means the box must not be emptied at all, since feed() compares the
    // whole list.
    const auto row = [](const char *name, const QByteArray &bytes, int width, bool hex, const QString &shown,
                        int lines, QList<int> emptyings = {}) {
        QTest::newRow(name) << bytes << width << hex << shown << lines << emptyings;
    };
    row("empty box: one line", "", 10, false, "", 1);
    row("a full line does not wrap", QByteArray(10, 'a'), 10, false, QString(10, 'a'), 1);
    row("the next cell wraps", QByteArray(11, 'a'), 10, false, QString(11, 'a'), 2);
    row("CR, LF and CR LF break once each", "a\rb\nc\r\nd", 10, false, "a\nb\nc\nd", 4);
    row("CR CR and LF CR break twice", "a\r\rb\n\rc", 10, false, "a\n\nb\n\nc", 5);
    row("a break ends the line, wraps or not", "abc\ndef", 3, false, "abc\ndef", 2);
    // The explicit size keeps the bytes after an embedded zero; built from the literal alone, the
    // array would end at "a".
    row("a zero byte shows nothing", QByteArray("a\0b", 3), 2, false, "ab", 1);
    row("a GBK pair is one glyph of two cells", Gbk("北斗"), 4, false, Utf("北斗"), 1);
    row("a pair that does not fit goes whole to the next line", "a" + Gbk("北"), 2, false, Utf("a北"), 2);
    // The literal is split because a hex escape takes in every hex digit that follows, so "\x811"
    // would be one escape and not 0x81 and "1".
    row("a lone lead byte shows U+FFFD in one cell, the byte after it its own",
        "\x81" "1", 2, false, Utf("\xEF\xBF\xBD" "1"), 1);
    row("a lead byte before CR", "\x81\r", 2, false, Utf("\xEF\xBF\xBD\n"), 2);
    // The waiting byte takes no cell: at width 1 the "a" already fills the line, and the count
    // stays 1.
    row("a lead byte waits for its trail", "a\xB1", 1, false, "a", 1);
    row("a glyph wider than the box takes a line of its own", Gbk("北北"), 1, false, Utf("北北"), 2);
    row("hex: three cells a byte", "$D", 6, true, "24 44 ", 1);
    // The space after each pair counts as a cell: two bytes take 6 of the 8 cells, and the third
    // would need 9.
    row("hex: wraps before the byte that does not fit", "ABC", 8, true, "41 42 43 ", 2);
    row("hex: CR LF and zero are bytes like any other", QByteArray("\r\n\0", 3), 9, true, "0D 0A 00 ", 1);
    row("19 lines are kept", QByteArray("a\n").repeated(18) + "a", 10, false,
        QString("a\n").repeated(18) + "a", 19);
    row("emptied at the byte that makes the 20th line, the next shown",
        QByteArray("a\n").repeated(19) + "X", 10, false, "X", 1, {37});
    // Bytes 0 to 189 fill 19 lines of 10. Byte 190 would start the 20th and goes with the
    // emptying, leaving 191 to 199, nine letters.
    row("emptied where wrapping reaches 20 lines", QByteArray(200, 'a'), 10, false, QString(9, 'a'), 1, {190});
    // The 19th CR, at byte 36, empties the box. The model must still remember it, or the LF at 37
    // would count as a break of its own and show above the "b".
    row("an LF whose CR was emptied away shows nothing", QByteArray("\r\n").repeated(19) + "b", 10, false,
        "b", 1, {36});
    // One byte fills a line, so byte 19 empties the box, bytes 20 to 38 make 19 lines again, byte
    // 39 empties it once more, and byte 40 is left.
    row("hex: emptied at the 20th byte of a one-byte-wide box", QByteArray(41, 'x'), 3, true, "78 ", 1,
        {19, 39});
}

void TestRawViewModel::feed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(bool, hex);
    QFETCH(QString, shown);
    QFETCH(int, lines);
    QFETCH(QList<int>, emptyings);
    CRawViewModel model;
    model.SetWidth(width);
    model.SetHexView(hex);
    // This comparison also feeds the model, so it has to come before the checks on what is shown.
    QCOMPARE(FeedAll(model, bytes), emptyings);
    QCOMPARE(model.Text(), shown);
    QCOMPARE(model.LineCount(), lines);
    QCOMPARE(int(model.LineStarts().size()), lines);
    // Bytes count as fed even when they show nothing: zeros, a lead byte still waiting, and those
    // emptied away.
    QCOMPARE(model.BytesFed(), bytes.size());
}

// Bytes go where the operator put the caret, the selection cancelled to its
// end first, and the caret stays after them.
void TestRawViewModel::insertedAtTheCaret()
{
    CRawViewModel model = Model(3, false, "abcdef");
    QCOMPARE(model.LineCount(), 2);
    model.SetCaret(1);
    FeedAll(model, "xy");
    QCOMPARE(model.Text(), QStringLiteral("axybcdef"));
    QCOMPARE(model.Caret(), 3);
    QCOMPARE(model.LineCount(), 3);   // the lines after it are laid out again
    model.SetCaret(0);
    // The second argument extends the selection from 0 to 2 and leaves the caret at 2, so "z"
    // lands after "ax" and replaces nothing.
    model.SetCaret(2, true);
    FeedAll(model, "z");
    QCOMPARE(model.Text(), QStringLiteral("axzybcdef"));
    QVERIFY(!model.HasSelection());
    // Reaching 20 lines inside the box empties it just the same.
    model.SetCaret(1);
    // The nine letters start as three lines. The first LF after "a" leaves eight letters below it,
    // still three lines, so k breaks make k + 3 lines: the 17th, at index 16, reaches 20. The
    // three LFs left over are then shown.
    QCOMPARE(FeedAll(model, QByteArray("\n").repeated(20)), QList<int>{16});
    QCOMPARE(model.Text(), QString("\n").repeated(3));
    QCOMPARE(model.Caret(), 3);
}

void TestRawViewModel::widthLaysOutAgain()
{
    // Ten letters and a glyph of two cells are 12 cells: two lines at width 10, one at 12, and at
    // width 5 two full lines with the glyph on a third.
    CRawViewModel model = Model(10, false, QByteArray(10, 'a') + Gbk("北"));
    QCOMPARE(model.LineCount(), 2);
    model.SetWidth(12);
    QCOMPARE(model.LineCount(), 1);
    model.SetWidth(5);
    QCOMPARE(model.LineCount(), 3);
    QCOMPARE(model.LineStarts(), (std::vector<int>{0, 5, 10}));
}

// The send box's conversions, applied to what the box shows.
void TestRawViewModel::switchView_data()
{
    QTest::addColumn<bool>("toHex");
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QString>("after");
    QTest::newRow("text to hex") << true << QByteArray("ABC") << "41 42 43 ";
    QTest::newRow("hex to text") << false << QByteArray("ABC") << "ABC";
    // The conversion works from the text shown, not from the bytes received: a lone LF came in,
    // yet the hex has 0D 0A.
    QTest::newRow("line breaks are CR LF") << true << QByteArray("A\nB") << "41 0D 0A 42 ";
    QTest::newRow("and back") << false << QByteArray("A\r\nB") << "A\nB";
    QTest::newRow("Chinese as GBK") << true << Gbk("北") << "B1 B1 ";
    QTest::newRow("text ends at a zero byte") << false << QByteArray("A\0B", 3) << "A";
    QTest::newRow("U+FFFD is no GBK character") << true << QByteArray("\x81" "1") << "3F 31 ";
    QTest::newRow("a lead byte still waiting shows as U+FFFD") << true << QByteArray("A\xB1") << "41 3F ";
    QTest::newRow("hex of a lone lead byte to text") << false << QByteArray("A\xB1") << Utf("A\xEF\xBF\xBD");
    QTest::newRow("empty stays empty") << true << QByteArray() << "";
}

void TestRawViewModel::switchView()
{
    QFETCH(bool, toHex);
    QFETCH(QByteArray, received);
    QFETCH(QString, after);
    // The model starts in the opposite view, and 80 cells keep wrapping out of these short rows.
    CRawViewModel model = Model(80, !toHex, received);
    // Moved off the end first, so that finding the caret at the end proves the switch put it
    // there.
    model.SetCaret(0);
    model.SwitchView(toHex);
    QCOMPARE(model.Text(), after);
    QCOMPARE(model.HexView(), toHex);
    QCOMPARE(model.Caret(), model.Size());
    // Bytes received from then on show in the new view, at the end.
    FeedAll(model, "Z");
    // 0x5A could be a GBK trail byte. After a row ending in the lone lead B1 it must still show as
    // its own "Z", so no half pair is carried over the switch.
    QCOMPARE(model.Text(), after + (toHex ? "5A " : "Z"));
}

QTEST_GUILESS_MAIN(TestRawViewModel)
#include "tst_rawviewmodel.moc"
