#include "Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr char kCodecName[] = "GBK";

void RequireCodec(bool valid)
{
    if (!valid)
        qFatal("No GBK codec in this Qt (Qt Core needs ICU): terminal texts cannot be converted");
}

QStringEncoder OpenEncoder()
{
    QStringEncoder encoder(kCodecName, QStringConverter::Flag::Stateless);
    RequireCodec(encoder.isValid());
    return encoder;
}

QStringDecoder OpenDecoder()
{
    QStringDecoder decoder(kCodecName, QStringConverter::Flag::Stateless);
    RequireCodec(decoder.isValid());
    return decoder;
}

// Converters are not safe to share between threads: each thread opens its
// own, once.
QStringEncoder &Encoder()
{
    thread_local QStringEncoder encoder = OpenEncoder();
    return encoder;
}

QStringDecoder &Decoder()
{
    thread_local QStringDecoder decoder = OpenDecoder();
    return decoder;
}

} // namespace

namespace Gbk {

QByteArray FromUnicode(const QString &text)
{
    return Encoder().encode(text);
}

QString ToUnicode(const QByteArray &bytes)
{
    return Decoder().decode(bytes);
}

// Whole texts are checked with one conversion; only a failing one is walked
// character by character, surrogate pairs kept together.
Unencodable FirstUnencodable(const QString &text)
{
    QStringEncoder checker(kCodecName, QStringConverter::Flag::Stateless);
    RequireCodec(checker.isValid());
    (void)QByteArray(checker.encode(text));
    if (!checker.hasError())
        return {};
    int position = 0;
    for (int i = 0; i < text.size(); ++i) {
        const int width = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString character = text.mid(i, width);
        ++position;
        QStringEncoder one(kCodecName, QStringConverter::Flag::Stateless);
        (void)QByteArray(one.encode(character));
        if (one.hasError())
            return {position, character};
        i += width - 1;
    }
    return {};
}

} // namespace Gbk
