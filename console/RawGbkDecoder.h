#pragma once
// The raw receive box's GBK decoding: what QStringDecoder("GBK") gives for
// the bytes of each read, character for character and with the lead byte it
// holds back at a read's end, from tables learnt once from the converter.
// At the line's top rate the converter costs more than the box's line model
// spends on the characters it gives.
//
// GBK as the converter decodes it: a byte below 0x81 or 0xFF stands alone;
// a lead byte (0x81 to 0xFE) takes the trail byte after it (0x40 to 0x7E,
// 0x80 to 0xFE) into one character, and before any other byte shows U+FFFD,
// that byte then standing alone. The tables are learnt on that shape, and
// checked against it; a converter that does otherwise is not followed.

#include <QByteArray>
#include <QList>
#include <QString>

class CRawGbkDecoder {
public:
    // Whether the converter decodes as this decoder does; when not, the
    // converter itself is to be asked.
    static bool Usable();

    // The text of `bytes` after those decoded before. `seconds`: the
    // positions in it of the second character of a byte's text (the byte
    // after a lead byte that it does not trail, shown with the U+FFFD).
    QString Decode(const QByteArray &bytes, QList<int> &seconds);
    // Forgets a lead byte held back.
    void Reset() { m_lead = 0; }

private:
    uchar m_lead = 0;   // held back from the last read; 0 for none
};

inline bool IsGbkLead(uchar byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

inline bool IsGbkTrail(uchar byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE);
}
