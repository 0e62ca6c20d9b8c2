// Dialog units to pixels: the rounding, the font's base units, a template
// whose controls sit inside group boxes, and a dialog on a screen too small
// for it.

#include "FailOnWarnings.h"
#include "DialogLayout.h"

#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

class TestDialogLayout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void mapRect_data();
    void mapRect();
    void baseUnitsAreTheFontsCell_data();
    void baseUnitsAreTheFontsCell();
    void mainWindowFitsALaptopScreen();
    void nestedTemplate();
    void tooSmallAScreenScrolls();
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
    QTest::newRow("a larger font") << QRect(450, 447, 10, 8) << 9 << 18 << QRect(1013, 1006, 22, 18);
}

void TestDialogLayout::mapRect()
{
    QFETCH(QRect, units);
    QFETCH(int, cx);
    QFETCH(int, cy);
    QFETCH(QRect, pixels);
    QCOMPARE(MapDialogRect(units, DialogBaseUnits{cx, cy}), pixels);
}

void TestDialogLayout::baseUnitsAreTheFontsCell_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("em");
    // 96 dots an inch: a point is 4/3 pixels.
    QTest::newRow("the template's 9 points") << 9 << 12;
    QTest::newRow("12 points") << 12 << 16;
    QTest::newRow("18 points") << 18 << 24;
}

// Down, the em, whatever the face's line spacing; across, the mean width
// of the Latin letters, as the platform measures it.
void TestDialogLayout::baseUnitsAreTheFontsCell()
{
    QFETCH(int, pointSize);
    QFETCH(int, em);
    const QFont font = DialogFont(pointSize);
    if (QFontInfo(font).pixelSize() != em)
        QSKIP("the screen is not at 96 dots an inch");
    const DialogBaseUnits base = BaseUnitsOf(font);
    QCOMPARE(base.cy, em);
    const int letters = QFontMetrics(font).horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    QCOMPARE(base.cx, (letters / 26 + 1) / 2);
}

// The main window's template, 450 by 461 units with its notice line, in
// the dialog font on a 1366 by 768 screen with a 32-pixel panel and a
// title bar: the CJK face's line height once made it 980 pixels high.
void TestDialogLayout::mainWindowFitsALaptopScreen()
{
    const QSize window = MapDialogRect(QRect(0, 0, 450, 461), BaseUnitsOf(DialogFont())).size();
    constexpr int kPanel = 32;
    constexpr int kTitleBar = 40;
    QVERIFY2(window.height() <= 768 - kPanel - kTitleBar, qPrintable(QString::number(window.height())));
    QVERIFY2(window.width() <= 1366, qPrintable(QString::number(window.width())));
}

// A control inside a group box lands where its template rectangle, mapped
// whole, puts it; a combo box gets the template's closed height and shows
// as many items as the rest of its template height holds; a static too
// short for its font's line shows it centred; the group box rises by half
// what its font's line has over the cell, so that its caption's line is
// centred where the template's was.
void TestDialogLayout::nestedTemplate()
{
    QDialog dialog;
    dialog.setFont(DialogFont());
    auto *group = new QGroupBox(QStringLiteral("端口设置"), &dialog);
    group->setGeometry(13, 7, 101, 51);            // dialog units
    auto *label = new QLabel(QStringLiteral("串口号"), group);
    label->setGeometry(3, 5, 21, 8);               // at 16,12 in the dialog
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *combo = new QComboBox(group);
    combo->setGeometry(27, 5, 40, 61);             // 13 closed + 6 items of 8
    const DialogBaseUnits base{6, 12};
    const int line = QFontMetrics(DialogFont()).height();
    QVERIFY(line > base.cy);
    MapDialogTemplate(&dialog, base);

    const QRect groupRect = MapDialogRect(QRect(13, 7, 101, 51), base);
    QCOMPARE(group->geometry(), groupRect.adjusted(0, -(line - base.cy + 1) / 2, 0, 0));
    const QRect labelInDialog(label->mapTo(&dialog, QPoint(0, 0)), label->size());
    QCOMPARE(labelInDialog, MapDialogRect(QRect(16, 12, 21, 8), base));
    QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    const QRect comboInDialog(combo->mapTo(&dialog, QPoint(0, 0)), combo->size());
    QCOMPARE(comboInDialog.topLeft(), MapDialogRect(QRect(40, 12, 40, 61), base).topLeft());
    QCOMPARE(comboInDialog.width(), MapDialogRect(QRect(40, 12, 40, 61), base).width());
    QCOMPARE(combo->height(), DluToPixelsY(13, base));
    QCOMPARE(combo->maxVisibleItems(), 6);
}

// On a screen smaller than the dialog, the dialog is cut to the screen and
// scrolls: its last control comes into view, and every control keeps its
// parent.
void TestDialogLayout::tooSmallAScreenScrolls()
{
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    QDialog dialog;
    auto *group = new QGroupBox(&dialog);
    group->setGeometry(10, room.height() - 20, 200, 200);
    auto *last = new QLabel(QStringLiteral("last"), group);
    last->setGeometry(10, 170, 100, 20);
    dialog.setFixedSize(room.width() / 2, room.height() + 200);
    ScrollWhenScreenTooSmall(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QVERIFY(dialog.height() < room.height());
    auto *bar = dialog.findChild<QScrollBar *>(QStringLiteral("dialogScrollBarV"));
    QVERIFY(bar && bar->isVisible());
    QVERIFY(!dialog.findChild<QScrollBar *>(QStringLiteral("dialogScrollBarH")));
    const auto bottomOfLast = [&] { return last->mapTo(&dialog, QPoint(0, last->height())).y(); };
    QVERIFY(bottomOfLast() > dialog.height());
    bar->setValue(bar->maximum());
    QVERIFY(bottomOfLast() <= dialog.height());
    QCOMPARE(last->parentWidget(), group);
    QCOMPARE(group->parentWidget(), &dialog);
    bar->setValue(0);
    QCOMPARE(group->pos(), QPoint(10, room.height() - 20));

    // Reached with the keyboard, a control out of view comes into it.
    auto *edit = new QLineEdit(group);
    edit->setGeometry(10, 140, 100, 20);
    edit->show();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    const int editBottom = edit->mapTo(&dialog, QPoint(0, edit->height())).y();
    QVERIFY(editBottom <= dialog.height() && editBottom > 0);
}

void TestDialogLayout::init()
{
    FailOnQtWarnings();
}

QTEST_MAIN(TestDialogLayout)
#include "tst_dialoglayout.moc"
