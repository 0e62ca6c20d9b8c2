// The rate rule: C's printf rounding of a 32-bit float, and the two texts
// that stand for a zero denominator.

#include "Gbk.h"
#include "RateText.h"

#include <QtTest>

// Each row checks both results of RateText: the text it returns and the float it writes through
// the last pointer.
class TestRateText : public QObject {
    Q_OBJECT

private slots:
    void rateText_data();
    void rateText();
    void zeroDenominatorKeepsTheStoredRate();
    void clearedRateFormat();
};

void TestRateText::rateText_data()
{
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<float>("rate");

    // The 0 flag pads nothing without a width, so this prints the same digits as %.2f. The percent
    // sign in the expected texts is not part of the format.
    const QString pos = QStringLiteral("成功率:%0.2f");
    const QString msg = QStringLiteral("成功率:%.2f");
    const QString ber = QStringLiteral("%.2f");
    QTest::newRow("two of three") << 2 << 3 << pos << QStringLiteral("成功率:66.67%") << 200.0f / 3.0f;
    QTest::newRow("none of one") << 0 << 1 << pos << QStringLiteral("成功率:0.00%") << 0.0f;
    // The rate is not capped at 100.
    QTest::newRow("three of two") << 3 << 2 << pos << QStringLiteral("成功率:150.00%") << 150.0f;
    QTest::newRow("three of four") << 3 << 4 << msg << QStringLiteral("成功率:75.00%") << 75.0f;
    QTest::newRow("error rate") << 1 << 4 << ber << QStringLiteral("25.00%") << 25.0f;
    // 3.125 is exact: C rounds the tie to even, where other printers round up.
    QTest::newRow("tie to even") << 1 << 32 << ber << QStringLiteral("3.12%") << 3.125f;
    // 98.05499... as a double but 98.05500... as the stored float.
    QTest::newRow("float, not double") << 1462 << 1491 << ber << QStringLiteral("98.06%")
                                       << float(1462 * 100.0 / 1491);
    // The product 214748364700 exceeds a 32-bit int, and the nearest float is 214748364800, which
    // is what gets printed.
    QTest::newRow("largest counts") << 2147483647 << 1 << ber << QStringLiteral("214748364800.00%")
                                    << 214748364800.0f;
}

void TestRateText::rateText()
{
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QFETCH(float, rate);

    // No row expects -1, so a call that left the float unwritten would fail below.
    float stored = -1;
    const QByteArray text = RateText(numerator, denominator, Gbk::FromUnicode(format).constData(), &stored);
    QCOMPARE(Gbk::ToUnicode(text), expected);
    // QCOMPARE allows floats a small relative difference; the text above is the stricter check of
    // rounding.
    QCOMPARE(stored, rate);
}

// A zero denominator bypasses the format: 1 of 0 gives a word, 0 of 0 gives "0%" rather than
// "0.00%", and neither call touches the float.
void TestRateText::zeroDenominatorKeepsTheStoredRate()
{
    float stored = 42.5f;
    QCOMPARE(RateText(1, 0, "%.2f", &stored), QByteArray("abnormal"));
    QCOMPARE(RateText(0, 0, "%.2f", &stored), QByteArray("0%"));
    QCOMPARE(stored, 42.5f);
}

// FormatRate adds no percent sign, and the tie 2.5 goes to the even 2.
void TestRateText::clearedRateFormat()
{
    QCOMPARE(FormatRate("%.0f", 0.0f), QByteArray("0"));
    QCOMPARE(FormatRate("%.0f", 2.5f), QByteArray("2"));
}

QTEST_APPLESS_MAIN(TestRateText)
#include "tst_ratetext.moc"
