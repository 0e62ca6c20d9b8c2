// The texts that the window shows, and the logs and journal quote, made
// from the reports' values: byte for byte in GBK.

#include "ScreenText.h"
#include "TestFrames.h"

#include <QtTest>

using TestFrames::GbkText;
using TestFrames::Hex;
using namespace Qt::StringLiterals;

// The data tables hand values of these types over as QVariant, which needs them known as
// metatypes.
Q_DECLARE_METATYPE(PositionFix)
Q_DECLARE_METATYPE(ReceivedMessage)
Q_DECLARE_METATYPE(Feedback)
Q_DECLARE_METATYPE(TerminalTime)

namespace {

// The raw byte stays 0 for failures and CRC errors too, so the expected texts must follow from the
// flag's enum value.
Feedback Answering(FeedbackFlag flag, Instruction instruction)
{
    return {flag, 0, instruction, 0, WaitField::None};
}

// A waiting feedback names no instruction; its text is made from the seconds and the field they
// came in.
Feedback Waiting(std::uint8_t seconds, WaitField field)
{
    return {FeedbackFlag::Waiting, 0x04, std::nullopt, seconds, field};
}

// Here the raw byte matters: the text for other flags quotes it.
Feedback Unanswering(FeedbackFlag flag, std::uint8_t raw)
{
    return {flag, raw, std::nullopt, 0, WaitField::None};
}

} // namespace

class TstScreenText : public QObject {
    Q_OBJECT
private slots:
    void positionResult_data();
    void positionResult();
    void messageText_data();
    void messageText();
    void feedbackText_data();
    void feedbackText();
    void feedbackQuotesSettingValues();
    void timeText_data();
    void timeText();
};

void TstScreenText::positionResult_data()
{
    QTest::addColumn<PositionFix>("fix");
    QTest::addColumn<QString>("text");

    QTest::newRow("worked example") << PositionFix{{12, 30, 45, 50}, {118, 5, 30, 2}, {24, 29, 10, 5}, 50, 10}
                                    << u"T:12:30:45.50 经:118/5/30.2 纬:24/29/10.5 H:50米 h:10米"_s;
    QTest::newRow("all zero") << PositionFix{} << u"T:0:0:0.0 经:0/0/0.0 纬:0/0/0.0 H:0米 h:0米"_s;
    // Both heights lie above 32767 and would turn negative in a signed 16-bit value: 65535 as -1,
    // 32769 as -32767.
    QTest::newRow("unsigned heights") << PositionFix{{}, {}, {}, 65535, 32769}
                                      << u"T:0:0:0.0 经:0/0/0.0 纬:0/0/0.0 H:65535米 h:32769米"_s;
    // Values are neither checked nor clamped. The part after the point is printed as a plain
    // number, so 200 gives "0.200" and, in the rows above, 50 gives "45.50" and 5 gives "10.5".
    QTest::newRow("out of range, as received, no leading zeros")
        << PositionFix{{255, 75, 0, 200}, {1, 2, 3, 5}, {}, 0, 0}
        << u"T:255:75:0.200 经:1/2/3.5 纬:0/0/0.0 H:0米 h:0米"_s;
}

void TstScreenText::positionResult()
{
    QFETCH(PositionFix, fix);
    QFETCH(QString, text);
    QCOMPARE(ScreenText::PositionResult(fix), GbkText(text));
}

