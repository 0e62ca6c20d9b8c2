// Random streams through the receive path. A fixed seed keeps every run
// the same; a failure names the seed and the round so it can be replayed.

#include <QtTest>

#include "Dispatch.h"
#include "Frame.h"
#include "HexText.h"
#include "Reports.h"
#include "Requests.h"
#include "RxAssembler.h"
#include "TestFrames.h"

namespace {

// Each test seeds its own generator with this, so a test gets the same streams whether it runs
// alone or after the others. Adding, dropping or reordering a draw inside a loop changes all the
// data that follows it in that test.
constexpr quint32 kSeed = 20240611;

QByteArray RandomBytes(QRandomGenerator &random, int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// Noise never holds a "$", so every frame after it is found.
QByteArray Noise(QRandomGenerator &random)
{
    // Noise is 0 to 30 bytes long, so frames may also follow each other with nothing between them.
    QByteArray noise = RandomBytes(random, random.bounded(31));
    for (char &c : noise) {
        // A stray "$" would open a frame and swallow the start of the real one behind it.
        if (c == '$')
            c = char(0x25);
    }
    return noise;
}

QByteArray RandomFrame(QRandomGenerator &random)
{
    static const char *const kLetters[] = {"DWXX", "ICXX", "SJXX", "TXXX", "ZJXX", "FKXX", "DWSQ", "QQQQ"};
    const char *letters = kLetters[random.bounded(8)];
    // Seven bytes of header and one of checksum come on top: a body of 3 gives 3 + 8 = 11, a body
    // of 234 gives 242. The body may hold a "$" of its own, which must not start a new frame.
    const int bodySize = 3 + random.bounded(232); // whole frames of 11 to 242 bytes
    return TestFrames::Frame(letters, RandomBytes(random, bodySize));
}

// Bytes that often start frames and give short or odd length fields,
// spliced with whole frames, cut frames and frames whose length field lies.
QByteArray HostileStream(QRandomGenerator &random, int pieces)
{
    QByteArray stream;
    for (int i = 0; i < pieces; ++i) {
        switch (random.bounded(4)) {
        case 0:
            for (int n = random.bounded(50); n > 0; --n) {
                const int pick = random.bounded(10);
                // One byte in ten is a "$", and one in ten is drawn from 0 to 12, so that bytes
                // landing in a length field often give very small sizes.
                stream.append(pick == 0 ? '$' : pick == 1 ? char(random.bounded(13)) : char(random.bounded(256)));
            }
            break;
        case 1:
            stream += RandomFrame(random);
            break;
        case 2:
            // The cut is drawn without regard to the frame's size: a cut at 100 leaves a 50-byte
            // frame whole, while a cut at 0 leaves nothing.
            stream += RandomFrame(random).left(random.bounded(242));
            break;
        default:
            // The checksum fits the bytes as built, but the length field is drawn apart from the
            // body. With a field of 20 and a body of 100, the 108 bytes are longer than the frame
            // they announce, and the rest runs on as stream.
            stream += TestFrames::WithLengthField("FKXX", random.bounded(300),
                                                  RandomBytes(random, random.bounded(250)));
            break;
        }
    }
    return stream;
}

// The size at which the assembler must close a frame, worked out separately from its code. A field
// of 3 closes at the 7 header bytes, 20 closes at 20, and 0 or anything above the maximum closes
// at kMaxFrame. The frame must have at least 7 bytes.
int ExpectedSize(const QByteArray &frame)
{
    // High byte first. The casts keep a byte of 0x80 or more from turning negative where char is
    // signed: 00 F2 reads as 242.
    const int length = (std::uint8_t(frame[5]) << 8) | std::uint8_t(frame[6]);
    if (length >= 1 && length <= 6)
        return 7;
    if (length >= 7 && length <= CRxAssembler::kMaxFrame)
        return length;
    return CRxAssembler::kMaxFrame;
}

// Every reader of the receive path on one frame; only crashes and reads
// out of bounds matter here, which the sanitizer build reports.
void DecodeEverything(const QByteArray &frame)
{
    (void)ClassifyFrame(frame);
    (void)DecodePosition(frame);
    (void)DecodeMessage(frame);
    (void)DecodeFeedback(frame);
    (void)DecodeCardInfo(frame);
    (void)DecodeBeamLevels(frame);
    (void)DecodeTime(frame);
    QByteArray hex = frame;
    BytesToHexText(hex);
    QByteArray back = hex;
    HexTextToByteString(back);
}

// The generator runs on from round to round, so replaying round 57 means running rounds 0 to 56
// first.
QString Where(int round)
{
    return QStringLiteral("seed %1, round %2").arg(kSeed).arg(round);
}

} // namespace

class TstProperty : public QObject {
    Q_OBJECT
private slots:
    void framesBetweenNoiseAreDispatchedInOrder();
    void hostileStreamsKeepTheRules();
    void readsOfAnySizeCutAlike();
    void shortFramesDecodeSafely();
    void hexReadingKeepsToItsBuffer();
};

void TstProperty::framesBetweenNoiseAreDispatchedInOrder()
{
    QRandomGenerator random(kSeed);
    for (int round = 0; round < 300; ++round) {
        QByteArrayList sent;
        QByteArray stream;
        const int frames = 1 + random.bounded(20);
        for (int i = 0; i < frames; ++i) {
            stream += Noise(random);
            sent << RandomFrame(random);
            stream += sent.last();
        }
        stream += Noise(random);

        CRxAssembler assembler;
        QByteArrayList received;
        for (char c : std::as_const(stream)) {
            if (assembler.PushByte(std::uint8_t(c)))
                received << assembler.Frame();
        }
        QVERIFY2(received == sent, qPrintable(Where(round)));
        // The closing noise holds no "$", so nothing may be left open after the last frame.
        QVERIFY2(!assembler.IsGathering(), qPrintable(Where(round)));
    }
}

void TstProperty::hostileStreamsKeepTheRules()
{
    QRandomGenerator random(kSeed);
    int dispatched = 0;
    for (int round = 0; round < 300; ++round) {
        const QByteArray stream = HostileStream(random, random.bounded(60));
        CRxAssembler assembler;
        for (char c : stream) {
            if (!assembler.PushByte(std::uint8_t(c)))
                continue;
            const QByteArray &frame = assembler.Frame();
            // This stands before the size check because ExpectedSize reads bytes 5 and 6, and a
            // failed QVERIFY2 leaves the test at once.
            QVERIFY2(frame.size() >= 7 && frame[0] == '$', qPrintable(Where(round)));
            QVERIFY2(frame.size() == ExpectedSize(frame), qPrintable(Where(round)));
            QVERIFY2(Frame::IsIntact(frame), qPrintable(Where(round)));
            DecodeEverything(frame);
            ++dispatched;
        }
    }
    // Without a floor on the count, an assembler that dispatched nothing would pass every check
    // above.
    QVERIFY2(dispatched > 100, qPrintable(QStringLiteral("only %1 frames").arg(dispatched)));
}

// A read taken whole closes the same frames, intact and damaged, as its
// bytes taken one by one, however the stream is cut into reads.
void TstProperty::readsOfAnySizeCutAlike()
{
    QRandomGenerator random(kSeed);
    for (int round = 0; round < 300; ++round) {
        const QByteArray stream = HostileStream(random, random.bounded(60));
        CRxAssembler byByte;
        QByteArrayList closedByByte;
        for (char c : stream) {
            // The result is not used, since damaged frames have to be listed as well as intact
            // ones.
            byByte.PushByte(std::uint8_t(c));
            if (byByte.HasFrame() || byByte.IsDamaged())
                closedByByte << (byByte.IsDamaged() ? "damaged " : "intact ") + byByte.Frame();
        }
        CRxAssembler byRead;
        QByteArrayList closedByRead;
        for (qsizetype at = 0; at < stream.size();) {
            const qsizetype read = std::min<qsizetype>(1 + random.bounded(300), stream.size() - at);
            for (qsizetype taken = 0; taken < read;) {
                // Push may take fewer bytes than offered, so the state is asked after each call
                // and the remainder offered again.
                taken += byRead.Push(stream.constData() + at + taken, read - taken);
                if (byRead.HasFrame() || byRead.IsDamaged())
                    closedByRead << (byRead.IsDamaged() ? "damaged " : "intact ") + byRead.Frame();
            }
            at += read;
        }
        QVERIFY2(closedByRead == closedByByte, qPrintable(Where(round)));
        // A stream may end in the middle of a frame, so the unfinished state has to agree too, not
        // just the closed frames.
        QVERIFY2(byRead.IsGathering() == byByte.IsGathering(), qPrintable(Where(round)));
        QVERIFY2(byRead.Frame() == byByte.Frame(), qPrintable(Where(round)));
    }
}

void TstProperty::shortFramesDecodeSafely()
{
    QRandomGenerator random(kSeed);
    for (int round = 0; round < 2000; ++round) {
        // A real header now and then, so the decoders get past their first fields.
        QByteArray frame = RandomBytes(random, random.bounded(40));
        // Even rounds put 0 to 5 bytes of "$TXXX" in front, so partial headers are tried as well.
        if (round % 2 == 0)
            frame.prepend(QByteArray("$TXXX").left(random.bounded(6)));
        DecodeEverything(frame);
        // Deep copies, so that reads past the end hit the sanitizer's red zone.
        for (int size = 0; size <= frame.size(); ++size)
            DecodeEverything(QByteArray(frame.constData(), size));
    }
}

void TstProperty::hexReadingKeepsToItsBuffer()
{
    static const char kAlphabet[] = "0123456789abcdefABCDEFG \t\n+-x";
    QRandomGenerator random(kSeed);
    for (int round = 0; round < 500; ++round) {
        QByteArray text(random.bounded(1500), Qt::Uninitialized);
        // The bound leaves out the terminating null of the alphabet.
        for (char &c : text)
            c = kAlphabet[random.bounded(int(sizeof kAlphabet) - 1)];
        const int capacity = random.bounded(600);
        // Eight guard bytes follow the room that HexTextToBytes is told of; a write past capacity
        // changes them.
        QByteArray area(capacity + 8, char(0x5A));
        bool outOfRoom = false;
        const int n = HexTextToBytes(text, reinterpret_cast<unsigned char *>(area.data()), capacity,
                                     &outOfRoom);
        QVERIFY2(n >= 0 && n <= capacity, qPrintable(Where(round)));
        // This holds one way only: a full buffer without the flag is accepted, as when the text
        // just fits.
        QVERIFY2(!outOfRoom || n == capacity, qPrintable(Where(round)));
        QVERIFY2(area.mid(capacity) == QByteArray(8, char(0x5A)), qPrintable(Where(round)));

        for (MessageType type : {MessageType::Code, MessageType::Chinese, MessageType::Mixed}) {
            MessagePayload payload;
            // A refused payload is no failure here; an accepted one must give a request that fits
            // the transmit buffer.
            if (BuildMessagePayload(type, text, &payload) == PayloadResult::Ok)
                QVERIFY2(BuildMessageRequest(1, 1, payload).size() <= Frame::kTxBufferSize,
                         qPrintable(Where(round)));
        }
        QByteArray decimal = text;
        HexTextToDecimal(decimal);
        QByteArray bytes = text;
        HexTextToByteString(bytes);
        // The text may well contain "00", yet no null byte may come out of the conversion.
        QVERIFY2(!bytes.contains('\0'), qPrintable(Where(round)));
    }
}

QTEST_APPLESS_MAIN(TstProperty)
#include "tst_property.moc"
