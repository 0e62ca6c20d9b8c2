// The texts and values that the console reads from the terminal's reports,
// for whole frames and for frames cut short.

#include <QtTest>

#include "Reports.h"
#include "TestFrames.h"

using TestFrames::Frame;
using TestFrames::GbkText;
using TestFrames::Hex;
using namespace Qt::StringLiterals;

namespace {

// $DWXX with the given bytes from offset 14 on; address and category zero.
QByteArray Position(const char *fromOffset14)
{
    return Frame("DWXX", QByteArray(7, '\0') + Hex(fromOffset14));
}

// $TXXX from sender 123456 with a sending time of zero.
QByteArray Message(int category, const char *bitsContentAndFlag)
{
    return Frame("TXXX", Hex("00 00 00") + char(category) + Hex("01 E2 40 00 00") + Hex(bitsContentAndFlag));
}

QByteArray FeedbackFrame(const char *flagAndInfo)
{
    return Frame("FKXX", Hex("00 00 00") + Hex(flagAndInfo));
}

QByteArray Time(const char *fromOffset10)
{
    return Frame("SJXX", Hex("00 00 00") + Hex(fromOffset10));
}

} // namespace

class TstReports : public QObject {
    Q_OBJECT
private slots:
    void positionResult_data();
    void positionResult();
    void message_data();
    void message();
    void feedback_data();
    void feedback();
    void feedbackQuotesSettingValues();
    void cardInfo_data();
    void cardInfo();
    void beamLevels_data();
    void beamLevels();
    void timeText_data();
    void timeText();
};

void TstReports::positionResult_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("text");

    QTest::newRow("worked example") << Position("0C 1E 2D 32 76 05 1E 02 18 1D 0A 05 00 32 00 0A")
        << u"T:12:30:45.50 经:118/5/30.2 纬:24/29/10.5 H:50米 h:10米"_s;
    QTest::newRow("all zero") << Position("00000000 00000000 00000000 0000 0000")
        << u"T:0:0:0.0 经:0/0/0.0 纬:0/0/0.0 H:0米 h:0米"_s;
    QTest::newRow("unsigned heights") << Position("00000000 00000000 00000000 FFFF 8001")
        << u"T:0:0:0.0 经:0/0/0.0 纬:0/0/0.0 H:65535米 h:32769米"_s;
    QTest::newRow("out of range, as received") << Position("FF 4B 00 C8 00000000 00000000 0000 0000")
        << u"T:255:75:0.200 经:0/0/0.0 纬:0/0/0.0 H:0米 h:0米"_s;
    QTest::newRow("29 bytes: anomaly from its first byte") << Position("01020304 05060708 090A0B0C 0100 00").left(29)
        << u"T:1:2:3.4 经:5/6/7.8 纬:9/10/11.12 H:256米 h:0米"_s;
    QTest::newRow("cut at the height") << Position("01020304 05060708 090A0B0C 01").left(27)
        << u"T:1:2:3.4 经:5/6/7.8 纬:9/10/11.12 H:1米 h:0米"_s;
    QTest::newRow("header only") << Position("").left(11)
        << u"T:0:0:0.0 经:0/0/0.0 纬:0/0/0.0 H:0米 h:0米"_s;
}

void TstReports::positionResult()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, text);
    QCOMPARE(PositionResultText(frame), GbkText(text));
}

void TstReports::message_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("sender");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("intact");

    QTest::newRow("code, 20 bits") << Message(0x60, "0014 12345F 00") << QByteArray("123456")
                                   << QByteArray("12345") << true;
    QTest::newRow("code, 24 bits") << Message(0x60, "0018 123456 00") << QByteArray("123456")
                                   << QByteArray("123456") << true;
    QTest::newRow("mixed") << Message(0x60, "0020 A4414243 00") << QByteArray("123456")
                           << QByteArray("ABC") << true;
    QTest::newRow("Chinese, CRC error") << Message(0x40, "0020 C4E3BAC3 01") << QByteArray("123456")
                                        << GbkText(u"你好") << false;
    QTest::newRow("L = 0: byte 18 is the flag") << Message(0x60, "0000 00") << QByteArray("123456")
                                               << QByteArray() << true;
    QTest::newRow("whole bytes keep their F") << Message(0x60, "0010 123F 00") << QByteArray("123456")
                                              << QByteArray("123F") << true;
    QTest::newRow("odd digits lose every F") << Message(0x60, "000C F12F 00") << QByteArray("123456")
                                             << QByteArray("12") << true;
    QTest::newRow("mixed, only the mark") << Message(0x60, "0008 A4 00") << QByteArray("123456")
                                          << QByteArray() << true;
    QTest::newRow("3 bits give no content") << Message(0x60, "0003 00") << QByteArray("123456")
                                            << QByteArray() << true;
    QTest::newRow("9 bits give one byte") << Message(0x40, "0009 41 00") << QByteArray("123456")
                                          << QByteArray("A") << true;
    QTest::newRow("zero bytes in a text") << Message(0x44, "0018 410042 00") << QByteArray("123456")
                                          << Hex("41 00 42") << true;
    QTest::newRow("length promises more: no flag") << Message(0x44, "0040 414243").chopped(1)
        << QByteArray("123456") << QByteArray("ABC") << false;
    QTest::newRow("ends before offset 18") << Message(0x60, "0018 123456 00").left(16)
                                           << QByteArray("123456") << QByteArray() << false;
    QTest::newRow("ends in the sender") << Message(0x60, "").left(13) << QByteArray("482")
                                        << QByteArray() << false;
    QTest::newRow("no category") << Message(0x60, "").left(10) << QByteArray("0")
                                 << QByteArray() << false;
}