void TstScreenText::messageText_data()
{
    QTest::addColumn<ReceivedMessage>("message");
    QTest::addColumn<QByteArray>("text");

    const auto code = MessageType::Code;
    // 20 bits at four bits a digit are five digits. They fill two and a half bytes, and the F in
    // the last half byte is dropped.
    QTest::newRow("code, odd digits drop the filler") << ReceivedMessage{1, code, 20, Hex("12345F"), true}
                                                      << QByteArray("12345");
    QTest::newRow("code, whole bytes") << ReceivedMessage{1, code, 24, Hex("123456"), true} << QByteArray("123456");
    // 16 bits are four digits, an even count with no filler, so the F counts as content.
    QTest::newRow("whole bytes keep their F") << ReceivedMessage{1, code, 16, Hex("123F"), true}
                                              << QByteArray("123F");
    // 12 bits are three digits, an odd count. The leading F goes as well as the last one, which
    // leaves "12" and not "F12".
    QTest::newRow("odd digits lose every F") << ReceivedMessage{1, code, 12, Hex("F12F"), true} << QByteArray("12");
    QTest::newRow("code digits upper-case") << ReceivedMessage{1, code, 16, Hex("abcd"), true}
                                            << QByteArray("ABCD");
    QTest::newRow("mixed: the payload as it is") << ReceivedMessage{1, MessageType::Mixed, 32, "ABC", true}
                                                 << QByteArray("ABC");
    // A failed CRC changes nothing in the text itself.
    QTest::newRow("text, CRC error") << ReceivedMessage{1, MessageType::Chinese, 32, GbkText(u"你好"), false}
                                     << GbkText(u"你好");
    // The text must run on past the zero byte, so its length cannot come from a C string.
    QTest::newRow("zero bytes in a text") << ReceivedMessage{1, MessageType::Chinese, 24, Hex("410042"), true}
                                          << Hex("41 00 42");
    QTest::newRow("nothing") << ReceivedMessage{} << QByteArray();
}

void TstScreenText::messageText()
{
    QFETCH(ReceivedMessage, message);
    QFETCH(QByteArray, text);
    // Compared as spaced hex, so a mismatch in GBK or zero bytes can be read in the failure
    // output.
    QCOMPARE(ScreenText::MessageText(message).toHex(' '), text.toHex(' '));
}

// Numbered by 5 positioning requests and 12 messages; "-" for no text.
void TstScreenText::feedbackText_data()
{
    QTest::addColumn<Feedback>("feedback");
    QTest::addColumn<QString>("text");

    using F = FeedbackFlag;
    using I = Instruction;
    const QString none = u"-"_s;
    QTest::newRow("positioning done") << Answering(F::Ok, I::DWSQ) << u"第5次定位申请成功"_s;
    QTest::newRow("message done") << Answering(F::Ok, I::TXSQ) << u"第12次通信申请成功"_s;
    // The table's calls pass no setting values, so the text ends right after "设置为".
    QTest::newRow("IF coding done") << Answering(F::Ok, I::BIAN) << u"中频编码设置为"_s;
    QTest::newRow("threshold done") << Answering(F::Ok, I::YUZH) << u"阈值设置为"_s;
    QTest::newRow("positioning failed") << Answering(F::Failed, I::DWSQ) << u"第5次定位申请失败"_s;
    QTest::newRow("message failed") << Answering(F::Failed, I::TXSQ) << u"第12次通信申请失败"_s;
    QTest::newRow("IF coding failed") << Answering(F::Failed, I::BIAN) << u"中频编码设置失败"_s;
    QTest::newRow("threshold failed") << Answering(F::Failed, I::YUZH) << u"阈值设置失败"_s;
    QTest::newRow("positioning CRC") << Answering(F::CrcError, I::DWSQ) << u"第5次定位申请CRC错误"_s;
    QTest::newRow("message CRC") << Answering(F::CrcError, I::TXSQ) << u"第12次通信申请CRC错误"_s;
    // The settings have texts for success and failure but none for a CRC error, unlike the two
    // requests.
    QTest::newRow("IF coding CRC: nothing") << Answering(F::CrcError, I::BIAN) << none;
    QTest::newRow("unknown letters: nothing") << Answering(F::Ok, I::Unknown) << none;
    QTest::newRow("a command of our own: nothing") << Answering(F::Failed, I::ICJC) << none;

    // The suffix tells which field held the seconds: "!OV" for the old one, "!NV" for the new one,
    // nothing for neither.
    QTest::newRow("wait, old field") << Waiting(5, WaitField::Old) << u"频度未到，等待5秒!OV"_s;
    QTest::newRow("wait, new field") << Waiting(3, WaitField::New) << u"频度未到，等待3秒!NV"_s;
    QTest::newRow("wait, neither") << Waiting(0, WaitField::None) << u"频度未到，等待0秒"_s;
    QTest::newRow("wait, 255") << Waiting(255, WaitField::New) << u"频度未到，等待255秒!NV"_s;

    QTest::newRow("suppressed: nothing") << Unanswering(F::Suppressed, 0x07) << none;
    // The flag is quoted as two upper-case hex digits with a space behind them; that space is part
    // of the expected bytes.
    QTest::newRow("flag 02") << Unanswering(F::Other, 0x02) << u"Others:02 "_s;
    QTest::newRow("flag 0A") << Unanswering(F::Other, 0x0A) << u"Others:0A "_s;
    // A missing flag has raw 0, yet no "00" may appear, and the space goes with it.
    QTest::newRow("no flag") << Unanswering(F::Missing, 0x00) << u"Others:"_s;
}

