#include "Instruction.h"

#include <cstring>

namespace {

constexpr int kLettersAt = 1;
constexpr int kLetterCount = 4;
constexpr int kAddressAt = 7;
constexpr int kAddressSize = 3;

struct Named {
    Instruction instruction;
    const char *letters;
};

constexpr Named kInstructions[] = {
    {Instruction::DWSQ, "DWSQ"}, {Instruction::TXSQ, "TXSQ"}, {Instruction::ICJC, "ICJC"},
    {Instruction::XTZJ, "XTZJ"}, {Instruction::SJSC, "SJSC"}, {Instruction::BSSZ, "BSSZ"},
    {Instruction::CKSC, "CKSC"}, {Instruction::DWXX, "DWXX"}, {Instruction::TXXX, "TXXX"},
    {Instruction::FKXX, "FKXX"}, {Instruction::ICXX, "ICXX"}, {Instruction::ZJXX, "ZJXX"},
    {Instruction::SJXX, "SJXX"}, {Instruction::BIAN, "BIAN"}, {Instruction::YUZH, "YUZH"},
};

} // namespace

Instruction InstructionOf(const QByteArray &frame)
{
    if (frame.size() < kLettersAt + kLetterCount)
        return Instruction::Unknown;
    return InstructionNamed(QByteArrayView(frame.constData() + kLettersAt, kLetterCount));
}

// Every frame is named here: four bytes compared, no lengths counted.
Instruction InstructionNamed(QByteArrayView letters)
{
    if (letters.size() != kLetterCount)
        return Instruction::Unknown;
    for (const Named &named : kInstructions) {
        if (std::memcmp(letters.data(), named.letters, kLetterCount) == 0)
            return named.instruction;
    }
    return Instruction::Unknown;
}

// The letters stay where they are: a journal line names its instruction.
QByteArray InstructionLetters(Instruction instruction)
{
    for (const Named &named : kInstructions) {
        if (named.instruction == instruction)
            return QByteArray::fromRawData(named.letters, kLetterCount);
    }
    return QByteArray();
}

std::optional<std::uint32_t> UserAddressOf(const QByteArray &frame)
{
    // No value keeps a frame that is too short apart from a real address 0; ten bytes are enough.
    if (frame.size() < kAddressAt + kAddressSize)
        return std::nullopt;
    std::uint32_t address = 0;
    // Highest byte first: 01 02 03 gives 0x010203, which is 66051.
    for (int i = 0; i < kAddressSize; ++i)
        address = (address << 8) | std::uint8_t(frame[kAddressAt + i]);
    return address;
}
