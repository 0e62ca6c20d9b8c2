// Dialog units to pixels: the rounding, the font's base units, and a
// template whose controls sit inside group boxes.

#include "FailOnWarnings.h"
#include "DialogLayout.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

class TestDialogLayout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void mapRect_data();
    void mapRect();
    void baseUnitsFollowTheFont();
    void nestedTemplate();
};

void TestDialogLayout::mapRect_data()
{
    QTest::addColumn<QRect>("units");
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::addColumn<QRect>("pixels");
    // x = units * cx / 4, y = units * cy / 8, halves rounded up.
    QTest::newRow("the original font's units") << QRect(12, 3, 193, 35) << 6 << 12 << QRect(18, 5, 290, 52);
    QTest::newRow("halves round up") << QRect(1, 1, 1, 1) << 6 << 12 << QRect(2, 2, 1, 1);
    QTest::newRow("edges, not sizes, are rounded") << QRect(1, 0, 2, 8) << 6 << 12 << QRect(2, 0, 3, 12);
    QTest::newRow("a larger font") << QRect(450, 447, 10, 8) << 7 << 17 << QRect(788, 950, 17, 17);
}

void TestDialogLayout::mapRect()
{
    QFETCH(QRect, units);
    QFETCH(int, cx);
    QFETCH(int, cy);
    QFETCH(QRect, pixels);
    QCOMPARE(MapDialogRect(units, DialogBaseUnits{cx, cy}), pixels);
}

void TestDialogLayout::baseUnitsFollowTheFont()
{
    const DialogBaseUnits nine = BaseUnitsOf(DialogFont(9));
    const DialogBaseUnits eighteen = BaseUnitsOf(DialogFont(18));
    QVERIFY(nine.cx > 0 && nine.cy > 0);
    QVERIFY(eighteen.cx > nine.cx);
    QVERIFY(eighteen.cy > nine.cy);
    QCOMPARE(nine.cy, QFontMetrics(DialogFont(9)).height());
}

// A control inside a group box lands where its template rectangle, mapped
// whole, puts it; a combo box gets its closed height and shows as many
// items as the rest of its template height holds.
void TestDialogLayout::nestedTemplate()
{
    QDialog dialog;
    auto *group = new QGroupBox(&dialog);
    group->setGeometry(13, 7, 101, 51);            // dialog units
    auto *label = new QLabel(group);
    label->setGeometry(3, 5, 21, 9);               // at 16,12 in the dialog
    auto *combo = new QComboBox(group);
    combo->setGeometry(27, 5, 40, 61);             // 13 closed + 6 items of 8
    const DialogBaseUnits base{7, 17};
    MapDialogTemplate(&dialog, base);

    QCOMPARE(group->geometry(), MapDialogRect(QRect(13, 7, 101, 51), base));
    const QRect labelInDialog(label->mapTo(&dialog, QPoint(0, 0)), label->size());
    QCOMPARE(labelInDialog, MapDialogRect(QRect(16, 12, 21, 9), base));
    const QRect comboInDialog(combo->mapTo(&dialog, QPoint(0, 0)), combo->size());
    QCOMPARE(comboInDialog.topLeft(), MapDialogRect(QRect(40, 12, 40, 61), base).topLeft());
    QCOMPARE(comboInDialog.width(), MapDialogRect(QRect(40, 12, 40, 61), base).width());
    QCOMPARE(combo->height(), combo->sizeHint().height());
    QCOMPARE(combo->maxVisibleItems(), 6);
}

void TestDialogLayout::init()
{
    FailOnQtWarnings();
}

QTEST_MAIN(TestDialogLayout)
#include "tst_dialoglayout.moc"
