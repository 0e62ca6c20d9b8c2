// The values that the console reads from the terminal's reports, for whole
// frames and for frames cut short, each compared as a whole struct; and
// what a frame's header says: its instruction and user address.

#include <QtTest>

#include "Reports.h"
#include "TestFrames.h"

using TestFrames::Frame;
using TestFrames::GbkText;
using TestFrames::Hex;

// Builds raw frames byte by byte, runs them through the decoders and compares the results with
// expected values. Small helpers fill in the bytes ahead of the part under test, so a row spells
// out only what matters from a given offset on. Offsets count from the dollar sign: letters at 1
// to 4, length at 5 and 6, user address at 7 to 9, a report's own fields from 10. Rows for short
// frames build a frame first and then cut its end, which leaves the length field untouched. The
// metatype declarations let the structs travel as table columns.
Q_DECLARE_METATYPE(PositionFix)
Q_DECLARE_METATYPE(ReceivedMessage)
Q_DECLARE_METATYPE(Feedback)
Q_DECLARE_METATYPE(CardInfo)
Q_DECLARE_METATYPE(BeamLevels)
Q_DECLARE_METATYPE(TerminalTime)
Q_DECLARE_METATYPE(Instruction)

// What a failed comparison prints.
char *toString(const PositionFix &p)
{
    // QCOMPARE finds these overloads through the type of its arguments, so they must stay outside
    // the unnamed namespace. It releases the returned text with delete[], which is why the string
    // comes from QTest::toString.
    return QTest::toString(QStringLiteral("T %1:%2:%3.%4 lon %5/%6/%7.%8 lat %9/%10/%11.%12 H %13 h %14")
                               .arg(p.time.hour).arg(p.time.minute).arg(p.time.second).arg(p.time.fraction)
                               .arg(p.longitude.degrees).arg(p.longitude.minutes).arg(p.longitude.seconds)
                               .arg(p.longitude.fraction).arg(p.latitude.degrees).arg(p.latitude.minutes)
                               .arg(p.latitude.seconds).arg(p.latitude.fraction).arg(p.height).arg(p.anomaly));
}

char *toString(const ReceivedMessage &m)
{
    return QTest::toString(QStringLiteral("from %1 type %2 bits %3 payload [%4] %5")
                               .arg(m.sender).arg(int(m.type)).arg(m.bits)
                               .arg(QString::fromLatin1(m.payload.toHex(' ')))
                               .arg(m.intact ? "intact" : "CRC error"));
}

char *toString(const Feedback &f)
{
    // Both the enum and the raw byte are printed because different bytes can share one enum value:
    // 02 and 0A both decode to Other.
    return QTest::toString(QStringLiteral("flag %1 (byte %2) answers %3 wait %4 s field %5")
                               .arg(int(f.flag)).arg(f.rawFlag)
                               .arg(f.answered ? QString::number(int(*f.answered)) : QStringLiteral("-"))
                               .arg(f.waitSeconds).arg(int(f.waitField)));
}

char *toString(const CardInfo &c)
{
    return QTest::toString(QStringLiteral("address %1 (%2) every %3 s")
                               .arg(c.address).arg(QString::fromLatin1(c.addressHex)).arg(c.serviceFreq));
}

char *toString(const BeamLevels &b)
{
    // Lists the whole array, not just the first `count` entries, so the output can show more
    // levels than the frame has beams.
    QStringList levels;
    for (std::uint8_t level : b.level)
        levels << QString::number(level);
    return QTest::toString(QStringLiteral("%1 beams: %2").arg(b.count).arg(levels.join(' ')));
}

char *toString(const TerminalTime &t)
{
    return QTest::toString(QStringLiteral("%1-%2-%3 %4:%5:%6")
                               .arg(t.year).arg(t.month).arg(t.day).arg(t.hour).arg(t.minute).arg(t.second));
}

