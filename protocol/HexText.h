#pragma once
// The six conversions between frame bytes, hexadecimal text and decimal
// text. Every numeric field of a received frame goes through FieldToDecimal
// or one of its allocation-free forms, which read the same value.

#include <QByteArray>
#include <cstdint>

// Replaces the bytes by "%02X " per byte. Returns false (and leaves the text
// empty) for an empty input.
bool BytesToHexText(QByteArray &text);

// Replaces a hexadecimal text by the decimal text of its value: blanks are
// removed, then it is read like strtoul(…, 16) (white space, a sign, "0x",
// saturating at 2^64 - 1) and written as an unsigned number. Always true.
bool HexTextToDecimal(QByteArray &text);

// Decimal text of at most `size` bytes from `offset`, big-endian unsigned;
// "0" when no byte lies there.
QByteArray FieldToDecimal(const QByteArray &frame, int offset, int size);

// The receive path's forms of FieldToDecimal, which allocate nothing of
// their own: the value of the same bytes (0 when none lies there; fields
// wider than 8 bytes saturate as strtoul does), and its decimal text
// appended to `out`.
std::uint64_t FieldValue(const QByteArray &frame, int offset, int size);
void AppendFieldDecimal(QByteArray &out, const QByteArray &frame, int offset, int size);
void AppendDecimal(QByteArray &out, std::uint64_t value);

// Reads digit pairs, skipping a blank before a pair, into `out` (room for
// `capacity` bytes). Stops at the first non-digit, at a lone last digit, or
// when the buffer is full; *outOfRoom then tells that more pairs were left.
int HexTextToBytes(const QByteArray &text, unsigned char *out, int capacity,
                   bool *outOfRoom = nullptr);

// 0 to 15 for a hexadecimal digit, 16 for anything else.
int HexDigitValue(char c);

// Replaces a hexadecimal text by the bytes it spells (blanks removed, an odd
// last digit d read as d0); the result ends before its first 0x00 byte.
// A pair read as "%02X": a digit followed by a non-digit gives the first
// digit's value; a pair that begins with a non-digit gives 0 and so ends
// the text. Always returns 1.
int HexTextToByteString(QByteArray &text);