void TstScreenText::feedbackText()
{
    QFETCH(Feedback, feedback);
    QFETCH(QString, text);
    // The counts 5 and 12 differ, so a text that quotes the wrong one of them fails.
    const std::optional<QByteArray> shown = ScreenText::FeedbackText(feedback, 5, 12);
    // "-" stands for an empty optional. That keeps "no text" apart from an empty text, which would
    // compare as "".
    QCOMPARE(shown ? Gbk::ToUnicode(*shown) : u"-"_s, text);
    if (shown)
        QCOMPARE(*shown, GbkText(text));
}

void TstScreenText::feedbackQuotesSettingValues()
{
    const Feedback ifDone = Answering(FeedbackFlag::Ok, Instruction::BIAN);
    const Feedback thresholdDone = Answering(FeedbackFlag::Ok, Instruction::YUZH);
    const Feedback ifFailed = Answering(FeedbackFlag::Failed, Instruction::BIAN);
    // The third argument after the feedback is the IF coding and the fourth the threshold. Both
    // are passed each time, so swapped ones would show.
    QCOMPARE(ScreenText::FeedbackText(ifDone, 0, 0, "7", "9"), GbkText(u"中频编码设置为7"));
    QCOMPARE(ScreenText::FeedbackText(thresholdDone, 0, 0, "7", "9"), GbkText(u"阈值设置为9"));
    // A failure quotes no value, even when one is given.
    QCOMPARE(ScreenText::FeedbackText(ifFailed, 0, 0, "7", "9"), GbkText(u"中频编码设置失败"));
}

void TstScreenText::timeText_data()
{
    QTest::addColumn<TerminalTime>("time");
    QTest::addColumn<QByteArray>("text");

    // Month and day go without leading zeros, while hour, minute and second are padded to two
    // digits.
    QTest::newRow("leading zeros on the clock") << TerminalTime{2014, 5, 3, 8, 5, 9} << QByteArray("2014-5-3 08:05:09");
    QTest::newRow("two digits") << TerminalTime{2014, 12, 31, 23, 59, 0} << QByteArray("2014-12-31 23:59:00");
    QTest::newRow("midnight") << TerminalTime{2014, 1, 1, 0, 0, 0} << QByteArray("2014-1-1 00:00:00");
    // Two digits are a minimum width, so longer values are not cut.
    QTest::newRow("three-digit parts in full") << TerminalTime{2014, 1, 1, 100, 123, 255}
                                               << QByteArray("2014-1-1 100:123:255");
    QTest::newRow("nothing known") << TerminalTime{} << QByteArray("0-0-0 00:00:00");
}

void TstScreenText::timeText()
{
    QFETCH(TerminalTime, time);
    QFETCH(QByteArray, text);
    QCOMPARE(ScreenText::TimeText(time), text);
}

// These texts need no event loop, so no application object is made.
QTEST_APPLESS_MAIN(TstScreenText)
#include "tst_screentext.moc"
