// The two result logs as bytes on disk: GBK records, each after a CR LF,
// named by the serial number, in the current directory.

#include "FailOnWarnings.h"
#include "OperationsFixture.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <unistd.h>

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
    void emptySerialNumberAndNoRequest();
    void messageLog();
    void recordsOfOneRead();
    void unwritableLog_data();
    void unwritableLog();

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
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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

    const QByteArray bytes = FileBytes(QStringLiteral("SN1_定位结果.txt"));
    QCOMPARE(WithoutStamps(bytes), Record(ExamplePositionText() + QStringLiteral(" (成功率:100.00%)"))
                                       + Record(ExamplePositionText() + QStringLiteral(" (成功率:200.00%)")));
    const QDateTime stamp = QDateTime::fromString(QString::fromLatin1(bytes.mid(3, 19)), "yyyy-MM-dd HH:mm:ss");
    QVERIFY2(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after, bytes.mid(3, 19).constData());
    QCOMPARE(Gbk::FromUnicode(Gbk::ToUnicode(bytes)), bytes); // valid GBK throughout
    QVERIFY(!QFile::exists(QStringLiteral("SN1_通信信息.txt")));

    // The operator may take the file away between records: the next one
    // starts a new file, whole on disk at once.
    QVERIFY(QFile::rename(QStringLiteral("SN1_定位结果.txt"), QStringLiteral("kept.txt")));
    console.Feed(ExamplePosition());
    QCOMPARE(WithoutStamps(FileBytes(QStringLiteral("SN1_定位结果.txt"))),
             Record(ExamplePositionText() + QStringLiteral(" (成功率:300.00%)")));
    QCOMPARE(FileBytes(QStringLiteral("kept.txt")), bytes);
}

void TestResultLogs::emptySerialNumberAndNoRequest()
{
    Console console;
    console.Feed(Report("DWXX", 0, QByteArray(20, '\0')));
    console.Feed(MessageReport(7, 0x60, 8, Hex("12")));
    QCOMPARE(WithoutStamps(FileBytes(QStringLiteral("_定位结果.txt"))),
             Record(QStringLiteral("T:0:0:0.0 经:0/0/0.0 纬:0/0/0.0 H:0米 h:0米 (abnormal)")));
    QCOMPARE(WithoutStamps(FileBytes(QStringLiteral("_通信信息.txt"))),
             Record(QStringLiteral("发信方[7]:12 (abnormal, 误码率:0%)")));
}

// The rate parts copy what the controls show at that moment, whatever it is.
void TestResultLogs::messageLog()
{
    Console console;
    console.SetText(IDC_SERIAL_NO, QStringLiteral("终端7"));
    console.probe.CountMsgTxUpTo(1);
    console.Feed(MessageReport(123456, 0x40, 40, G(QStringLiteral("你\n好"))));
    console.Feed(MessageReport(123456, 0x40, 8, "x", 0x01));
    QVERIFY(console.Click("IDC_MSG_CLEAR"));
    console.Feed(MessageReport(123456, 0x60, 32, Hex("A4414243")));

    const QByteArray bytes = FileBytes(QStringLiteral("终端7_通信信息.txt"));
    QCOMPARE(WithoutStamps(bytes),
             Record(QStringLiteral("发信方[123456]:你\r\n好 (成功率:100.00%, 误码率:0.00%)"))
                 + Record(QStringLiteral("发信方[123456]:x (成功率:100.00%, 误码率:100.00%)"))
                 + Record(QStringLiteral("发信方[123456]:ABC (abnormal, 误码率:0)")));
}

// The reports of one read are written together when the read is done:
// every record is on disk once the window returns to its event loop, each
// quoting the rates of its own report, in the order of the reports.
void TestResultLogs::recordsOfOneRead()
{
    Console console;
    console.SetText(IDC_SERIAL_NO, "SN3");
    console.probe.CountPosRequestsUpTo(4);
    console.probe.CountMsgTxUpTo(2);
    const QByteArray message = MessageReport(123456, 0x40, 8, "x");
    const QByteArray read = ExamplePosition() + message + ExamplePosition() + message + ExamplePosition();
    QCoreApplication::postEvent(&console.dlg.Terminal(), new CCommRxEvent(1, read));
    QCoreApplication::processEvents();

    const QString position = ExamplePositionText();
    QCOMPARE(WithoutStamps(FileBytes(QStringLiteral("SN3_定位结果.txt"))),
             Record(position + QStringLiteral(" (成功率:25.00%)")) + Record(position + QStringLiteral(" (成功率:50.00%)"))
                 + Record(position + QStringLiteral(" (成功率:75.00%)")));
    QCOMPARE(WithoutStamps(FileBytes(QStringLiteral("SN3_通信信息.txt"))),
             Record(QStringLiteral("发信方[123456]:x (成功率:50.00%, 误码率:0.00%)"))
                 + Record(QStringLiteral("发信方[123456]:x (成功率:100.00%, 误码率:0.00%)")));
}