void TstReports::message()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, sender);
    QFETCH(QByteArray, text);
    QFETCH(bool, intact);
    const ReceivedMessage message = DecodeMessage(frame);
    QCOMPARE(message.sender, sender);
    QCOMPARE(message.text.toHex(' '), text.toHex(' '));
    QCOMPARE(message.intact, intact);
}

void TstReports::feedback_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");

    const int text = Feedback::Text;
    const int none = Feedback::NoText;
    const auto answer = [](const char *flag, const char *letters) {
        return FeedbackFrame(flag).insert(11, letters);
    };
    QTest::newRow("positioning done") << answer("00", "DWSQ") << text << u"第5次定位申请成功"_s;
    QTest::newRow("message done") << answer("00", "TXSQ") << text << u"第12次通信申请成功"_s;
    QTest::newRow("IF coding done") << answer("00", "BIAN") << text << u"中频编码设置为"_s;
    QTest::newRow("threshold done") << answer("00", "YUZH") << text << u"阈值设置为"_s;
    QTest::newRow("positioning failed") << answer("01", "DWSQ") << text << u"第5次定位申请失败"_s;
    QTest::newRow("message failed") << answer("01", "TXSQ") << text << u"第12次通信申请失败"_s;
    QTest::newRow("IF coding failed") << answer("01", "BIAN") << text << u"中频编码设置失败"_s;
    QTest::newRow("threshold failed") << answer("01", "YUZH") << text << u"阈值设置失败"_s;
    QTest::newRow("positioning CRC") << answer("06", "DWSQ") << text << u"第5次定位申请CRC错误"_s;
    QTest::newRow("message CRC") << answer("06", "TXSQ") << text << u"第12次通信申请CRC错误"_s;
    QTest::newRow("IF coding CRC: nothing") << answer("06", "BIAN") << none << QString();
    QTest::newRow("lower-case letters: nothing") << answer("00", "dwsq") << none << QString();
    QTest::newRow("other instruction: nothing") << answer("01", "ICJC") << none << QString();
    QTest::newRow("letters cut short: nothing") << answer("00", "DWSQ").left(14) << none << QString();

    QTest::newRow("wait, offset 11") << FeedbackFrame("04 05 00 00 00") << text << u"频度未到，等待5秒!OV"_s;
    QTest::newRow("wait, offset 14 wins") << FeedbackFrame("04 09 00 00 03") << text
                                          << u"频度未到，等待3秒!NV"_s;
    QTest::newRow("wait, both zero") << FeedbackFrame("04 00 00 00 00") << text << u"频度未到，等待0秒"_s;
    QTest::newRow("wait, 255") << FeedbackFrame("04 00 00 00 FF") << text << u"频度未到，等待255秒!NV"_s;
    QTest::newRow("wait, short frame") << FeedbackFrame("04 07").left(12) << text
                                       << u"频度未到，等待7秒!OV"_s;
    QTest::newRow("wait, no bytes") << FeedbackFrame("04").left(11) << text << u"频度未到，等待0秒"_s;

    QTest::newRow("suppressed") << answer("07", "DWSQ") << int(Feedback::Suppression) << QString();
    QTest::newRow("flag 02") << answer("02", "DWSQ") << text << u"Others:02 "_s;
    QTest::newRow("flag 0A") << answer("0A", "DWSQ") << text << u"Others:0A "_s;
    QTest::newRow("no flag") << FeedbackFrame("").left(10) << text << u"Others:"_s;
}

void TstReports::feedback()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, kind);
    QFETCH(QString, text);
    const Feedback feedback = DecodeFeedback(frame, 5, 12);
    QCOMPARE(int(feedback.kind), kind);
    QCOMPARE(feedback.text, GbkText(text));
}

