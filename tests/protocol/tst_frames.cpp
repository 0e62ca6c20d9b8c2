// The frames that the requests and commands build, byte for byte, and the
// envelope rules that they share.

#include <QtTest>

#include "Commands.h"
#include "Frame.h"
#include "Requests.h"
#include "TestFrames.h"

using TestFrames::GbkText;
using TestFrames::Hex;

namespace {

// Compares built frames with literal bytes and then checks limits and the envelope as rules. In
// the byte table the builders already run while the rows are added, so a row holds a finished
// frame. Messages take two steps: a payload is built from type and text, which may be refused, and
// a request is then wrapped around it. The rows show one envelope for all: "$", four letters, a
// two-byte length of the whole frame, the fields, and one check byte at the end.
constexpr std::uint32_t kAddress173041 = 0x02A3F1;

// Joins both steps for the tables. A refused payload gives an empty frame, which cannot match
// expected bytes, so a wrong refusal shows up as a failed row.
QByteArray MessageFrame(std::uint32_t sender, std::uint32_t recipient, MessageType type,
                        const QByteArray &text)
{
    MessagePayload payload;
    if (BuildMessagePayload(type, text, &payload) != PayloadResult::Ok)
        return QByteArray();
    return BuildMessageRequest(sender, recipient, payload);
}

} // namespace

class TstFrames : public QObject {
    Q_OBJECT
private slots:
    void builtFrames_data();
    void builtFrames();
    void mixedTestTextFrame();
    void recipientKeepsLow24Bits();
    void beamAndRateTables_data();
    void beamAndRateTables();
    void messagePayload_data();
    void messagePayload();
    void oversizedPayloadBuildsNoFrame();
    void anyChangedByteBreaksTheCheck();
    void emptyFrameIsNotIntact();
};

void TstFrames::builtFrames_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");

    // The length 00 0C is 12, the whole frame with "$" and check byte. The check byte is the XOR
    // of all bytes before it: the five characters give 27, and 27 ^ 0C is 2B.
    QTest::newRow("ICJC") << BuildCardCheck() << Hex("24 49 43 4A 43 00 0C 00 00 00 00 2B");
    QTest::newRow("DWSQ address 0") << BuildPositioningRequest(0)
        << Hex("24 44 57 53 51 00 16 00 00 00 04 00000000000000000000 27");
    // Against the row for address 0 the three address bytes change the check by 02 ^ A3 ^ F1 = 50,
    // and 27 ^ 50 is 77.
    QTest::newRow("DWSQ address 173041") << BuildPositioningRequest(kAddress173041)
        << Hex("24 44 57 53 51 00 16 02 A3 F1 04 00000000000000000000 77");
    // The high byte 7F is dropped, so the frame is the same as in the row above.
    QTest::newRow("DWSQ address above 24 bits") << BuildPositioningRequest(0x7F02A3F1)
        << Hex("24 44 57 53 51 00 16 02 A3 F1 04 00000000000000000000 77");
    // Two characters are four GBK bytes. The bit count 00 20 is 32, and the length 00 16 is 22: 18
    // bytes around the content plus 4.
    QTest::newRow("TXSQ Chinese") << MessageFrame(1, 1, MessageType::Chinese, GbkText(u"测试"))
        << Hex("24 54 58 53 51 00 16 00 00 01 44 00 00 01 00 20 00 B2 E2 CA D4 16");
    // Three digits fill one and a half bytes, so an F completes the second one. The bit count
    // leaves the F out: 3 * 4 = 12, or 0C.
    QTest::newRow("TXSQ code, odd digits") << MessageFrame(1, 1, MessageType::Code, "123")
        << Hex("24 54 58 53 51 00 14 00 00 01 46 00 00 01 00 0C 00 12 3F 59");
    QTest::newRow("TXSQ code, blank inside a pair") << MessageFrame(1, 1, MessageType::Code, "1 2")
        << Hex("24 54 58 53 51 00 12 00 00 01 46 00 00 01 00 0C 00 72");
    // The beam sits at offset 10. Going from beam 1 to beam 0 changes that byte and the check
    // byte, 32 to 33.
    QTest::newRow("BSSZ beam 1") << BuildBeamSetting("1")
        << Hex("24 42 53 53 5A 00 0F 00 00 00 01 00 00 00 32");
    QTest::newRow("BSSZ beam 0") << BuildBeamSetting("0")
        << Hex("24 42 53 53 5A 00 0F 00 00 00 00 00 00 00 33");
    QTest::newRow("CKSC 9600") << BuildBaudSetting("9600") << Hex("24 43 4B 53 43 00 0C 00 00 00 04 34");
    // 19200 has code 0, which is also what RateCode gives for text it does not know.
    QTest::newRow("CKSC 19200") << BuildBaudSetting("19200") << Hex("24 43 4B 53 43 00 0C 00 00 00 00 30");
    QTest::newRow("SJSC no address") << BuildTimeOutput(0, 1)
        << Hex("24 53 4A 53 43 00 0D 00 00 00 00 01 21");
    QTest::newRow("SJSC address 173041") << BuildTimeOutput(kAddress173041, 1)
        << Hex("24 53 4A 53 43 00 0D 02 A3 F1 00 01 71");
    QTest::newRow("XTZJ address 173041") << BuildSignalCheck(kAddress173041, 0)
        << Hex("24 58 54 5A 4A 00 0D 02 A3 F1 00 00 65");
    QTest::newRow("XTZJ frequency 60") << BuildSignalCheck(0, 60)
        << Hex("24 58 54 5A 4A 00 0D 00 00 00 00 3C 09");
    // The frequency field has two bytes, so 65536 + 60 keeps 60, or 00 3C, and gives the frame of
    // the row above.
    QTest::newRow("XTZJ frequency above 16 bits") << BuildSignalCheck(0, 65536 + 60)
        << Hex("24 58 54 5A 4A 00 0D 00 00 00 00 3C 09");
}

