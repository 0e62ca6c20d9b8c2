// The six conversions between frame bytes, hexadecimal text and decimal
// text, and the scanf-style readings of the operator's numbers.

#include <QtTest>

#include "HexText.h"
#include "Requests.h"
#include "TestFrames.h"

using TestFrames::Hex;

// Checks the conversions against tables of rows and, where the input range is small enough,
// against the whole range. Qt Test calls a slot ending in _data first; it declares columns and
// adds rows, and the slot of the same name then runs once per row and fetches the columns by name.
// Column names and types must therefore agree between the two slots of a pair. Several conversions
// overwrite their argument, so those slots compare the fetched variable itself after the call. No
// state passes from one slot to another.
class TstConversions : public QObject {
    Q_OBJECT
private slots:
    void bytesToHexText_data();
    void bytesToHexText();
    void hexTextToDecimal_data();
    void hexTextToDecimal();
    void fieldToDecimal_data();
    void fieldToDecimal();
    void fieldToDecimalMatchesTheChain();
    void hexTextToBytes_data();
    void hexTextToBytes();
    void hexTextToBytesKeepsToItsBuffer_data();
    void hexTextToBytesKeepsToItsBuffer();
    void hexDigitValue();
    void hexTextToByteString_data();
    void hexTextToByteString();
    void readUnsigned_data();
    void readUnsigned();
    void readHexAddress_data();
    void readHexAddress();
};

void TstConversions::bytesToHexText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("converted");
    QTest::addColumn<QByteArray>("text");

    // A blank follows the last pair too. Readers of this text must accept that trailing blank, as
    // the decimal rows below do.
    QTest::newRow("two bytes") << Hex("0A FF") << true << QByteArray("0A FF ");
    QTest::newRow("zero byte") << Hex("00") << true << QByteArray("00 ");
    QTest::newRow("dollar") << QByteArray("$D") << true << QByteArray("24 44 ");
    // Empty input is the one row that reports false, and it leaves the array empty.
    QTest::newRow("empty") << QByteArray() << false << QByteArray();
}

void TstConversions::bytesToHexText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, converted);
    QFETCH(QByteArray, text);
    // The call replaces the bytes by their text, so the next line compares the same variable with
    // the expected text.
    QCOMPARE(BytesToHexText(bytes), converted);
    QCOMPARE(bytes, text);
}

void TstConversions::hexTextToDecimal_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("decimal");

    // Blanks between pairs are skipped and the pairs form one big-endian number: 0x0AFF is 10 *
    // 256 + 255 = 2815.
    QTest::newRow("two bytes") << QByteArray("0A FF ") << QByteArray("2815");
    QTest::newRow("no digits") << QByteArray("xyz") << QByteArray("0");
    QTest::newRow("empty") << QByteArray() << QByteArray("0");
    // Reading ends at the G, so the 2 behind it does not count.
    QTest::newRow("stops at a non-digit") << QByteArray("1G2") << QByteArray("1");
    QTest::newRow("lower case") << QByteArray("ff") << QByteArray("255");
    QTest::newRow("three bytes") << QByteArray("FF FF FF ") << QByteArray("16777215");
    QTest::newRow("32 bits stay unsigned") << QByteArray("FF FF FF FF ") << QByteArray("4294967295");
    // The prefix is skipped as a whole. If it were not, the x would end the reading after the 0
    // and the result would be 0.
    QTest::newRow("0x prefix") << QByteArray("0x10") << QByteArray("16");
    QTest::newRow("leading tab") << QByteArray("\t1F") << QByteArray("31");
    // Twenty F digits are 80 bits. The result stays at the largest 64-bit value instead of
    // wrapping.
    QTest::newRow("saturates") << QByteArray(20, 'F') << QByteArray("18446744073709551615");
}

void TstConversions::hexTextToDecimal()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, decimal);
    // The result is true for every row, with "0" standing for text that has no digits, so the
    // return value cannot tell "no number" from zero.
    QVERIFY(HexTextToDecimal(text));
    QCOMPARE(text, decimal);
}

