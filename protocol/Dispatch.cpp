/*
 * Chooses the report kind of a received frame by matching its leading "$" and letters against a
 * table; the length and checksum play no part here, and an unmatched frame gives None.
 */
#include "Dispatch.h"

#include <cstring>

namespace {

struct Instruction {
    const char *text;
    ReportKind kind;
};

// The order is the order of the comparisons.
constexpr Instruction kReceived[] = {
    {"$DWXX", ReportKind::DWXX}, {"$ICXX", ReportKind::ICXX},
    {"$SJXX", ReportKind::SJXX}, {"$TXXX", ReportKind::TXXX},
    {"$ZJXX", ReportKind::ZJXX}, {"$FKXX", ReportKind::FKXX},
};
constexpr int kInstructionSize = 5;

} // namespace

ReportKind ClassifyFrame(const QByteArray &frame)
{
    // memcmp reads five bytes whatever the frame holds, so shorter frames must leave first.
    if (frame.size() < kInstructionSize)
        return ReportKind::None;
    for (const Instruction &instruction : kReceived) {
        if (std::memcmp(frame.constData(), instruction.text, kInstructionSize) == 0)
            return instruction.kind;
    }
    return ReportKind::None;
}