namespace {

// $DWXX with the given bytes from offset 14 on; address and category zero.
QByteArray Position(const char *fromOffset14)
{
    // The seven zeros fill offsets 7 to 13: three bytes of user address and four more before the
    // time. The caller's first byte is therefore the hour at offset 14.
    return Frame("DWXX", QByteArray(7, '\0') + Hex(fromOffset14));
}

// $TXXX from sender 123456 with a sending time of zero.
QByteArray Message(int category, const char *bitsContentAndFlag)
{
    // The category lands at offset 10, the sender at 11 to 13 (01 E2 40 is 123456) and the sending
    // time at 14 and 15. The caller's text starts with the two-byte bit count at 16, so content
    // begins at 18 and the flag follows it.
    return Frame("TXXX", Hex("00 00 00") + char(category) + Hex("01 E2 40 00 00") + Hex(bitsContentAndFlag));
}

QByteArray FeedbackFrame(const char *flagAndInfo)
{
    // The flag lands at offset 10, right behind the three address bytes.
    return Frame("FKXX", Hex("00 00 00") + Hex(flagAndInfo));
}

QByteArray Answer(const char *flag, const char *letters)
{
    // The letters are inserted at offset 11, directly behind the flag, once the frame is already
    // built. The length field is still that of the frame without letters, so these frames suit
    // DecodeFeedback but not a check of the framing.
    return FeedbackFrame(flag).insert(11, letters);
}

QByteArray Time(const char *fromOffset10)
{
    // Places the two-byte year at offsets 10 and 11, followed by one byte each for month, day,
    // hour, minute and second.
    return Frame("SJXX", Hex("00 00 00") + Hex(fromOffset10));
}

// Expected result for a flag that refers to an earlier command. Unknown is a value of its own
// here: it means an answer whose letters were not recognised, unlike the empty optional in
// Unanswering.
Feedback Answering(FeedbackFlag flag, std::uint8_t raw, Instruction instruction)
{
    return {flag, raw, instruction, 0, WaitField::None};
}

// `field` tells which of the two possible offsets supplied the seconds: Old for 11, New for 14,
// None when neither holds a value.
Feedback Waiting(std::uint8_t seconds, WaitField field)
{
    return {FeedbackFlag::Waiting, 0x04, std::nullopt, seconds, field};
}

Feedback Unanswering(FeedbackFlag flag, std::uint8_t raw)
{
    return {flag, raw, std::nullopt, 0, WaitField::None};
}

BeamLevels Beams(std::initializer_list<std::uint8_t> levels)
{
    // The copy is unchecked, so the list must not be longer than the level array. Zeros for
    // missing beams have to be listed too, because the list's size becomes the expected count.
    BeamLevels beams;
    beams.count = int(levels.size());
    std::copy(levels.begin(), levels.end(), beams.level.begin());
    return beams;
}

} // namespace

// For each test slot, QtTest first runs the slot of the same name ending in _data, then the test
// once per row. The names and types in QFETCH must match the columns added there;
// reportByInstruction has no table and runs once.
class TstReports : public QObject {
    Q_OBJECT
private slots:
    void position_data();
    void position();
    void message_data();
    void message();
    void feedback_data();
    void feedback();
    void cardInfo_data();
    void cardInfo();
    void beamLevels_data();
    void beamLevels();
    void time_data();
    void time();
    void reportByInstruction();
    void header_data();
    void header();
};

void TstReports::position_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<PositionFix>("fix");

    // Read in order: 0C 1E 2D 32 is 12:30:45.50, 76 05 1E 02 the longitude 118/5/30.2, 18 1D 0A 05
    // the latitude 24/29/10.5, then 0032 is height 50 and 000A anomaly 10.
    QTest::newRow("worked example") << Position("0C 1E 2D 32 76 05 1E 02 18 1D 0A 05 00 32 00 0A")
        << PositionFix{{12, 30, 45, 50}, {118, 5, 30, 2}, {24, 29, 10, 5}, 50, 10};
    QTest::newRow("all zero") << Position("00000000 00000000 00000000 0000 0000") << PositionFix{};
    // Read as signed numbers, FFFF and 8001 would come out as -1 and -32767.
    QTest::newRow("unsigned heights") << Position("00000000 00000000 00000000 FFFF 8001")
        << PositionFix{{}, {}, {}, 65535, 32769};
    // The decoder does not clamp or reject: hour 255 and minute 75 must arrive unchanged.
    QTest::newRow("out of range, as received") << Position("FF 4B 00 C8 00000000 00000000 0000 0000")
        << PositionFix{{255, 75, 0, 200}, {}, {}, 0, 0};
    // Offsets 14 to 25 hold time and coordinates, 26 and 27 the height, 28 the first anomaly byte.
    // Cutting at 29 leaves that byte alone, and it counts as the value itself: 05 gives 5, not
    // 0500 hex.
    QTest::newRow("29 bytes: anomaly from its first byte") << Position("01020304 05060708 090A0B0C 0100 05").left(29)
        << PositionFix{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, 256, 5};
    // Only the first height byte remains, at offset 26, so 01 reads as 1 where the full 0100 gives
    // 256.
    QTest::newRow("cut at the height") << Position("01020304 05060708 090A0B0C 01").left(27)
        << PositionFix{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, 1, 0};
    QTest::newRow("header only") << Position("").left(11) << PositionFix{};
}

