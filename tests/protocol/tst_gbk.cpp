// GBK to UTF-8 without the converter for the characters it has given
// before: byte for byte what the converter gives, for every byte and every
// pair of bytes, and for random texts in which GBK characters, ASCII and
// bytes that are no character at all follow one another.

#include <QtTest>

#include "Gbk.h"

namespace {

constexpr quint32 kSeed = 20261216;

QByteArray ThroughTheConverter(const QByteArray &gbk)
{
    return Gbk::ToUnicode(gbk).toUtf8();
}

// Pieces the journal meets: ASCII, alone and in runs longer than the eight
// bytes looked at together, two-byte characters (and pairs that are none),
// and now and then a byte alone.
QByteArray RandomText(QRandomGenerator &random)
{
    QByteArray text;
    for (int n = random.bounded(12); n > 0; --n) {
        switch (random.bounded(7)) {
        case 0:
        case 1: text.append(char(random.bounded(0x80))); break;
        case 2:
        case 3:
            text.append(char(0x81 + random.bounded(0x7E)));
            text.append(char(0x40 + random.bounded(0xBF)));
            break;
        case 4: text.append(char(0xA1 + random.bounded(0x57))).append(char(0xA1 + random.bounded(0x5E))); break;
        case 5:
            for (int run = 1 + random.bounded(20); run > 0; --run)
                text.append(char(random.bounded(0x80)));
            break;
        default: text.append(char(random.bounded(256))); break;
        }
    }
    return text;
}

} // namespace

class TstGbk : public QObject {
    Q_OBJECT
private slots:
    void everyByteAndPair();
    void randomTexts();
    void aFreshThreadLearnsAlike();
};

void TstGbk::everyByteAndPair()
{
    for (int first = 0; first < 256; ++first) {
        const QByteArray single(1, char(first));
        QCOMPARE(Gbk::ToUtf8(single), ThroughTheConverter(single));
        for (int second = 0; second < 256; ++second) {
            const QByteArray pair = single + char(second);
            const QByteArray between = "a" + pair + "b";
            if (Gbk::ToUtf8(pair) != ThroughTheConverter(pair) || Gbk::ToUtf8(between) != ThroughTheConverter(between))
                QFAIL(qPrintable(QStringLiteral("bytes %1").arg(QString::fromLatin1(pair.toHex(' ')))));
        }
    }
}

void TstGbk::randomTexts()
{
    QRandomGenerator random(kSeed);
    for (int round = 0; round < 50000; ++round) {
        const QByteArray text = RandomText(random);
        if (Gbk::ToUtf8(text) != ThroughTheConverter(text))
            QFAIL(qPrintable(QStringLiteral("round %1: %2").arg(round).arg(QString::fromLatin1(text.toHex(' ')))));
    }
}

// Each thread learns its own characters: its first texts are as right as
// those of a thread that has learned many.
void TstGbk::aFreshThreadLearnsAlike()
{
    const QByteArray text = Gbk::FromUnicode(QStringLiteral("北斗 T:12:30 经:118 纬:24 米")) + "\x80\xFF";
    QByteArray inThread;
    QScopedPointer<QThread> thread(QThread::create([&] { inThread = Gbk::ToUtf8(text) + Gbk::ToUtf8(text.left(12)); }));
    thread->start();
    QVERIFY(thread->wait(10000));
    QCOMPARE(inThread, ThroughTheConverter(text) + ThroughTheConverter(text.left(12)));
}

QTEST_APPLESS_MAIN(TstGbk)
#include "tst_gbk.moc"