void TstReports::feedbackQuotesSettingValues()
{
    const QByteArray ifDone = FeedbackFrame("00").insert(11, "BIAN");
    const QByteArray thresholdDone = FeedbackFrame("00").insert(11, "YUZH");
    QCOMPARE(DecodeFeedback(ifDone, 0, 0, "7", "9").text, GbkText(u"中频编码设置为7"));
    QCOMPARE(DecodeFeedback(thresholdDone, 0, 0, "7", "9").text, GbkText(u"阈值设置为9"));
}

void TstReports::cardInfo_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("addrHex");
    QTest::addColumn<QByteArray>("addr");
    QTest::addColumn<QByteArray>("freq");
    QTest::addColumn<int>("freqValue");

    QTest::newRow("address 1, 60 s") << Frame("ICXX", Hex("000001 0000000000 003C 00"))
                                     << QByteArray("000001") << QByteArray("1") << QByteArray("60") << 60;
    QTest::newRow("highest address") << Frame("ICXX", Hex("FFFFFF 0000000000 0000"))
        << QByteArray("FFFFFF") << QByteArray("16777215") << QByteArray("0") << 0;
    QTest::newRow("lower-case never") << Frame("ICXX", Hex("02A3F1 0000000000 FFFF"))
        << QByteArray("02A3F1") << QByteArray("173041") << QByteArray("65535") << 65535;
    QTest::newRow("frequency cut short") << Frame("ICXX", Hex("02A3F1 0000000000 01")).left(16)
        << QByteArray("02A3F1") << QByteArray("173041") << QByteArray("1") << 1;
    QTest::newRow("address cut short") << Frame("ICXX", Hex("02A3F1")).left(8)
        << QByteArray("02") << QByteArray("2") << QByteArray("0") << 0;
}

void TstReports::cardInfo()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, addrHex);
    QFETCH(QByteArray, addr);
    QFETCH(QByteArray, freq);
    QFETCH(int, freqValue);
    const CardInfo card = DecodeCardInfo(frame);
    QCOMPARE(card.localAddrHex, addrHex);
    QCOMPARE(card.localAddr, addr);
    QCOMPARE(card.serviceFreq, freq);
    QCOMPARE(card.serviceFreqValue, freqValue);
}

void TstReports::beamLevels_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArrayList>("levels");

    QTest::newRow("length 21: six beams") << Frame("ZJXX", Hex("000000 00000000 04 FF 00 01 02 03"))
        << QByteArrayList{"4", "255", "0", "1", "2", "3"};
    QTest::newRow("length 25: ten beams") << Frame("ZJXX", Hex("000000 00000000 01 02 03 04 05 06 07 08 09 0A"))
        << QByteArrayList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    QTest::newRow("cut short: missing beams read 0") << Frame("ZJXX", Hex("000000 00000000 04 05")).left(16)
        << QByteArrayList{"4", "5", "0", "0", "0", "0"};
    // 25 bytes declared, fewer received: beams 7 to 10 are still asked for.
    QTest::newRow("long, cut short") << TestFrames::WithLengthField("ZJXX", 25, Hex("000000 00000000 01 02 03 04 05 06 07")).chopped(1)
        << QByteArrayList{"1", "2", "3", "4", "5", "6", "7", "0", "0", "0"};
}

void TstReports::beamLevels()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArrayList, levels);
    const BeamLevels beams = DecodeBeamLevels(frame);
    QCOMPARE(beams.count, int(levels.size()));
    for (int i = 0; i < beams.count; ++i)
        QCOMPARE(beams.level[i], levels[i]);
}

void TstReports::timeText_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("leading zeros on the clock") << Time("07DE 05 03 08 05 09") << QByteArray("2014-5-3 08:05:09");
    QTest::newRow("two digits") << Time("07DE 0C 1F 17 3B 00") << QByteArray("2014-12-31 23:59:00");
    QTest::newRow("midnight") << Time("07DE 01 01 00 00 00") << QByteArray("2014-1-1 00:00:00");
    QTest::newRow("three-digit parts in full") << Time("07DE 01 01 64 7B FF") << QByteArray("2014-1-1 100:123:255");
    QTest::newRow("cut after the day") << Time("07DE 01 02").left(14) << QByteArray("2014-1-2 00:00:00");
    QTest::newRow("header only") << Time("").left(10) << QByteArray("0-0-0 00:00:00");
}

void TstReports::timeText()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, text);
    QCOMPARE(TimeText(frame), text);
}

QTEST_APPLESS_MAIN(TstReports)
#include "tst_reports.moc"