void TstReports::position()
{
    QFETCH(QByteArray, frame);
    QFETCH(PositionFix, fix);
    QCOMPARE(DecodePosition(frame), fix);
}

void TstReports::message_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<ReceivedMessage>("message");

    const std::uint32_t sender = 123456;
    const auto code = MessageType::Code;
    const auto mixed = MessageType::Mixed;
    const auto text = MessageType::Chinese;
    // Hex 0014 is 20 bits, five digits of four bits, which occupy three bytes. The last half byte
    // stays in the payload as received, and the flag is looked for after the third byte.
    QTest::newRow("code, 20 bits") << Message(0x60, "0014 12345F 00")
                                   << ReceivedMessage{sender, code, 20, Hex("12345F"), true};
    QTest::newRow("code, 24 bits") << Message(0x60, "0018 123456 00")
                                   << ReceivedMessage{sender, code, 24, Hex("123456"), true};
    // The first content byte A4 turns category 60 into mixed. It counts towards the 32 bits, so
    // the flag sits after four bytes, yet the payload holds only three.
    QTest::newRow("mixed: the mark is not payload") << Message(0x60, "0020 A4414243 00")
                                                    << ReceivedMessage{sender, mixed, 32, "ABC", true};
    // A failed CRC does not empty the payload: the GBK bytes are still handed over, unconverted,
    // with `intact` false.
    QTest::newRow("Chinese, CRC error") << Message(0x40, "0020 C4E3BAC3 01")
                                        << ReceivedMessage{sender, text, 32, GbkText(u"你好"), false};
    QTest::newRow("L = 0: byte 18 is the flag") << Message(0x60, "0000 00")
                                               << ReceivedMessage{sender, code, 0, {}, true};
    // With no content, the one byte at offset 18 plays both parts: as A4 it makes the type mixed,
    // and as a nonzero flag it makes the message not intact.
    QTest::newRow("L = 0: a mark in the flag's place") << Message(0x60, "0000 A4")
                                                      << ReceivedMessage{sender, mixed, 0, {}, false};
    QTest::newRow("mixed, only the mark") << Message(0x60, "0008 A4 00")
                                          << ReceivedMessage{sender, mixed, 8, {}, true};
    QTest::newRow("3 bits give no content") << Message(0x60, "0003 00")
                                            << ReceivedMessage{sender, code, 3, {}, true};
    // Text drops an incomplete byte: 9 bits give one byte, and the flag is at offset 19.
    QTest::newRow("9 bits give one byte") << Message(0x40, "0009 41 00")
                                          << ReceivedMessage{sender, text, 9, "A", true};
    // Code rounds up instead: 12 bits are three digits in two bytes. Rounding down would take 2F
    // for the flag and report a CRC error.
    QTest::newRow("12 bits give two bytes") << Message(0x60, "000C F12F 00")
                                            << ReceivedMessage{sender, code, 12, Hex("F12F"), true};
    QTest::newRow("zero bytes in a text") << Message(0x44, "0018 410042 00")
                                          << ReceivedMessage{sender, text, 24, Hex("41 00 42"), true};
    // Hex 0040 promises eight bytes. chopped(1) removes the byte that closes the frame, so the
    // data ends at 43; the three bytes present are kept, and the absent flag counts as not intact.
    QTest::newRow("length promises more: no flag") << Message(0x44, "0040 414243").chopped(1)
        << ReceivedMessage{sender, text, 64, "ABC", false};
    QTest::newRow("ends before offset 18") << Message(0x60, "0018 123456 00").left(16)
                                           << ReceivedMessage{sender, code, 0, {}, false};
    // Thirteen bytes leave 01 E2 of the sender, read as 482. Like the other numbers cut short, it
    // is built from the bytes that arrived and not padded.
    QTest::newRow("ends in the sender") << Message(0x60, "").left(13)
                                        << ReceivedMessage{482, code, 0, {}, false};
    // Ten bytes end just before the category, and without one the type is expected to be Chinese.
    QTest::newRow("no category") << Message(0x60, "").left(10) << ReceivedMessage{0, text, 0, {}, false};
}

