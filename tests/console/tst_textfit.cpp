// Every text of the window fits its control, in Chinese and in English: the
// template keeps its dialog units whatever the language, so a translation
// has to be worded for the room the Chinese text had. Measured with each
// control's own font, as it paints; a label's text must also keep clear of
// the controls beside it, and a wrapped caption must keep within its button.

#include "AboutDlg.h"
#include "DialogLayout.h"
#include "FailOnWarnings.h"
#include "Gbk.h"
#include "ScreenText.h"
#include "TerminalTestDlg.h"
#include "UiLanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>

Q_DECLARE_METATYPE(UiLanguage)

namespace {

// As DialogLayout draws a group box's caption: indented, with a margin on
// either side, on the frame's top line.
constexpr int kCaptionIndent = 6;
constexpr int kCaptionPadding = 2;

QString Where(const QWidget *w)
{
    return w->objectName().isEmpty() ? QStringLiteral("<unnamed %1>").arg(QString::fromLatin1(w->metaObject()->className()))
                                     : w->objectName();
}

QString Cut(const QWidget *w, const QString &text, int needed, int room)
{
    return QStringLiteral("%1 \"%2\": needs %3 px, has %4").arg(Where(w), text).arg(needed).arg(room);
}

QRect ButtonContents(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

void CheckButton(const QPushButton *button, QStringList &faults)
{
    const QString text = button->text();
    const QRect room = ButtonContents(button);
    const QFontMetrics metrics = button->fontMetrics();
    if (!button->property("multiLine").toBool()) {
        if (metrics.horizontalAdvance(text) > room.width())
            faults << Cut(button, text, metrics.horizontalAdvance(text), room.width());
        return;
    }
    // A wrapped caption breaks between words, in the narrowed rectangle it
    // is painted in: a word wider than that shows the bounding box wider. Down, the last line may
    // lose the spare room below its glyphs, as a static's line may, but not
    // the glyphs themselves.
    const QRect drawn = BalancedCaptionRect(metrics, room, text);
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, drawn.width(), QWIDGETSIZE_MAX), kWrappedCaptionFlags, text);
    const int lines = qMax(1, (wrapped.height() + metrics.lineSpacing() / 2) / metrics.lineSpacing());
    const int inked = (lines - 1) * metrics.lineSpacing() + metrics.tightBoundingRect(text).height();
    if (wrapped.width() > drawn.width() || drawn.width() > room.width() || inked > room.height())
        faults << QStringLiteral("%1 \"%2\": wraps to %3×%4 px in %5×%6")
                      .arg(Where(button), text)
                      .arg(wrapped.width())
                      .arg(inked)
                      .arg(room.width())
                      .arg(room.height());
}

void CheckCheckBox(const QCheckBox *box, QStringList &faults)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    const int needed = box->fontMetrics().horizontalAdvance(box->text());
    if (needed > room.width())
        faults << Cut(box, box->text(), needed, room.width());
}

void CheckGroupBox(const QGroupBox *group, QStringList &faults)
{
    const int needed = group->fontMetrics().horizontalAdvance(group->title()) + kCaptionIndent + 2 * kCaptionPadding;
    if (needed > group->width())
        faults << Cut(group, group->title(), needed, group->width());
}

// The text where the label draws it, in its parent's coordinates.
QRect LabelTextRect(const QLabel *label)
{
    const QFontMetrics metrics = label->fontMetrics();
    const QRect contents = label->contentsRect();
    if (label->wordWrap())
        return metrics.boundingRect(contents, int(label->alignment()) | Qt::TextWordWrap, label->text())
            .translated(label->pos());
    const QSize size(metrics.horizontalAdvance(label->text()), qMin(metrics.height(), contents.height()));
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, contents).translated(label->pos());
}

void CheckLabel(const QLabel *label, QStringList &faults)
{
    if (label->text().isEmpty())
        return;
    const QRect contents = label->contentsRect();
    const QRect text = LabelTextRect(label);
    const QRect room = contents.translated(label->pos());
    if (text.width() > room.width() || (label->wordWrap() && text.height() > room.height())) {
        faults << Cut(label, label->text(), text.width(), room.width());
        return;
    }
    // The template lets a label's rectangle run under the control beside
    // it; its text must stop short of that control.
    for (const QWidget *sibling : label->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (sibling == label || sibling->isHidden() || qobject_cast<const QGroupBox *>(sibling))
            continue;
        if (sibling->geometry().intersects(text))
            faults << QStringLiteral("%1 \"%2\" runs into %3").arg(Where(label), label->text(), Where(sibling));
    }
}

