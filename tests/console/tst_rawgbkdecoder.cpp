// The raw receive box's GBK decoding against the converter it stands in
// for, QStringDecoder("GBK"): every byte alone, every pair of bytes whole
// and split between two reads, and long streams cut into reads at random,
// each followed by bytes that show what either holds back.

#include "RawGbkDecoder.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTest>

namespace {

// What each decoder shows for the reads in turn, and then for bytes that
// show a lead byte held back (it takes the 'A' as its trail) or none.
struct Shown {
    QStringList reads;
    QString after;
};

const QByteArray kRevealing("A#");

Shown Converter(const QList<QByteArray> &reads)
{
    QStringDecoder converter("GBK");
    Shown shown;
    for (const QByteArray &read : reads)
        shown.reads << converter.decode(read);
    shown.after = converter.decode(kRevealing);
    return shown;
}

// With the positions of second characters checked as they are made: each
// is U+FFFD's successor, after a lead byte not followed by a trail byte.
Shown Decoder(const QList<QByteArray> &reads, bool &secondsRight)
{
    CRawGbkDecoder decoder;
    Shown shown;
    for (const QByteArray &read : reads) {
        QList<int> seconds;
        const QString text = decoder.Decode(read, seconds);
        for (int at : seconds)
            secondsRight &= at > 0 && at < text.size() && text[at - 1] == QChar::ReplacementCharacter;
        shown.reads << text;
    }
    QList<int> seconds;
    shown.after = decoder.Decode(kRevealing, seconds);
    return shown;
}

bool SameAsConverter(const QList<QByteArray> &reads)
{
    bool secondsRight = true;
    const Shown decoded = Decoder(reads, secondsRight);
    const Shown converted = Converter(reads);
    return secondsRight && decoded.reads == converted.reads && decoded.after == converted.after;
}

QString Hex(const QList<QByteArray> &reads)
{
    QStringList hex;
    for (const QByteArray &read : reads)
        hex << QString::fromLatin1(read.toHex(' '));
    return hex.join(QLatin1String(" | "));
}

} // namespace

class TestRawGbkDecoder : public QObject {
    Q_OBJECT

private slots:
    void followsTheConverter();
    void everyByteAndPairAsTheConverter();
    void streamsCutAtRandomAsTheConverter();
};

void TestRawGbkDecoder::followsTheConverter()
{
    QVERIFY(CRawGbkDecoder::Usable());
}

void TestRawGbkDecoder::everyByteAndPairAsTheConverter()
{
    for (int first = 0; first < 256; ++first) {
        const QByteArray one(1, char(first));
        QVERIFY2(SameAsConverter({one}), qPrintable(Hex({one})));
        for (int second = 0; second < 256; ++second) {
            const QByteArray two = one + char(second);
            for (const QList<QByteArray> &reads : {QList<QByteArray>{two}, {one, two.mid(1)}})
                QVERIFY2(SameAsConverter(reads), qPrintable(Hex(reads)));
        }
    }
}

// Random bytes, and bytes mostly of leads, zeros, line breaks and bytes
// that neither stand alone as ASCII nor trail, where the decoding turns.
void TestRawGbkDecoder::streamsCutAtRandomAsTheConverter()
{
    const QByteArray turning = QByteArray::fromHex("81 fe 80 ff 7f 40 3f 00 0d 0a 41 b1 a1");
    QRandomGenerator random(3);
    for (int stream = 0; stream < 40; ++stream) {
        QByteArray bytes(20000, Qt::Uninitialized);
        for (char &c : bytes)
            c = stream % 2 ? char(random.bounded(256)) : turning[random.bounded(int(turning.size()))];
        QList<QByteArray> reads;
        for (int at = 0; at < bytes.size();) {
            const int length = 1 + random.bounded(stream % 4 < 2 ? 8 : 3000);
            reads << bytes.mid(at, length);
            at += length;
        }
        QVERIFY2(SameAsConverter(reads), qPrintable(QString::number(stream)));
    }
}

QTEST_GUILESS_MAIN(TestRawGbkDecoder)
#include "tst_rawgbkdecoder.moc"
