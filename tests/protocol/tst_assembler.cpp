// The receive assembler cutting byte streams into frames, and the dispatch
// of each intact frame by its first five bytes.

#include <QtTest>

#include "Dispatch.h"
#include "RxAssembler.h"
#include "TestFrames.h"

using TestFrames::Frame;
using TestFrames::Hex;
using TestFrames::WithLengthField;

// Lets the list be used as a column type in the data tables. The macro has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// The two lists run in step: kinds[i] is the kind of frames[i].
struct Dispatched {
    QByteArrayList frames;
    QList<int> kinds;
};

// Takes each frame at the moment PushByte reports it, since the next byte overwrites it. The
// assembler belongs to the caller, so a frame begun in one call can be finished in the next.
Dispatched Feed(CRxAssembler &assembler, const QByteArray &stream)
{
    Dispatched out;
    for (char c : stream) {
        if (assembler.PushByte(std::uint8_t(c))) {
            out.frames << assembler.Frame();
            out.kinds << int(ClassifyFrame(assembler.Frame()));
        }
    }
    return out;
}

// A received feedback frame, 16 bytes: flag, four letters.
QByteArray Feedback(const char *answered)
{
    // Three address bytes, the flag 00 and four letters are 8 bytes; with 7 in front and the
    // checksum that makes 16.
    return Frame("FKXX", Hex("02 A3 F1 00") + QByteArray(answered, 4));
}

// A frame of the given length field whose first `gathered` bytes XOR to 0;
// the rest of the body is filled with 0x11.
QByteArray GatheredTo(int lengthField, int gathered)
{
    // WithLengthField adds 8 bytes of its own, so 242 gathered bytes need a body of 234.
    // `gathered` must be at least 8.
    return WithLengthField("DWXX", lengthField, QByteArray(gathered - 8, char(0x11)));
}

// Seven bytes that XOR to 0: "$FKX", one letter that balances the XOR,
// then the length field.
QByteArray SevenBytes(int lengthField)
{
    QByteArray frame = "$FKX";
    // Balances the other bytes that are not 0. For length 1, 24 ^ 46 ^ 4B ^ 58 ^ 01 is 70, the
    // letter p. For lengths 1 to 6 it is never X, so the frame is intact but of no known kind.
    frame.append(char(0x24 ^ 'F' ^ 'K' ^ 'X' ^ lengthField));
    frame.append('\0');
    frame.append(char(lengthField));
    return frame;
}

QByteArray Flipped(QByteArray frame, int offset)
{
    // Changing a single byte always breaks the XOR of an intact frame. The frame is passed by
    // value, so the caller's own stays whole.
    frame[offset] = char(frame[offset] ^ 0x5A);
    return frame;
}

// Kept as int to match the table columns, which hold plain numbers.
constexpr int kFK = int(ReportKind::FKXX);
constexpr int kDW = int(ReportKind::DWXX);
constexpr int kTX = int(ReportKind::TXXX);
constexpr int kNone = int(ReportKind::None);

} // namespace

class TstAssembler : public QObject {
    Q_OBJECT
private slots:
    void streams_data();
    void streams();
    void dispatchedOnceOnTheLastByte();
    void frameHeldUntilTheNextByte();
    void changedByteIsNeverDispatched();
    void classify_data();
    void classify();
};