void TstConversions::fieldToDecimal_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("decimal");

    // The first byte is the highest: 1 * 65536 + 0 * 256 + 0.
    QTest::newRow("three bytes") << Hex("01 00 00") << 0 << 3 << QByteArray("65536");
    QTest::newRow("two bytes") << Hex("FF FF") << 0 << 2 << QByteArray("65535");
    QTest::newRow("wholly past the end") << Hex("FF FF") << 2 << 2 << QByteArray("0");
    QTest::newRow("far past the end") << Hex("FF") << 1000 << 2 << QByteArray("0");
    QTest::newRow("first byte only") << Hex("AA 00") << 1 << 2 << QByteArray("0");
    // One byte of the two-byte field is left. It is read as it stands and gives 1; it is not moved
    // up to the high place, which would give 256.
    QTest::newRow("cut short") << Hex("00 01") << 1 << 2 << QByteArray("1");
    // A negative offset gives 0 even though the second byte of the field, at offset 0, exists and
    // holds 5.
    QTest::newRow("negative offset") << Hex("05") << -1 << 2 << QByteArray("0");
    QTest::newRow("empty frame") << QByteArray() << 0 << 1 << QByteArray("0");
    // 0x80000001 has its top bit set, so a signed 32-bit reading would come out negative.
    QTest::newRow("four bytes unsigned") << Hex("80 00 00 01") << 0 << 4 << QByteArray("2147483649");
}

void TstConversions::fieldToDecimal()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, offset);
    QFETCH(int, size);
    QFETCH(QByteArray, decimal);
    QCOMPARE(FieldToDecimal(frame, offset, size), decimal);
}

// The decoders use a direct reading; it must say what the two-step chain
// says for every field they read.
void TstConversions::fieldToDecimalMatchesTheChain()
{
    QByteArray frame(2, '\0');
    // All 65536 values of a two-byte field are tried. For 0x0AFF the chain goes through "0A FF "
    // to "2815", and the direct reading must give the same text.
    for (int value = 0; value <= 0xFFFF; ++value) {
        frame[0] = char(value >> 8);
        frame[1] = char(value & 0xFF);
        // Both steps of the chain overwrite their argument, so they work on a copy and the frame
        // stays whole for the direct reading.
        QByteArray chained = frame;
        BytesToHexText(chained);
        HexTextToDecimal(chained);
        QCOMPARE(FieldToDecimal(frame, 0, 2), chained);
    }
}

void TstConversions::hexTextToBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("a whole frame") << QByteArray("24 49 43 4A 43 00 0C 00 00 00 00 2B")
                                   << Hex("24 49 43 4A 43 00 0C 00 00 00 00 2B");
    // Two digits make a byte with or without blanks between pairs. The lone 4 at the end has no
    // partner and is dropped.
    QTest::newRow("pairs without blanks, lone digit") << QByteArray("2449 4") << Hex("24 49");
    // A blank may stand between pairs but not inside one: "4 " is no pair, so reading ends after
    // 24 and the 9 is not joined to the 4.
    QTest::newRow("blank inside a pair") << QByteArray("24 4 9") << Hex("24");
    QTest::newRow("mixed case") << QByteArray("a1B2") << Hex("A1 B2");
    // A bad pair ends the reading for good; the valid 42 behind it is not picked up again.
    QTest::newRow("bad digit") << QByteArray("41 4G 42") << Hex("41");
    QTest::newRow("starts with a letter") << QByteArray("G1 42") << QByteArray();
    QTest::newRow("two lines") << QByteArray("41 42\n43 44") << Hex("41 42");
    // The tab and the line feed above both end the reading, so the blank is the one separator
    // among them.
    QTest::newRow("tab") << QByteArray("41\t42") << Hex("41");
    QTest::newRow("blanks only") << QByteArray("   ") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TstConversions::hexTextToBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytes);
    unsigned char out[512];
    // Starts as true, the wrong answer for these rows, so the call has to clear it.
    bool outOfRoom = true;
    const int n = HexTextToBytes(text, out, int(sizeof out), &outOfRoom);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), n), bytes);
    QVERIFY(!outOfRoom);
}

void TstConversions::hexTextToBytesKeepsToItsBuffer_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("outOfRoom");

    QTest::newRow("exactly full") << QByteArray("01 02 03 04") << 4 << 4 << false;
    QTest::newRow("one pair more") << QByteArray("01 02 03 04 05") << 4 << 4 << true;
    // Being full is not yet being out of room. The flag needs one more complete pair that finds no
    // place, and a lone digit is none.
    QTest::newRow("full, then a lone digit") << QByteArray("01020304 5") << 4 << 4 << false;
    QTest::newRow("full, then garbage") << QByteArray("01020304 zz") << 4 << 4 << false;
    QTest::newRow("no room at all") << QByteArray("01") << 0 << 0 << true;
    // 1026 digits are 513 pairs, one more than the buffer takes.
    QTest::newRow("512 of 513") << QByteArray(1026, 'a') << 512 << 512 << true;
}