// Every entry as the closed list shows it.
void CheckComboBox(const QComboBox *combo, QStringList &faults)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const QFontMetrics metrics = combo->fontMetrics();
    // An edit field keeps a margin of its own on either side of its text.
    const int margins = combo->isEditable() ? 2 * 2 : 0;
    for (int i = 0; i < combo->count(); ++i) {
        const int needed = metrics.horizontalAdvance(combo->itemText(i)) + margins;
        if (needed > room.width())
            faults << Cut(combo, combo->itemText(i), needed, room.width());
    }
}

QStringList Faults(const QWidget *dialog)
{
    QStringList faults;
    for (const QWidget *w : dialog->findChildren<QWidget *>()) {
        if (w->isHidden() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (const auto *button = qobject_cast<const QPushButton *>(w))
            CheckButton(button, faults);
        else if (const auto *box = qobject_cast<const QCheckBox *>(w))
            CheckCheckBox(box, faults);
        else if (const auto *group = qobject_cast<const QGroupBox *>(w))
            CheckGroupBox(group, faults);
        else if (const auto *label = qobject_cast<const QLabel *>(w))
            CheckLabel(label, faults);
        else if (const auto *combo = qobject_cast<const QComboBox *>(w))
            CheckComboBox(combo, faults);
    }
    return faults;
}

// Every text the operator reads on the window: captions, titles, list
// entries, and what screen readers are told.
QStringList ReadTexts(const QWidget *dialog)
{
    QStringList texts{dialog->windowTitle()};
    for (const QWidget *w : dialog->findChildren<QWidget *>()) {
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            texts << button->text();
        else if (const auto *group = qobject_cast<const QGroupBox *>(w))
            texts << group->title() << group->accessibleName();
        else if (const auto *label = qobject_cast<const QLabel *>(w))
            texts << label->text();
        else if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        }
    }
    return texts;
}

// The longest texts the terminal's reports put into the window's statics,
// at counts a long test reaches. A record's wording is the Chinese screen's.
QList<QPair<QString, QByteArray>> LongestValues(ScreenText::Wording wording)
{
    using ScreenText::FeedbackText;
    const std::int64_t count = 99999;
    QList<QPair<QString, QByteArray>> values;
    for (FeedbackFlag flag : {FeedbackFlag::Ok, FeedbackFlag::Failed, FeedbackFlag::CrcError}) {
        for (Instruction answered : {Instruction::DWSQ, Instruction::TXSQ})
            values.append({QStringLiteral("IDC_FEEDBACK"), *FeedbackText({flag, 0, answered, 0, WaitField::None}, count, count,
                                                         {}, {}, wording)});
    }
    values.append({QStringLiteral("IDC_FEEDBACK"), *FeedbackText({FeedbackFlag::Waiting, 4, std::nullopt, 255, WaitField::New},
                                                 count, count, {}, {}, wording)});
    values.append({QStringLiteral("IDC_FEEDBACK"), *FeedbackText({FeedbackFlag::Other, 0xEE, std::nullopt, 0, WaitField::None},
                                                 count, count, {}, {}, wording)});
    const char *const counts[][2] = {{"IDC_POS_REQ", "请求:99999"},
                                     {"IDC_POS_OK", "成功:99999"},
                                     {"IDC_POS_RATE", "成功率:100.00%"},
                                     {"IDC_MSG_RATE", "成功率:100.00%"}};
    for (const auto &shown : counts)
        values.append({QString::fromLatin1(shown[0]), Gbk::FromUnicode(QString::fromUtf8(shown[1]))});
    return values;
}

} // namespace

class TestTextFit : public QObject {
    Q_OBJECT

private slots:
    void init() { FailOnQtWarnings(); }
    void cleanup()
    {
        InstallTranslation(UiLanguage::Chinese);
        InstallQtTranslation(UiLanguage::English);
    }
    void windowTextsFit_data();
    void windowTextsFit();
    void aboutBoxTextsFit_data();
    void aboutBoxTextsFit();
    void reportTextsFit_data();
    void reportTextsFit();
    void englishWindowHasNoChineseLeft();
    void qtDialogsReadInTheWindowsLanguage_data();
    void qtDialogsReadInTheWindowsLanguage();
};

void TestTextFit::windowTextsFit_data()
{
    QTest::addColumn<UiLanguage>("language");
    QTest::newRow("Chinese") << UiLanguage::Chinese;
    QTest::newRow("English") << UiLanguage::English;
}