void TestResultLogs::unwritableLog_data()
{
    QTest::addColumn<QByteArray>("serialNo");
    QTest::addColumn<QString>("named"); // what the notice names

    QTest::newRow("slash") << QByteArray("a/b") << QStringLiteral("a/b_定位结果.txt");
    QTest::newRow("parent folder") << QByteArray("../up") << QStringLiteral("../up_定位结果.txt");
    QTest::newRow("two dots") << QByteArray("..") << QStringLiteral(".._定位结果.txt");
    QTest::newRow("full disk") << QByteArray("full") << QStringLiteral("full_定位结果.txt");
    QTest::newRow("read-only folder") << QByteArray("ro") << QStringLiteral("ro_定位结果.txt");
    QTest::newRow("a folder by that name") << QByteArray("dir") << QStringLiteral("dir_定位结果.txt");
}

void TestResultLogs::unwritableLog()
{
    QFETCH(QByteArray, serialNo);
    QFETCH(QString, named);

    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (tag == "full disk") {
        if (!QFile::exists("/dev/full"))
            QSKIP("no /dev/full");
        QVERIFY(QFile::link("/dev/full", named));
    }
    if (tag == "a folder by that name")
        QVERIFY(QDir().mkdir(named));
    if (tag == "read-only folder") {
        QVERIFY(QFile::setPermissions(".", QFile::ReadOwner | QFile::ExeOwner));
        if (::access(".", W_OK) == 0) {
            QFile::setPermissions(".", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user writes into read-only folders");
        }
    }

    Console console;
    console.SetText(IDC_SERIAL_NO, QString::fromLatin1(serialNo));
    console.probe.CountPosRequestsUpTo(1);
    console.Feed(ExamplePosition());
    const QString notice = console.probe.NoticeText();
    QVERIFY2(notice.contains(named), qPrintable(notice));
    if (tag == "full disk")
        QVERIFY2(notice.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(notice));
    if (tag == "a folder by that name")
        QVERIFY2(notice.contains(QString::fromLocal8Bit(std::strerror(EISDIR))), qPrintable(notice));

    // Told once: a second failing record leaves the line as the operator left it.
    console.probe.ClearNotice();
    console.Feed(ExamplePosition());
    QCOMPARE(console.probe.NoticeText(), QString());
    QCOMPARE(console.probe.Counters().PosSuccesses(), 2);
    QCOMPARE(console.Text(IDC_POS_RATE), QStringLiteral("成功率:200.00%"));
    QCOMPARE(console.Text(IDC_POS_RESULT), ExamplePositionText());
    QVERIFY(!QFile::exists(QStringLiteral("../up_定位结果.txt")));
    QVERIFY(!QFile::exists(QStringLiteral(".._定位结果.txt")));
    QVERIFY(!QDir("a").exists());
    QVERIFY(QFile::setPermissions(".", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // A record that goes through takes the notice down and re-arms it.
    console.probe.Session().ShowNotice(QStringLiteral("still up"));
    console.SetText(IDC_SERIAL_NO, QStringLiteral("ok"));
    console.Feed(ExamplePosition());
    QVERIFY(QFile::exists(QStringLiteral("ok_定位结果.txt")));
    QCOMPARE(console.probe.NoticeText(), QString());
    if (tag == "read-only folder")
        return; // the folder is writable again
    console.SetText(IDC_SERIAL_NO, QString::fromLatin1(serialNo));
    console.Feed(ExamplePosition());
    QVERIFY2(console.probe.NoticeText().contains(named), qPrintable(console.probe.NoticeText()));
    QCOMPARE(console.probe.Counters().PosSuccesses(), 4);
}

QTEST_MAIN(TestResultLogs)
#include "tst_resultlogs.moc"
