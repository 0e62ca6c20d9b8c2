// The two result logs as the window leaves them on disk: named by the
// serial number typed into its box, in the current directory, and a log
// that cannot be written told on the notice line. What the records hold,
// when they are written and how a failure is told are tried on the
// session and the terminal.

#include "FailOnWarnings.h"
#include "OperationsFixture.h"

#include <QLabel>
#include <QRegularExpression>

using namespace Ops;

namespace {

QByteArray FileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Each record's time stamp as "(STAMP)", so that the rest compares exactly.
QByteArray WithoutStamps(const QByteArray &bytes)
{
    static const QRegularExpression stamp(QStringLiteral("\r\n\\(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\)"));
    return QString::fromLatin1(bytes).replace(stamp, QStringLiteral("\r\n(STAMP)")).toLatin1();
}

QByteArray Record(const QString &text)
{
    return "\r\n(STAMP)" + G(text);
}

} // namespace

class TestResultLogs : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void positionLog();
    void unwritableLogIsOnTheNoticeLine();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldDir;
};

void TestResultLogs::init()
{
    FailOnQtWarnings();
    m_dir = std::make_unique<QTemporaryDir>();
    m_oldDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestResultLogs::cleanup()
{
    QDir::setCurrent(m_oldDir);
    m_dir.reset();
}

void TestResultLogs::positionLog()
{
    Console console;
    console.SetText(IDC_SERIAL_NO, "SN1");
    console.probe.CountPosRequestsUpTo(1);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    console.Feed(ExamplePosition());
    console.Feed(ExamplePosition());
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    // Records reach the disk within a tenth of a second of their read.
    QTRY_COMPARE_WITH_TIMEOUT(WithoutStamps(FileBytes(QStringLiteral("SN1_定位结果.txt"))),
                              Record(ExamplePositionText() + QStringLiteral(" (成功率:100.00%)"))
                                  + Record(ExamplePositionText() + QStringLiteral(" (成功率:200.00%)")),
                              1000);
    const QByteArray bytes = FileBytes(QStringLiteral("SN1_定位结果.txt"));
    const QDateTime stamp = QDateTime::fromString(QString::fromLatin1(bytes.mid(3, 19)), "yyyy-MM-dd HH:mm:ss");
    QVERIFY2(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after, bytes.mid(3, 19).constData());
    QCOMPARE(Gbk::FromUnicode(Gbk::ToUnicode(bytes)), bytes); // valid GBK throughout
    QVERIFY(!QFile::exists(QStringLiteral("SN1_通信信息.txt")));

    // The operator may take the file away between records: the next one
    // starts a new file.
    QVERIFY(QFile::rename(QStringLiteral("SN1_定位结果.txt"), QStringLiteral("kept.txt")));
    console.Feed(ExamplePosition());
    QTRY_COMPARE_WITH_TIMEOUT(WithoutStamps(FileBytes(QStringLiteral("SN1_定位结果.txt"))),
                              Record(ExamplePositionText() + QStringLiteral(" (成功率:300.00%)")), 1000);
    QCOMPARE(FileBytes(QStringLiteral("kept.txt")), bytes);
}

void TestResultLogs::unwritableLogIsOnTheNoticeLine()
{
    Console console;
    console.SetText(IDC_SERIAL_NO, QStringLiteral("a/b"));
    console.Feed(ExamplePosition());
    const QLabel *notice = console.probe.Control<QLabel>("noticeLine");
    QTRY_VERIFY2(notice->text().contains(QStringLiteral("a/b_定位结果.txt")), qPrintable(notice->text()));
    QCOMPARE(console.Text(IDC_POS_RESULT), ExamplePositionText());
}

QTEST_MAIN(TestResultLogs)
#include "tst_resultlogs.moc"
