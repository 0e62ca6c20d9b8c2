// libFuzzer target over the receive path: the assembler and dispatch on the
// raw bytes, every report decoder on whatever frames come out and on the
// input taken as one frame, and the text conversions on the input as text.

#include "Dispatch.h"
#include "Gbk.h"
#include "HexText.h"
#include "Reports.h"
#include "RxAssembler.h"

#include <cstddef>
#include <cstdint>

namespace {

void DecodeAsEveryReport(const QByteArray &frame)
{
    (void)DecodePosition(frame);
    (void)DecodeMessage(frame);
    (void)DecodeFeedback(frame);
    (void)DecodeCardInfo(frame);
    (void)DecodeBeamLevels(frame);
    (void)DecodeTime(frame);
}

void Convert(const QByteArray &text)
{
    unsigned char out[512];
    bool outOfRoom = false;
    const int n = HexTextToBytes(text, out, int(sizeof out), &outOfRoom);
    if (n < 0 || n > int(sizeof out))
        __builtin_trap();

    QByteArray bytes = text;
    HexTextToByteString(bytes);
    QByteArray hex = text.left(3);
    BytesToHexText(hex);
    HexTextToDecimal(hex);
    for (int offset = -1; offset < 4; ++offset)
        (void)FieldToDecimal(text, offset * 7, 3);
    (void)Gbk::ToUnicode(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    CRxAssembler assembler;
    for (std::size_t i = 0; i < size; ++i) {
        if (assembler.PushByte(data[i])) {
            if (ClassifyFrame(assembler.Frame()) == ReportKind::None)
                continue;
            DecodeAsEveryReport(assembler.Frame());
        }
    }
    DecodeAsEveryReport(input);
    Convert(input);
    return 0;
}