void TstAssembler::streams_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QByteArrayList>("frames");
    QTest::addColumn<QList<int>>("kinds");

    const QByteArray fk = Feedback("DWSQ");
    const QByteArray fk2 = Feedback("TXSQ");
    const QByteArray dw = Frame("DWXX", QByteArray(22, char(0x07)));

    QTest::newRow("one frame") << fk << QByteArrayList{fk} << QList<int>{kFK};
    QTest::newRow("back to back") << dw + fk << QByteArrayList{dw, fk} << QList<int>{kDW, kFK};
    QTest::newRow("noise before $") << Hex("AB CD 00 FF 0A") + fk << QByteArrayList{fk} << QList<int>{kFK};
    QTest::newRow("noise only") << Hex("AB CD 00 FF 0A") << QByteArrayList{} << QList<int>{};

    // Three address bytes follow the first seven, so this "$" stands at offset 10. Inside a frame
    // it is content and must not start a new one.
    const QByteArray dollarAt10 = Frame("FKXX", Hex("00 00 00 24") + "DWSQ");
    QTest::newRow("$ at offset 10") << dollarAt10 + fk << QByteArrayList{dollarAt10, fk}
                                    << QList<int>{kFK, kFK};

    // Offset 15 is the checksum, and 12 in the next row lies within the letters. Either way the
    // length still holds, so the damaged frame ends where it should and the one behind it is
    // found.
    QTest::newRow("damaged, then clean") << Flipped(fk, 15) + fk2 << QByteArrayList{fk2} << QList<int>{kFK};
    QTest::newRow("damaged content, then clean") << Flipped(fk, 12) + fk2 << QByteArrayList{fk2}
                                                 << QList<int>{kFK};

    // A length of 0 gives no end, so bytes are gathered up to the limit of 242. The XOR is 0 at
    // that point, and the frame counts as intact.
    const QByteArray zeroLength = GatheredTo(0, 242);
    QTest::newRow("length 0 gathered to 242") << zeroLength + fk << QByteArrayList{zeroLength, fk}
                                              << QList<int>{kDW, kFK};
    // The first 16 bytes look like a whole feedback frame, but the length
    // field of 0 keeps gathering, so the frame inside is swallowed.
    const QByteArray swallowing = "$DWXX" + Hex("00 00") + fk.mid(7) + QByteArray(10, 'x');
    // The stream has 16 + 10 + 16 = 42 bytes, well short of 242, so the assembler is still
    // gathering when it ends.
    QTest::newRow("length 0 swallows what follows") << swallowing + fk2 << QByteArrayList{}
                                                    << QList<int>{};
    const QByteArray tooLong = GatheredTo(0x0100, 242);
    QTest::newRow("length 256 closes at 242") << tooLong + fk << QByteArrayList{tooLong, fk}
                                              << QList<int>{kDW, kFK};
    const QByteArray longest = GatheredTo(242, 242);
    QTest::newRow("length 242") << longest << QByteArrayList{longest} << QList<int>{kDW};
    // The first length above the limit: it closes one byte earlier than its field says.
    const QByteArray just243 = GatheredTo(243, 242);
    QTest::newRow("length 243 closes at 242") << just243 << QByteArrayList{just243} << QList<int>{kDW};

    // These lengths are shorter than the seven bytes needed to read the length field, so the frame
    // closes as soon as the field is complete.
    for (int length = 1; length <= 6; ++length) {
        const QByteArray seven = SevenBytes(length);
        QTest::addRow("length %d closes after 7 bytes", length)
            << seven + fk << QByteArrayList{seven, fk} << QList<int>{kNone, kFK};
    }

    const QByteArray bare = Frame("FKXX", Hex("00 00 00"));
    QTest::newRow("length 11, no content") << bare << QByteArrayList{bare} << QList<int>{kFK};

    // The assembler looks at length and XOR and not at the letters, so it hands this frame out;
    // the classification then finds no kind for it.
    const QByteArray lower = Frame("fkxx", Hex("02 A3 F1 00") + "DWSQ");
    QTest::newRow("lower case gathered, not dispatched") << lower + fk << QByteArrayList{lower, fk}
                                                         << QList<int>{kNone, kFK};
    const QByteArray icjc = Hex("24 49 43 4A 43 00 0C 00 00 00 00 2B");
    QTest::newRow("ICJC gathered, not dispatched") << icjc << QByteArrayList{icjc} << QList<int>{kNone};

    // Length field 0x0024 and zero bytes in the address and the content.
    const QByteArray zeros = Frame("TXXX", QByteArray(28, '\0'));
    // 7 + 28 + 1 = 36, or 0x24, which is also the code of "$". The check makes sure the row really
    // puts that byte into the length field.
    QVERIFY(zeros.at(6) == 0x24);
    QTest::newRow("0x24 in the length, zero bytes") << zeros + fk << QByteArrayList{zeros, fk}
                                                    << QList<int>{kTX, kFK};
    QByteArray zeroChecksum = Frame("FKXX", Hex("00 00 00 00") + "DWSQ");
    // Moves the checksum into the last content byte, which keeps the XOR at 0: Q (51) ^ 28 becomes
    // 79, and the checksum becomes 00. The frame must still be taken as complete.
    zeroChecksum[14] = char(zeroChecksum[14] ^ zeroChecksum[15]);
    zeroChecksum[15] = '\0';
    QTest::newRow("zero checksum") << zeroChecksum << QByteArrayList{zeroChecksum} << QList<int>{kFK};
}

