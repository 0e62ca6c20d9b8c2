#pragma once
// What the console reads from the terminal's reports. Every function reads
// by offset and treats bytes past the end of a short frame as absent.
// Texts are GBK bytes.

#include <QByteArray>
#include <cstdint>

// $DWXX: "T:h:m:s.f 经:d/m/s.f 纬:d/m/s.f H:n米 h:n米".
QByteArray PositionResultText(const QByteArray &frame);

// $TXXX
struct ReceivedMessage {
    QByteArray sender;  // decimal text of offsets 11-13
    QByteArray text;    // as shown: code as digits, mixed without 0xA4, text unchanged
    bool intact = false; // CRC flag present and 0x00
};
ReceivedMessage DecodeMessage(const QByteArray &frame);

// $FKXX
struct Feedback {
    enum Kind { NoText, Text, Suppression };
    Kind kind = NoText;
    QByteArray text;     // for Text
};
// posRequests and msgTx number the texts; ifValue and thresholdValue are
// quoted by the BIAN and YUZH success lines.
Feedback DecodeFeedback(const QByteArray &frame, std::int64_t posRequests, std::int64_t msgTx,
                        const QByteArray &ifValue = QByteArray(),
                        const QByteArray &thresholdValue = QByteArray());

// $ICXX
struct CardInfo {
    QByteArray localAddrHex;  // six upper-case digits, no blanks
    QByteArray localAddr;     // decimal
    QByteArray serviceFreq;   // decimal seconds
    int serviceFreqValue = 0;
};
CardInfo DecodeCardInfo(const QByteArray &frame);

// $ZJXX: beams 1-6 always, 7-10 only when the length's low byte is 25.
struct BeamLevels {
    QByteArray level[10];
    int count = 6;
};
BeamLevels DecodeBeamLevels(const QByteArray &frame);

// $SJXX: "Y-M-D hh:mm:ss"; parts of three digits are shown in full.
QByteArray TimeText(const QByteArray &frame);