void TstReports::message()
{
    QFETCH(QByteArray, frame);
    QFETCH(ReceivedMessage, message);
    QCOMPARE(DecodeMessage(frame), message);
}

void TstReports::feedback_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<Feedback>("feedback");

    using F = FeedbackFlag;
    QTest::newRow("positioning done") << Answer("00", "DWSQ") << Answering(F::Ok, 0x00, Instruction::DWSQ);
    QTest::newRow("message failed") << Answer("01", "TXSQ") << Answering(F::Failed, 0x01, Instruction::TXSQ);
    QTest::newRow("IF coding done") << Answer("00", "BIAN") << Answering(F::Ok, 0x00, Instruction::BIAN);
    QTest::newRow("threshold failed") << Answer("01", "YUZH") << Answering(F::Failed, 0x01, Instruction::YUZH);
    QTest::newRow("positioning CRC") << Answer("06", "DWSQ") << Answering(F::CrcError, 0x06, Instruction::DWSQ);
    // Flag 00 always carries an answer here, so unrecognised letters give Unknown and not an empty
    // optional.
    QTest::newRow("lower-case letters name nothing") << Answer("00", "dwsq")
                                                     << Answering(F::Ok, 0x00, Instruction::Unknown);
    QTest::newRow("a command of our own") << Answer("01", "ICJC") << Answering(F::Failed, 0x01, Instruction::ICJC);
    QTest::newRow("letters cut short") << Answer("00", "DWSQ").left(14)
                                       << Answering(F::Ok, 0x00, Instruction::Unknown);

    QTest::newRow("wait, offset 11") << FeedbackFrame("04 05 00 00 00") << Waiting(5, WaitField::Old);
    // Offset 11 holds 9 and offset 14 holds 3. A nonzero byte at 14 takes precedence even though
    // it is the smaller one.
    QTest::newRow("wait, offset 14 wins") << FeedbackFrame("04 09 00 00 03") << Waiting(3, WaitField::New);
    QTest::newRow("wait, both zero") << FeedbackFrame("04 00 00 00 00") << Waiting(0, WaitField::None);
    QTest::newRow("wait, 255") << FeedbackFrame("04 00 00 00 FF") << Waiting(255, WaitField::New);
    QTest::newRow("wait, short frame") << FeedbackFrame("04 07").left(12) << Waiting(7, WaitField::Old);
    // The cut at 11 leaves the flag as the last byte; otherwise the byte closing the frame would
    // stand at offset 11, where the wait is read.
    QTest::newRow("wait, no bytes") << FeedbackFrame("04").left(11) << Waiting(0, WaitField::None);

    QTest::newRow("suppressed names its instruction") << Answer("07", "TXSQ")
                                                      << Answering(F::Suppressed, 0x07, Instruction::TXSQ);
    // Suppressed differs from Ok and Failed: without a complete, known instruction `answered`
    // stays empty instead of becoming Unknown. The next row checks the same with only two letters
    // left.
    QTest::newRow("suppressed without letters names nothing") << FeedbackFrame("07 00 00 00 00")
                                                              << Unanswering(F::Suppressed, 0x07);
    QTest::newRow("suppressed, cut short") << Answer("07", "DWSQ").left(13) << Unanswering(F::Suppressed, 0x07);
    // The letters are present and valid, but an unlisted flag must not be taken as an answer to
    // them.
    QTest::newRow("flag 02") << Answer("02", "DWSQ") << Unanswering(F::Other, 0x02);
    QTest::newRow("flag 0A") << Answer("0A", "DWSQ") << Unanswering(F::Other, 0x0A);
    // The raw flag is 0 here just as it is for Ok, so only Missing tells the two apart.
    QTest::newRow("no flag") << FeedbackFrame("").left(10) << Unanswering(F::Missing, 0x00);
}

