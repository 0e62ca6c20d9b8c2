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

} // namespace Gbk
