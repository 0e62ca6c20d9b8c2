#pragma once
// What a frame is: the four letters after its "$". The console's requests
// and commands, the terminal's reports, and the two settings (IF coding and
// threshold) that only the raw send panel can send but whose feedback the
// console shows.

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

enum class Instruction {
    Unknown,
    DWSQ, TXSQ, ICJC, XTZJ, SJSC, BSSZ, CKSC,
    DWXX, TXXX, FKXX, ICXX, ZJXX, SJXX,
    BIAN, YUZH,
};

// The letters at offsets 1-4, compared exactly; Unknown for a frame too
// short to hold them.
Instruction InstructionOf(const QByteArray &frame);
Instruction InstructionNamed(QByteArrayView letters);
// The four letters; empty for Unknown.
QByteArray InstructionLetters(Instruction instruction);

// The user address at offsets 7-9; none for a frame that ends before it.
std::optional<std::uint32_t> UserAddressOf(const QByteArray &frame);