void TstReports::feedback()
{
    QFETCH(QByteArray, frame);
    QFETCH(Feedback, feedback);
    QCOMPARE(DecodeFeedback(frame), feedback);
}

void TstReports::cardInfo_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<CardInfo>("card");

    // The frequency is at offsets 15 and 16, behind three address bytes and five others; 003C is
    // 60. The byte after it must not change the result.
    QTest::newRow("address 1, 60 s") << Frame("ICXX", Hex("000001 0000000000 003C 00"))
                                     << CardInfo{1, "000001", 60};
    QTest::newRow("highest address") << Frame("ICXX", Hex("FFFFFF 0000000000 0000"))
                                     << CardInfo{16777215, "FFFFFF", 0};
    QTest::newRow("lower-case never") << Frame("ICXX", Hex("02A3F1 0000000000 FFFF"))
                                      << CardInfo{173041, "02A3F1", 65535};
    // Sixteen bytes keep one byte of the frequency, so 01 reads as 1 and not 256.
    QTest::newRow("frequency cut short") << Frame("ICXX", Hex("02A3F1 0000000000 01")).left(16)
                                         << CardInfo{173041, "02A3F1", 1};
    // Number and hex text both shrink to the single address byte received.
    QTest::newRow("address cut short") << Frame("ICXX", Hex("02A3F1")).left(8) << CardInfo{2, "02", 0};
}

void TstReports::cardInfo()
{
    QFETCH(QByteArray, frame);
    QFETCH(CardInfo, card);
    QCOMPARE(DecodeCardInfo(frame), card);
}

void TstReports::beamLevels_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<BeamLevels>("beams");

    // Levels start at offset 14. Six of them end at offset 19, and with the closing byte the frame
    // is 21 long; ten make it 25.
    QTest::newRow("length 21: six beams") << Frame("ZJXX", Hex("000000 00000000 04 FF 00 01 02 03"))
                                          << Beams({4, 255, 0, 1, 2, 3});
    QTest::newRow("length 25: ten beams") << Frame("ZJXX", Hex("000000 00000000 01 02 03 04 05 06 07 08 09 0A"))
                                          << Beams({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // Bytes 14 and 15 are the last ones received. The count stays at six, and the four missing
    // levels read 0.
    QTest::newRow("cut short: missing beams read 0") << Frame("ZJXX", Hex("000000 00000000 04 05")).left(16)
                                                     << Beams({4, 5, 0, 0, 0, 0});
    // 25 bytes declared, fewer received: beams 7 to 10 are still asked for.
    QTest::newRow("long, cut short")
        << TestFrames::WithLengthField("ZJXX", 25, Hex("000000 00000000 01 02 03 04 05 06 07")).chopped(1)
        << Beams({1, 2, 3, 4, 5, 6, 7, 0, 0, 0});
}

void TstReports::beamLevels()
{
    QFETCH(QByteArray, frame);
    QFETCH(BeamLevels, beams);
    QCOMPARE(DecodeBeamLevels(frame), beams);
}

void TstReports::time_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<TerminalTime>("time");

    QTest::newRow("morning") << Time("07DE 05 03 08 05 09") << TerminalTime{2014, 5, 3, 8, 5, 9};
    QTest::newRow("year end") << Time("07DE 0C 1F 17 3B 00") << TerminalTime{2014, 12, 31, 23, 59, 0};
    QTest::newRow("out of range, as received") << Time("FFFF 01 01 64 7B FF") << TerminalTime{65535, 1, 1, 100, 123, 255};
    // Year, month and day fill offsets 10 to 13, so a cut at 14 removes exactly the time of day.
    QTest::newRow("cut after the day") << Time("07DE 01 02").left(14) << TerminalTime{2014, 1, 2, 0, 0, 0};
    QTest::newRow("header only") << Time("").left(10) << TerminalTime{};
}