void TstFrames::builtFrames()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    QCOMPARE(built.toHex(' '), expected.toHex(' '));
}

void TstFrames::mixedTestTextFrame()
{
    MessagePayload payload;
    // Empty text in mixed mode is not refused as it is for the other two types; a built-in test
    // text takes its place.
    QCOMPARE(BuildMessagePayload(MessageType::Mixed, QByteArray(), &payload), PayloadResult::Ok);
    QVERIFY(payload.usedTestText);
    QCOMPARE(MixedModeTestText().size(), 76);
    QCOMPARE(payload.typedText, MixedModeTestText());
    // The mark A4 goes in front of the content but not into typedText, which holds the text alone.
    QCOMPARE(payload.content, char(0xA4) + MixedModeTestText());

    const QByteArray frame = BuildMessageRequest(kAddress173041, kAddress173041, payload);
    // 76 bytes of text and the mark make 77 bytes of content, and 77 + 18 = 95, the 5F in the
    // length field. The bit count covers the mark as well: 77 * 8 = 616, or 02 68.
    QCOMPARE(frame.size(), 95);
    QCOMPARE(frame.left(20).toHex(' '),
             Hex("24 54 58 53 51 00 5F 02 A3 F1 46 02 A3 F1 02 68 00 A4 B1 B1").toHex(' '));
    QCOMPARE(frame.right(3).toHex(' '), Hex("5A 2E 8F").toHex(' '));
}

void TstFrames::recipientKeepsLow24Bits()
{
    const QByteArray frame = MessageFrame(1, 16777217, MessageType::Code, "12");
    // 16777217 is 2^24 + 1. Without its 25th bit it is 1, and the recipient stands at offsets 11
    // to 13.
    QCOMPARE(frame.mid(11, 3).toHex(' '), QByteArray("00 00 01"));
}

void TstFrames::beamAndRateTables_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("beam");
    QTest::addColumn<int>("rate");

    QTest::newRow("0") << QByteArray("0") << 0 << 0;
    QTest::newRow("1") << QByteArray("1") << 1 << 0;
    QTest::newRow("6") << QByteArray("6") << 6 << 0;
    // Text outside "0" to "6" falls back to beam 1, not to beam 0.
    QTest::newRow("7") << QByteArray("7") << 1 << 0;
    QTest::newRow("empty") << QByteArray() << 1 << 0;
    // The text is compared as typed: a blank in front is not trimmed and leads to the fallback.
    QTest::newRow("blank before") << QByteArray(" 2") << 1 << 0;
    QTest::newRow("1200") << QByteArray("1200") << 1 << 1;
    QTest::newRow("9600") << QByteArray("9600") << 1 << 4;
    QTest::newRow("19200") << QByteArray("19200") << 1 << 0;
    QTest::newRow("38400") << QByteArray("38400") << 1 << 5;
    QTest::newRow("115200") << QByteArray("115200") << 1 << 7;
    // The whole text must match; beginning with a known rate is not enough.
    QTest::newRow("115200 and more") << QByteArray("1152000") << 1 << 0;
}

void TstFrames::beamAndRateTables()
{
    QFETCH(QByteArray, text);
    QFETCH(int, beam);
    QFETCH(int, rate);
    QCOMPARE(int(BeamByte(text)), beam);
    QCOMPARE(int(RateCode(text)), rate);
}

