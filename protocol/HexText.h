#pragma once
// The six conversions between frame bytes, hexadecimal text and decimal
// text. Every numeric field of a received frame goes through FieldToDecimal.

#include <QByteArray>

// Replaces the bytes by "%02X " per byte. Returns false (and leaves the text
// empty) for an empty input.
bool BytesToHexText(QByteArray &text);

// Replaces a hexadecimal text by the decimal text of its value: blanks are
// removed, then it is read like strtoul(…, 16) and written with "%ld".
bool HexTextToDecimal(QByteArray &text);

// Decimal text of at most `size` bytes from `offset`, big-endian unsigned;
// "0" when no byte lies there.
QByteArray FieldToDecimal(const QByteArray &frame, int offset, int size);

// Reads digit pairs, skipping a blank before a pair, into `out` (room for
// `capacity` bytes). Stops at the first non-digit, at a lone last digit, or
// when the buffer is full; *outOfRoom then tells that more pairs were left.
int HexTextToBytes(const QByteArray &text, unsigned char *out, int capacity,
                   bool *outOfRoom = nullptr);

// 0 to 15 for a hexadecimal digit, 16 for anything else.
int HexDigitValue(char c);

// Replaces a hexadecimal text by the bytes it spells (blanks removed, an odd
// last digit d read as d0); the result ends before its first 0x00 byte.
int HexTextToByteString(QByteArray &text);