void TestTextFit::windowTextsFit()
{
    QFETCH(UiLanguage, language);
    QVERIFY(InstallTranslation(language));
    CTerminalTestDlg dlg;
    const QStringList faults = Faults(&dlg);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestTextFit::aboutBoxTextsFit_data()
{
    windowTextsFit_data();
}

void TestTextFit::aboutBoxTextsFit()
{
    QFETCH(UiLanguage, language);
    QVERIFY(InstallTranslation(language));
    CAboutDlg about;
    const QStringList faults = Faults(&about);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestTextFit::reportTextsFit_data()
{
    windowTextsFit_data();
}

// The screen's words are looked up once, in the language in use then: the
// Chinese row measures the records' wording, which is the Chinese screen's.
void TestTextFit::reportTextsFit()
{
    QFETCH(UiLanguage, language);
    QVERIFY(InstallTranslation(language));
    CTerminalTestDlg dlg;
    QStringList faults;
    const auto wording = language == UiLanguage::English ? ScreenText::Wording::Screen : ScreenText::Wording::Record;
    for (const auto &[name, gbk] : LongestValues(wording)) {
        auto *label = dlg.findChild<QLabel *>(name);
        QVERIFY2(label, qPrintable(name));
        label->setText(ScreenText::CountOnScreen(gbk));
        CheckLabel(label, faults);
    }
    PositionFix fix;
    fix.time = {23, 59, 59, 99};
    fix.longitude = {179, 59, 59, 99};
    fix.latitude = {89, 59, 59, 99};
    fix.height = 65535;
    fix.anomaly = 65535;
    const QString position = Gbk::ToUnicode(ScreenText::PositionResult(fix, wording));
    auto *result = dlg.findChild<QLineEdit *>(QStringLiteral("IDC_POS_RESULT"));
    const int needed = result->fontMetrics().horizontalAdvance(position);
    if (needed > result->contentsRect().width() - 2 * 2)
        faults << Cut(result, position, needed, result->contentsRect().width() - 2 * 2);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// A text left out of the translation would show in Chinese to an operator
// who cannot read it.
void TestTextFit::englishWindowHasNoChineseLeft()
{
    QVERIFY(InstallTranslation(UiLanguage::English));
    CTerminalTestDlg dlg;
    const QRegularExpression han(QStringLiteral("\\p{Han}"));
    QStringList chinese;
    for (const QString &text : ReadTexts(&dlg)) {
        if (text.contains(han))
            chinese << text;
    }
    QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QLatin1String(", "))));
    QCOMPARE(dlg.findChild<QGroupBox *>(QStringLiteral("grpPort"))->title(), QStringLiteral("Port Settings"));
}

// Qt's own boxes and file dialog speak the window's language: a Chinese
// window with "OK" and "Cancel" buttons, or an English one with "确定".
// Chinese first: the English row finds Qt's translation taken out again.
void TestTextFit::qtDialogsReadInTheWindowsLanguage_data()
{
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QStringList>("buttons");   // OK, Cancel, Yes, No
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("Chinese") << UiLanguage::Chinese
                             << QStringList{QStringLiteral("确定"), QStringLiteral("取消"), QStringLiteral("是(&Y)"),
                                            QStringLiteral("否(&N)")}
                             << QStringLiteral("保存(&S)") << QStringLiteral("文件名称(&N)：");
    QTest::newRow("English") << UiLanguage::English
                             << QStringList{QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("&Yes"),
                                            QStringLiteral("&No")}
                             << QStringLiteral("&Save") << QStringLiteral("File &name:");
}

void TestTextFit::qtDialogsReadInTheWindowsLanguage()
{
    QFETCH(UiLanguage, language);
    QFETCH(QStringList, buttons);
    QFETCH(QString, save);
    QFETCH(QString, fileName);
    QVERIFY(InstallTranslation(language));
    QVERIFY2(InstallQtTranslation(language), qPrintable(QtTranslationFile(language)));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Corvane"), QStringLiteral("?"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    const QStringList shown{box.button(QMessageBox::Ok)->text(), box.button(QMessageBox::Cancel)->text(),
                            box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text()};
    QCOMPARE(shown, buttons);

    // The console's file dialogs are Qt's own where the desktop has none.
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto *buttonBox = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QVERIFY(buttonBox);
    QCOMPARE(buttonBox->buttons().first()->text(), save);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"))->text(), fileName);
}

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
