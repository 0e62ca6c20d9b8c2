// A result log held open between records still behaves as if each record
// opened the file by its name: whatever the operator does to the file in
// between, the next record lands in the file that the name names now.

#include "AppendFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

namespace {

QByteArray ContentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

class TestAppendFile : public QObject {
    Q_OBJECT

private slots:
    void secondRecordAfterOperatorAction_data();
    void secondRecordAfterOperatorAction();
    void otherNameOpensOtherFile();
    void failureReportsTheSystemError();
};

void TestAppendFile::secondRecordAfterOperatorAction_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("named");   // the file at the log's name afterwards
    QTest::addColumn<QByteArray>("aside");   // the file the operator put aside, if any

    QTest::newRow("nothing") << "nothing" << QByteArray("one\ntwo\n") << QByteArray("<missing>");
    QTest::newRow("moved away") << "move" << QByteArray("two\n") << QByteArray("one\n");
    QTest::newRow("deleted") << "delete" << QByteArray("two\n") << QByteArray("<missing>");
    QTest::newRow("replaced") << "replace" << QByteArray("new\ntwo\n") << QByteArray("one\n");
    QTest::newRow("emptied") << "truncate" << QByteArray("two\n") << QByteArray("<missing>");
}

void TestAppendFile::secondRecordAfterOperatorAction()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, named);
    QFETCH(QByteArray, aside);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    const QString asidePath = dir.filePath(QStringLiteral("aside.txt"));
    const QByteArray encoded = QFile::encodeName(path);
    CAppendFile log;
    QCOMPARE(log.Append(encoded, "one\n"), 0);

    if (action == "move")
        QVERIFY(QFile::rename(path, asidePath));
    else if (action == "delete")
        QVERIFY(QFile::remove(path));
    else if (action == "replace") {
        QVERIFY(QFile::rename(path, asidePath));
        QVERIFY(WriteFile(path, "new\n"));
    } else if (action == "truncate")
        QVERIFY(WriteFile(path, QByteArray()));

    QCOMPARE(log.Append(encoded, "two\n"), 0);
    QCOMPARE(ContentsOf(path), named);
    QCOMPARE(ContentsOf(asidePath), aside);
}

// The serial number names the file; a new one starts a new file, and the
// old one keeps what it had.
void TestAppendFile::otherNameOpensOtherFile()
{
    QTemporaryDir dir;
    CAppendFile log;
    QCOMPARE(log.Append(QFile::encodeName(dir.filePath("a.txt")), "1"), 0);
    QCOMPARE(log.Append(QFile::encodeName(dir.filePath("b.txt")), "2"), 0);
    QCOMPARE(log.Append(QFile::encodeName(dir.filePath("a.txt")), "3"), 0);
    QCOMPARE(ContentsOf(dir.filePath("a.txt")), QByteArray("13"));
    QCOMPARE(ContentsOf(dir.filePath("b.txt")), QByteArray("2"));
}

void TestAppendFile::failureReportsTheSystemError()
{
    QTemporaryDir dir;
    CAppendFile log;
    QCOMPARE(log.Append(QFile::encodeName(dir.filePath("no/such/folder.txt")), "x"), ENOENT);
    QVERIFY(QDir(dir.path()).mkdir("folder.txt"));
    QCOMPARE(log.Append(QFile::encodeName(dir.filePath("folder.txt")), "x"), EISDIR);
    if (QFile::exists("/dev/full"))
        QCOMPARE(log.Append("/dev/full", "x"), ENOSPC);
    // A failure leaves nothing behind that stops the next record.
    QCOMPARE(log.Append(QFile::encodeName(dir.filePath("ok.txt")), "y"), 0);
    QCOMPARE(ContentsOf(dir.filePath("ok.txt")), QByteArray("y"));
}

QTEST_GUILESS_MAIN(TestAppendFile)
#include "tst_appendfile.moc"