void TstAssembler::streams()
{
    QFETCH(QByteArray, stream);
    QFETCH(QByteArrayList, frames);
    QFETCH(QList<int>, kinds);

    CRxAssembler assembler;
    const Dispatched out = Feed(assembler, stream);
    QCOMPARE(out.frames, frames);
    QCOMPARE(out.kinds, kinds);
}

void TstAssembler::dispatchedOnceOnTheLastByte()
{
    const QByteArray fk = Feedback("DWSQ");
    CRxAssembler assembler;
    // PushByte must answer true for the last byte and for no other, and gathering must end with
    // that same byte.
    for (int i = 0; i < fk.size(); ++i) {
        const bool done = assembler.PushByte(std::uint8_t(fk[i]));
        QCOMPARE(done, i == fk.size() - 1);
        QCOMPARE(assembler.IsGathering(), i < fk.size() - 1);
    }
}

void TstAssembler::frameHeldUntilTheNextByte()
{
    const QByteArray fk = Feedback("DWSQ");
    CRxAssembler assembler;
    Feed(assembler, fk);
    QCOMPARE(assembler.Frame(), fk);
    const QByteArray kept = assembler.Frame(); // a decoder may keep a copy
    // The held frame gives way to the new "$". The copy taken before must not change with it.
    QVERIFY(!assembler.PushByte(0x24));
    QCOMPARE(assembler.Frame(), QByteArray("$"));
    QCOMPARE(kept, fk);
    // The "$" pushed above already began this frame, so the rest of it completes it.
    QCOMPARE(Feed(assembler, fk.mid(1)).frames, QByteArrayList{fk});
    // Noise between frames clears the held frame and starts no new one.
    QVERIFY(!assembler.PushByte('x'));
    QVERIFY(assembler.Frame().isEmpty());
}

void TstAssembler::changedByteIsNeverDispatched()
{
    const QByteArray fk = Feedback("TXSQ");
    // Tries the lowest and the highest bit of each of the 16 bytes. A changed "$" starts nothing,
    // a changed length asks for more bytes than come (0x10 to 0x11 waits for a 17th), and any
    // other change breaks the XOR.
    for (int offset = 0; offset < fk.size(); ++offset) {
        for (char mask : {char(0x01), char(0x80)}) {
            QByteArray changed = fk;
            changed[offset] = char(changed[offset] ^ mask);
            CRxAssembler assembler;
            QVERIFY2(Feed(assembler, changed).frames.isEmpty(),
                     qPrintable(QString("offset %1").arg(offset)));
        }
    }
}

void TstAssembler::classify_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("kind");

    QTest::newRow("DWXX") << QByteArray("$DWXX") << kDW;
    // Content behind the first five bytes makes no difference to the kind.
    QTest::newRow("ICXX") << QByteArray("$ICXX...") << int(ReportKind::ICXX);
    QTest::newRow("SJXX") << QByteArray("$SJXX") << int(ReportKind::SJXX);
    QTest::newRow("TXXX") << QByteArray("$TXXX") << kTX;
    QTest::newRow("ZJXX") << QByteArray("$ZJXX") << int(ReportKind::ZJXX);
    QTest::newRow("FKXX") << QByteArray("$FKXX") << kFK;
    QTest::newRow("lower case") << QByteArray("$fkxx") << kNone;
    QTest::newRow("sent instruction") << QByteArray("$DWSQ") << kNone;
    // Fewer than five bytes, down to none at all in the last row, must give no kind.
    QTest::newRow("four bytes") << QByteArray("$FKX") << kNone;
    QTest::newRow("no $") << QByteArray("#FKXX") << kNone;
    QTest::newRow("empty") << QByteArray() << kNone;
}

void TstAssembler::classify()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, kind);
    QCOMPARE(int(ClassifyFrame(frame)), kind);
}

// The assembler and the classification need no event loop, so no application object is created.
QTEST_APPLESS_MAIN(TstAssembler)
#include "tst_assembler.moc"
