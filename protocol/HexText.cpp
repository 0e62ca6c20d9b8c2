/*
 * Converts between raw bytes, hexadecimal text and decimal text. The hexadecimal readers share one
 * digit table built at compile time, in which 16 marks a character that is no digit. Numeric
 * fields take one path, FieldValue for the number and AppendDecimal for its text. Malformed pairs
 * are treated differently by the two byte readers: HexTextToBytes stops at them, while
 * HexTextToByteString may still take a value from them.
 */
#include "HexText.h"

#include <array>
#include <cstdint>
#include <limits>

namespace {

constexpr char kUpperDigits[] = "0123456789ABCDEF";
constexpr char kBlank = ' ';
constexpr int kNotHex = 16;

constexpr std::array<std::uint8_t, 256> MakeDigitTable()
{
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = kNotHex;
    for (int d = 0; d < 10; ++d)
        table['0' + d] = std::uint8_t(d);
    for (int d = 0; d < 6; ++d) {
        table['A' + d] = std::uint8_t(10 + d);
        table['a' + d] = std::uint8_t(10 + d);
    }
    return table;
}
constexpr std::array<std::uint8_t, 256> kDigitValue = MakeDigitTable();

int DigitOf(char c)
{
    // The cast keeps bytes from 0x80 up from becoming negative indices where char is signed.
    return kDigitValue[static_cast<unsigned char>(c)];
}

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// strtoul(…, 16) without locale: white space, a sign, an optional "0x",
// then digits; saturates at the largest value the way strtoul reports
// ERANGE.
std::uint64_t ReadHexLikeStrtoul(const QByteArray &text)
{
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const char *p = text.constData();
    const char *end = p + text.size();
    while (p != end && IsCSpace(*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // The prefix is skipped only when a digit follows it; "0x" alone is read as the digit 0 and
    // stops at the x.
    if (end - p >= 3 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitOf(p[2]) != kNotHex)
        p += 2;
    std::uint64_t value = 0;
    bool saturated = false;
    for (; p != end && DigitOf(*p) != kNotHex; ++p) {
        // Tested before the shift, since a value above 2^60 - 1 would lose its top bits. The flag
        // stays set, so later digits cannot undo it.
        if (value > (kMax >> 4))
            saturated = true;
        value = (value << 4) | std::uint64_t(DigitOf(*p));
    }
    if (saturated)
        return kMax;
    // A minus sign wraps modulo 2^64: "-1" gives 18446744073709551615. Saturation is decided first
    // and ignores the sign.
    return negative ? std::uint64_t(0) - value : value;
}

} // namespace

bool BytesToHexText(QByteArray &text)
{
    if (text.isEmpty())
        return false;
    QByteArray hex(text.size() * 3, Qt::Uninitialized);
    char *out = hex.data();
    for (char c : std::as_const(text)) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = kUpperDigits[b >> 4];
        *out++ = kUpperDigits[b & 0x0F];
        *out++ = kBlank;
    }
    text = hex;
    return true;
}

bool HexTextToDecimal(QByteArray &text)
{
    QByteArray digits;
    digits.reserve(text.size());
    for (char c : std::as_const(text)) {
        // Blanks go before the number is read, so "01 F4" is one value, 0x01F4, and becomes "500".
        if (c != kBlank)
            digits.append(c);
    }
    text = QByteArray::number(qulonglong(ReadHexLikeStrtoul(digits)));
    return true;
}

std::uint64_t FieldValue(const QByteArray &frame, int offset, int size)
{
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    if (offset < 0 || size <= 0 || offset >= frame.size())
        return 0;
    // Clips a field that runs past the end: offset 10, size 4 in a 12-byte frame reads two bytes.
    // Comparing with the remainder avoids adding a large size to the offset.
    const int end = offset + qMin<qsizetype>(size, frame.size() - offset);
    std::uint64_t value = 0;
    for (int i = offset; i < end; ++i) {
        // One more byte would overflow 64 bits, so the value is pinned at the maximum. Leading
        // zero bytes do not trigger this, however wide the field.
        if (value > (kMax >> 8))
            return kMax;
        value = (value << 8) | static_cast<unsigned char>(frame[i]);
    }
    return value;
}

void AppendDecimal(QByteArray &out, std::uint64_t value)
{
    // Twenty digits hold the largest 64-bit value. They are produced lowest first and appended
    // backwards; the do-while makes 0 give "0".
    char digits[20];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        out.append(digits[--count]);
}

void AppendFieldDecimal(QByteArray &out, const QByteArray &frame, int offset, int size)
{
    AppendDecimal(out, FieldValue(frame, offset, size));
}

QByteArray FieldToDecimal(const QByteArray &frame, int offset, int size)
{
    QByteArray text;
    AppendFieldDecimal(text, frame, offset, size);
    return text;
}

int HexTextToBytes(const QByteArray &text, unsigned char *out, int capacity, bool *outOfRoom)
{
    if (outOfRoom)
        *outOfRoom = false;
    const int length = int(text.size());
    int n = 0;
    int i = 0;
    while (i < length) {
        if (text[i] == kBlank) {
            ++i;
            continue;
        }
        // A blank is skipped only before a pair; in "1 2" it is taken as the second digit and ends
        // the reading with no byte.
        if (i + 1 >= length)
            break;
        const int hi = DigitOf(text[i]);
        const int lo = DigitOf(text[i + 1]);
        if (hi == kNotHex || lo == kNotHex)
            break;
        // Reached only with a valid pair in hand, so trailing blanks or a bad pair after a full
        // buffer do not set outOfRoom.
        if (n >= capacity) {
            if (outOfRoom)
                *outOfRoom = true;
            break;
        }
        out[n++] = static_cast<unsigned char>(hi * 16 + lo);
        i += 2;
    }
    return n;
}

int HexDigitValue(char c)
{
    return DigitOf(c);
}

namespace {

// A pair read the way "%02X" reads it: two digits, or the first digit
// alone when the second is none. A pair that does not begin with a digit
// reads nothing and gives 0, which then ends the text.
char PairByte(char first, char second)
{
    const int hi = DigitOf(first);
    if (hi == kNotHex)
        return 0;
    const int lo = DigitOf(second);
    // "4A" gives 0x4A, "4G" gives 4.
    return char(lo == kNotHex ? hi : hi * 16 + lo);
}

} // namespace

int HexTextToByteString(QByteArray &text)
{
    QByteArray digits;
    digits.reserve(text.size() + 1);
    for (char c : std::as_const(text)) {
        if (c != kBlank)
            digits.append(c);
    }
    // Padding follows the removal of blanks: "41 4" becomes "4140", the bytes 41 40. The even
    // count also keeps digits[i + 1] in range below.
    if (digits.size() % 2 != 0)
        digits.append('0');
    QByteArray bytes;
    bytes.reserve(digits.size() / 2);
    for (int i = 0; i < digits.size(); i += 2) {
        const char b = PairByte(digits[i], digits[i + 1]);
        if (b == 0)
            break; // the result is a zero-terminated text
        bytes.append(b);
    }
    text = bytes;
    return 1;
}
