// The console's language: which one a run reads in, and what never changes
// with it. A session in English shows English on the screen and writes the
// same bytes as a Chinese one to its result logs and its journal.

#include "ConsoleSettings.h"
#include "ScreenText.h"
#include "ScriptedRun.h"
#include "UiLanguage.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace ScriptedFrames;

Q_DECLARE_METATYPE(UiLanguage)

namespace {

// One session of each kind of request, answered: a position, a message
// from ourselves, their feedback; the journal written out at the end.
void RunSession(const QByteArray &serialNo)
{
    ScriptedRun run;
    run.session.Inputs().serialNo = serialNo;
    run.evidence.SetJournalOn(true);
    run.Position(1000);
    run.Feed(1200, FeedbackReport("00", "DWSQ"));
    run.Feed(1500, PositionReport());
    run.Message(62000);
    run.Feed(62200, FeedbackReport("00", "TXSQ"));
    run.Feed(62600, MessageReport(0));
    QVERIFY(run.evidence.EndJournal().isEmpty());
}

QByteArray FileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The records' time stamps are the wall clock's: two sessions in a row may
// be a second apart.
QByteArray WithoutStamps(QByteArray bytes)
{
    static const QRegularExpression stamp(QStringLiteral("\\(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\)"));
    return QString::fromLatin1(bytes).replace(stamp, QStringLiteral("(stamp)")).toLatin1();
}

// The journal's file of a serial number, whatever its start stamp.
QByteArray JournalBytes(const QString &serialNo)
{
    const QStringList names = QDir().entryList({serialNo + QStringLiteral("_journal_*.csv")}, QDir::Files);
    return names.size() == 1 ? FileBytes(names.first()) : QByteArray();
}

PositionFix AnyFix()
{
    PositionFix fix {};
    fix.height = 50;
    return fix;
}

} // namespace

class TstLanguage : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { InstallTranslation(UiLanguage::Chinese); }
    void desktopLanguage_data();
    void desktopLanguage();
    void choiceOverridesDesktop();
    void screenFollowsRecordsDoNot();
    void sessionFilesSameInEitherLanguage();
};

void TstLanguage::desktopLanguage_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<UiLanguage>("expected");
    QTest::newRow("en-US") << QStringList{"en-US", "en-Latn-US", "en"} << UiLanguage::English;
    QTest::newRow("en alone") << QStringList{"en"} << UiLanguage::English;
    QTest::newRow("English before Chinese") << QStringList{"en-GB", "zh-CN"} << UiLanguage::English;
    QTest::newRow("Chinese before English") << QStringList{"zh-CN", "en-US"} << UiLanguage::Chinese;
    QTest::newRow("C locale") << QStringList{"C"} << UiLanguage::Chinese;
    QTest::newRow("German") << QStringList{"de-DE", "de"} << UiLanguage::Chinese;
    QTest::newRow("none") << QStringList{} << UiLanguage::Chinese;
}

void TstLanguage::desktopLanguage()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(UiLanguage, expected);
    QCOMPARE(DesktopLanguage(uiLanguages), expected);
}

// The test runs under the C locale: the desktop alone would say Chinese.
void TstLanguage::choiceOverridesDesktop()
{
    ConsoleSettings().clear();
    QCOMPARE(RememberedLanguage(), std::nullopt);
    QCOMPARE(ConsoleLanguage(), UiLanguage::Chinese);
    RememberLanguage(UiLanguage::English);
    QCOMPARE(ConsoleSettings().value("ui/language").toString(), QStringLiteral("en"));
    QCOMPARE(ConsoleLanguage(), UiLanguage::English);
    RememberLanguage(UiLanguage::Chinese);
    QCOMPARE(ConsoleLanguage(), UiLanguage::Chinese);
    ConsoleSettings().clear();
}

void TstLanguage::screenFollowsRecordsDoNot()
{
    QVERIFY(InstallTranslation(UiLanguage::English));
    QCOMPARE(LanguageInUse(), UiLanguage::English);
    const PositionFix fix = AnyFix();
    QVERIFY(ScreenText::PositionResult(fix, ScreenText::Wording::Screen).contains("Lon:"));
    QVERIFY(ScreenText::PositionResult(fix).contains(Gbk::FromUnicode(QStringLiteral("经:"))));
    const Feedback accepted{FeedbackFlag::Ok, 0, Instruction::DWSQ, 0, WaitField::None};
    QCOMPARE(ScreenText::FeedbackText(accepted, 3, 0, {}, {}, ScreenText::Wording::Screen),
             QByteArray("Position request 3 accepted"));
    QCOMPARE(ScreenText::FeedbackText(accepted, 3, 0), Gbk::FromUnicode(QStringLiteral("第3次定位申请成功")));
    QCOMPARE(ScreenText::CountOnScreen(Gbk::FromUnicode(QStringLiteral("成功率:75.00%"))), QStringLiteral("Rate:75.00%"));
}

void TstLanguage::sessionFilesSameInEitherLanguage()
{
    for (const QString &name : QDir().entryList({"ZH_*", "EN_*"}, QDir::Files))
        QFile::remove(name);
    RunSession("ZH");
    QVERIFY(InstallTranslation(UiLanguage::English));
    RunSession("EN");
    const QString positions = QString::fromUtf8("_定位结果.txt");
    const QString messages = QString::fromUtf8("_通信信息.txt");
    const QByteArray chinesePositions = FileBytes("ZH" + positions);
    QVERIFY(chinesePositions.contains(Gbk::FromUnicode(QStringLiteral("经:"))));
    QCOMPARE(WithoutStamps(FileBytes("EN" + positions)), WithoutStamps(chinesePositions));
    QVERIFY(!FileBytes("ZH" + messages).isEmpty());
    QCOMPARE(WithoutStamps(FileBytes("EN" + messages)), WithoutStamps(FileBytes("ZH" + messages)));
    const QByteArray chineseJournal = JournalBytes("ZH");
    QVERIFY(QString::fromUtf8(chineseJournal).contains(QStringLiteral("第1次定位申请成功")));
    QCOMPARE(JournalBytes("EN").replace("EN", "ZH"), chineseJournal);
}

QTEST_GUILESS_MAIN(TstLanguage)
#include "tst_language.moc"