void TstFrames::messagePayload_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("contentSize");
    QTest::addColumn<int>("bits");

    // The enum values travel as int, so the table needs no metatype declared for them.
    const auto code = int(MessageType::Code);
    const auto chinese = int(MessageType::Chinese);
    const auto mixed = int(MessageType::Mixed);
    const auto ok = int(PayloadResult::Ok);

    QTest::newRow("code empty") << code << QByteArray() << int(PayloadResult::EmptyText) << 0 << 0;
    QTest::newRow("Chinese empty") << chinese << QByteArray() << int(PayloadResult::EmptyText) << 0 << 0;
    // The content ends at the G with one byte, but the bit count goes by the characters typed: 4 *
    // 4 = 16.
    QTest::newRow("code stops at a non-digit") << code << QByteArray("12G4") << ok << 1 << 16;
    QTest::newRow("code 1024 digits fill the area") << code << QByteArray(1024, '7') << ok << 512 << 4096;
    // 1023 digits and the F fill 512 bytes, while the bits stay at 1023 * 4 = 4092.
    QTest::newRow("code 1023 digits and the F") << code << QByteArray(1023, '7') << ok << 512 << 4092;
    // With its F this text would need 513 bytes, one more than the area holds.
    QTest::newRow("code 1025 digits") << code << QByteArray(1025, '7')
        << int(PayloadResult::TooManyDigits) << 0 << 0;
    QTest::newRow("code 1026 digits") << code << QByteArray(1026, '7')
        << int(PayloadResult::TooManyDigits) << 0 << 0;
    // The area is full when the garbage begins, and garbage is no further pair, so the text is
    // accepted. All 1027 characters count for the bits: 1027 * 4 = 4108.
    QTest::newRow("code 1024 digits then garbage") << code << QByteArray(1024, '7') + " zz"
        << ok << 512 << 4108;
    // 1006 bytes of content make a frame of 1024 bytes, the most that is accepted.
    QTest::newRow("Chinese largest") << chinese << QByteArray(1006, 'a') << ok << 1006 << 8048;
    QTest::newRow("Chinese one too many") << chinese << QByteArray(1007, 'a')
        << int(PayloadResult::FrameTooLong) << 0 << 0;
    // The mark takes one byte of the same limit, so one byte less of text fits.
    QTest::newRow("mixed largest") << mixed << QByteArray(1005, 'a') << ok << 1006 << 8048;
    QTest::newRow("mixed one too many") << mixed << QByteArray(1006, 'a')
        << int(PayloadResult::FrameTooLong) << 0 << 0;
    // The explicit size 3 is needed, as the literal would otherwise end at its zero byte. Three
    // bytes and the mark give 4 bytes, or 32 bits.
    QTest::newRow("mixed zero byte kept") << mixed << QByteArray("a\0b", 3) << ok << 4 << 32;
}

void TstFrames::messagePayload()
{
    QFETCH(int, type);
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    QFETCH(int, contentSize);
    QFETCH(int, bits);

    MessagePayload payload;
    QCOMPARE(int(BuildMessagePayload(MessageType(type), text, &payload)), result);
    // This holds for refused text too: content and bits must then be empty and 0.
    QCOMPARE(payload.content.size(), contentSize);
    QCOMPARE(int(payload.bits), bits);
    if (result == int(PayloadResult::Ok)) {
        QCOMPARE(payload.typedText, text);   // no filler "F", no mark
        const QByteArray frame = BuildMessageRequest(1, 2, payload);
        // 18 is the 17 bytes in front of the content and the check byte behind it.
        QCOMPARE(frame.size(), 18 + contentSize);
        QVERIFY(frame.size() <= Frame::kTxBufferSize);
        QVERIFY(Frame::IsIntact(frame));
    }
}

void TstFrames::oversizedPayloadBuildsNoFrame()
{
    MessagePayload payload;
    // Filling the payload by hand goes round the limits in BuildMessagePayload, so the request
    // builder has to refuse the size itself.
    payload.content = QByteArray(kMaxMessageContent + 1, 'a');
    QVERIFY(BuildMessageRequest(1, 1, payload).isEmpty());
}

void TstFrames::anyChangedByteBreaksTheCheck()
{
    const QByteArray frame = BuildPositioningRequest(kAddress173041);
    QVERIFY(Frame::IsIntact(frame));
    for (int i = 0; i < frame.size(); ++i) {
        // Masks start at 1 because 0 would leave the byte as it is. With 22 bytes and 255 masks,
        // every possible change of one byte is tried.
        for (int mask = 1; mask < 256; ++mask) {
            QByteArray changed = frame;
            changed[i] = char(changed[i] ^ mask);
            QVERIFY2(!Frame::IsIntact(changed), qPrintable(QString("offset %1 mask %2").arg(i).arg(mask)));
        }
    }
}

void TstFrames::emptyFrameIsNotIntact()
{
    QVERIFY(!Frame::IsIntact(QByteArray()));
    // A small well-formed frame must pass, so a check that refuses everything would fail here.
    QVERIFY(Frame::IsIntact(TestFrames::Frame("FKXX", Hex("000000"))));
}

QTEST_APPLESS_MAIN(TstFrames)
#include "tst_frames.moc"