void TstReports::time()
{
    QFETCH(QByteArray, frame);
    QFETCH(TerminalTime, time);
    QCOMPARE(DecodeTime(frame), time);
}

// Each report goes to its own decoder; anything else is no report.
void TstReports::reportByInstruction()
{
    const QByteArray position = Position("0C 1E 2D 32 76 05 1E 02 18 1D 0A 05 00 32 00 0A");
    // std::get throws when the variant holds another type, so each line checks both the choice of
    // decoder and that its result comes through unchanged.
    QCOMPARE(std::get<PositionFix>(DecodeReport(position)), DecodePosition(position));
    const QByteArray message = Message(0x60, "0020 A4414243 00");
    QCOMPARE(std::get<ReceivedMessage>(DecodeReport(message)), DecodeMessage(message));
    const QByteArray feedback = Answer("00", "TXSQ");
    QCOMPARE(std::get<Feedback>(DecodeReport(feedback)), DecodeFeedback(feedback));
    const QByteArray card = Frame("ICXX", Hex("02A3F1 0000000000 003C"));
    QCOMPARE(std::get<CardInfo>(DecodeReport(card)), DecodeCardInfo(card));
    const QByteArray beams = Frame("ZJXX", Hex("000000 00000000 04 FF 00 01 02 03"));
    QCOMPARE(std::get<BeamLevels>(DecodeReport(beams)), DecodeBeamLevels(beams));
    const QByteArray time = Time("07DE 05 03 08 05 09");
    QCOMPARE(std::get<TerminalTime>(DecodeReport(time)), DecodeTime(time));
    // DWSQ is a known instruction but a request, not a report, and lower-case letters match
    // nothing. Both must give the empty alternative.
    QVERIFY(std::holds_alternative<std::monostate>(DecodeReport(Frame("DWSQ", Hex("000000")))));
    QVERIFY(std::holds_alternative<std::monostate>(DecodeReport(Frame("dwxx", Hex("000000")))));
}

void TstReports::header_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<Instruction>("instruction");
    // The address has 24 bits, at most 16777215, so it fits an int and can never collide with -1.
    QTest::addColumn<int>("address");   // -1: none
    QTest::addColumn<QByteArray>("letters");

    QTest::newRow("a report") << Frame("DWXX", Hex("02A3F1")) << Instruction::DWXX << 173041 << QByteArray("DWXX");
    QTest::newRow("a request") << Frame("TXSQ", Hex("FFFFFF")) << Instruction::TXSQ << 16777215
                               << QByteArray("TXSQ");
    QTest::newRow("a setting") << Frame("BIAN", Hex("000001")) << Instruction::BIAN << 1 << QByteArray("BIAN");
    QTest::newRow("letters compared exactly") << Frame("dwxx", Hex("000001")) << Instruction::Unknown << 1
                                              << QByteArray();
    // The explicit size 9 is needed because the literal contains zero bytes. Two of three address
    // bytes are there, and unlike DecodeCardInfo, UserAddressOf gives no value for a partial
    // address.
    QTest::newRow("cut in the address") << QByteArray("$ICXX\0\x0c\0\0", 9) << Instruction::ICXX << -1
                                        << QByteArray("ICXX");
    QTest::newRow("cut in the letters") << QByteArray("$ICX") << Instruction::Unknown << -1 << QByteArray();
}

void TstReports::header()
{
    QFETCH(QByteArray, frame);
    QFETCH(Instruction, instruction);
    QFETCH(int, address);
    QFETCH(QByteArray, letters);
    QCOMPARE(InstructionOf(frame), instruction);
    // Turning the instruction back into letters checks the mapping in both directions; Unknown
    // must give an empty array.
    QCOMPARE(InstructionLetters(InstructionOf(frame)), letters);
    const std::optional<std::uint32_t> userAddress = UserAddressOf(frame);
    QCOMPARE(userAddress ? int(*userAddress) : -1, address);
}

// No application object is created, so these tests must not depend on an event loop. The moc file
// is included because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TstReports)
#include "tst_reports.moc"