void TstConversions::hexTextToBytesKeepsToItsBuffer()
{
    QFETCH(QByteArray, text);
    QFETCH(int, capacity);
    QFETCH(int, count);
    QFETCH(bool, outOfRoom);

    constexpr unsigned char kGuard = 0x5A;
    // Sixteen guard bytes lie behind the part that the function is told about. A write past the
    // capacity lands in them and not in foreign memory, and the last comparison shows it.
    QByteArray area(capacity + 16, char(kGuard));
    bool reportedOutOfRoom = false;
    const int n = HexTextToBytes(text, reinterpret_cast<unsigned char *>(area.data()), capacity,
                                 &reportedOutOfRoom);
    QCOMPARE(n, count);
    QCOMPARE(reportedOutOfRoom, outOfRoom);
    QCOMPARE(area.mid(capacity), QByteArray(16, char(kGuard)));
}

void TstConversions::hexDigitValue()
{
    // Passing through all 256 values covers bytes above 127, which are negative where char is
    // signed and would go wrong as a table index.
    for (int c = 0; c < 256; ++c) {
        // 16 is the answer for a character that is no digit, one above the value of F.
        int expected = 16;
        if (c >= '0' && c <= '9')
            expected = c - '0';
        else if (c >= 'A' && c <= 'F')
            expected = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            expected = c - 'a' + 10;
        QCOMPARE(HexDigitValue(char(c)), expected);
    }
}

void TstConversions::hexTextToByteString_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytes");

    // A lone last digit becomes the high half of a byte, 4 giving 40, whereas HexTextToBytes drops
    // it.
    QTest::newRow("odd count") << QByteArray("414") << Hex("41 40");
    QTest::newRow("ends at a zero byte") << QByteArray("41 00 42") << Hex("41");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    // Blanks do not break a pair here: the digits join up as 41 42.
    QTest::newRow("blanks inside pairs") << QByteArray("4 1 4 2") << QByteArray("AB");
    // The pair 4G keeps its first digit as the value 04 and reading goes on with 42. In the next
    // row the bad character comes first in its pair, and the result ends there.
    QTest::newRow("second not a digit") << QByteArray("4G42") << Hex("04 42");
    QTest::newRow("first not a digit") << QByteArray("41G242") << Hex("41");
    QTest::newRow("lower case") << QByteArray("6a6B") << QByteArray("jk");
    QTest::newRow("round trip") << QByteArray("41 42 43 ") << QByteArray("ABC");
}

void TstConversions::hexTextToByteString()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(HexTextToByteString(text), 1);
    // Comparing as hex makes a failure print the byte values, which may be unprintable characters.
    QCOMPARE(text.toHex(' '), bytes.toHex(' '));
}

void TstConversions::readUnsigned_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("value");
    QTest::addColumn<bool>("overflowed");

    QTest::newRow("empty") << QByteArray() << 0u << false;
    QTest::newRow("address") << QByteArray("173041") << 173041u << false;
    QTest::newRow("leading blanks, trailing text") << QByteArray("  42abc") << 42u << false;
    QTest::newRow("plus") << QByteArray("+7") << 7u << false;
    // A minus sign is accepted and the value wraps to 2^32 - 1, without being reported as an
    // overflow.
    QTest::newRow("minus wraps") << QByteArray("-1") << 4294967295u << false;
    QTest::newRow("not a number") << QByteArray("abc") << 0u << false;
    QTest::newRow("largest") << QByteArray("4294967295") << 4294967295u << false;
    // 4294967296 is 2^32. The low 32 bits are 0, and the flag is what tells this result from a
    // typed 0.
    QTest::newRow("one more wraps") << QByteArray("4294967296") << 0u << true;
    // The reading keeps all 32 bits; cutting an address down to 24 bits is left to the code that
    // builds frames.
    QTest::newRow("above 24 bits") << QByteArray("16777217") << 16777217u << false;
}

void TstConversions::readUnsigned()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, value);
    QFETCH(bool, overflowed);
    // Starts as the opposite of the expected value, so the function must write the flag in both
    // cases.
    bool reported = !overflowed;
    QCOMPARE(ReadUnsigned(text, &reported), value);
    QCOMPARE(reported, overflowed);
}

void TstConversions::readHexAddress_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("value");

    QTest::newRow("empty") << QByteArray() << 0u;
    // 0x02A3F1 is 173041, the address that the frame tests use.
    QTest::newRow("card address") << QByteArray("02A3F1") << 0x02A3F1u;
    QTest::newRow("lower case") << QByteArray("ffffff") << 0xFFFFFFu;
    QTest::newRow("0x prefix") << QByteArray("0x10") << 0x10u;
    QTest::newRow("stops at a non-digit") << QByteArray("  1g") << 1u;
    QTest::newRow("not a number") << QByteArray("zz") << 0u;
}

void TstConversions::readHexAddress()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, value);
    QCOMPARE(ReadHexAddress(text), value);
}

// Generates a main function without an application object, which these slots do not need. The moc
// file is included below because the class with Q_OBJECT is declared in a source file.
QTEST_APPLESS_MAIN(TstConversions)
#include "tst_conversions.moc"
