/*
 * Builds terminal reports for the benchmarks, one function a kind, and mixes them into a stream.
 * Each sample begins a frame, appends its content in order and seals it last, so the seal covers
 * everything appended. The salt varies the content without randomness, while a seeded generator in
 * MakeReportStream picks the kinds and the noise.
 */
#include "ReportStream.h"

#include "Frame.h"

#include <random>

namespace {

QByteArray Seal(QByteArray frame)
{
    Frame::Seal(frame);
    return frame;
}

} // namespace

QByteArray SamplePositionReport(std::uint32_t salt)
{
    QByteArray f = Frame::Begin("DWXX", 173041);
    f.append(char(0x00));
    Frame::AppendU24(f, 173041);
    // The third byte runs from 45 to 54 with the salt: 23 gives 48.
    const char content[] = {12, 30, char(45 + salt % 10), 50, 118, 5, 30, 2, 24, 29, 10, 5};
    f.append(content, sizeof content);
    Frame::AppendU16(f, 50);
    Frame::AppendU16(f, 10);
    return Seal(f);
}

QByteArray SampleMessageReport(std::uint32_t salt)
{
    static const char text[] = "\xB1\xB1\xB6\xB7 RDSS test message";
    QByteArray f = Frame::Begin("TXXX", 173041);
    f.append(char(0x40));
    Frame::AppendU24(f, 123456);
    Frame::AppendU16(f, 0x0C1E);
    // sizeof counts the closing zero, which is not sent. The 22 bytes left are announced as a
    // length in bits, 176.
    const int n = int(sizeof text) - 1;
    Frame::AppendU16(f, std::uint32_t(8 * n));
    f.append(text, n);
    // Salts 17, 34 and so on set this byte to 0x01. It is written before sealing, so the frame
    // itself stays intact.
    f.append(char(salt % 17 == 0 ? 0x01 : 0x00)); // now and then a CRC error
    return Seal(f);
}

QByteArray SampleFeedbackReport(std::uint32_t salt)
{
    QByteArray f = Frame::Begin("FKXX", 173041);
    static const char flags[] = {0x00, 0x00, 0x00, 0x01, 0x04, 0x06, 0x07};
    // The flag follows the salt modulo 7 and the name its parity: salt 4 gives 0x04 with "TXSQ".
    f.append(flags[salt % sizeof flags]);
    f.append(salt % 2 ? "DWSQ" : "TXSQ", 4);
    return Seal(f);
}

QByteArray SampleCardReport()
{
    QByteArray f = Frame::Begin("ICXX", 173041);
    f.append(QByteArray(5, '\0'));
    Frame::AppendU16(f, 60);
    f.append(QByteArray(5, '\0'));
    return Seal(f);
}

QByteArray SampleSelfCheckReport(std::uint32_t salt)
{
    QByteArray f = Frame::Begin("ZJXX", 173041);
    f.append(QByteArray(4, '\0'));
    // Ten values from 0 to 4, shifted by the salt: salt 3 starts 3, 4, 0, 1.
    for (int beam = 0; beam < 10; ++beam)
        f.append(char((salt + beam) % 5));
    return Seal(f);
}

QByteArray SampleTimeReport(std::uint32_t salt)
{
    QByteArray f = Frame::Begin("SJXX", 173041);
    Frame::AppendU16(f, 2026);
    const char content[] = {12, 15, char(salt % 24), char(salt % 60), char(salt % 60)};
    f.append(content, sizeof content);
    return Seal(f);
}

QByteArray MakeReportStream(int bytes, std::uint32_t seed, ReportStreamCounts *counts)
{
    // The same seed repeats the stream because all draws come from this generator in a fixed
    // order; one more draw anywhere changes what follows it.
    std::mt19937 rng(seed);
    QByteArray stream;
    // The stream may end past `bytes`, since the last report is kept whole and noise may follow
    // it; the margin leaves room for that.
    stream.reserve(bytes + 256);
    ReportStreamCounts local;
    std::uint32_t salt = 0;
    while (stream.size() < bytes) {
        ++salt;
        // Picks 0 to 3 give positions (four in ten), 4 to 6 messages (three in ten), and 7, 8 and
        // 9 one kind each.
        const unsigned pick = rng() % 10;
        if (pick < 4) {
            stream += SamplePositionReport(salt);
            ++local.dwxx;
        } else if (pick < 7) {
            stream += SampleMessageReport(salt);
            ++local.txxx;
        } else {
            stream += pick == 7 ? SampleFeedbackReport(salt)
                    : pick == 8 ? SampleSelfCheckReport(salt)
                                : SampleTimeReport(salt);
            ++local.other;
        }
        // Line noise between frames never holds a "$", so no report is lost to it.
        if (rng() % 4 == 0) {
            const int noise = 1 + int(rng() % 8);
            for (int i = 0; i < noise; ++i)
                stream.append(char('a' + rng() % 26));
        }
    }
    if (counts)
        *counts = local;
    return stream;
}
