// A result log held open between records still behaves as if each record
// opened the file by its name: whatever the operator does to the file in
// between, the next record lands in the file that the name names now.

#include "AppendFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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
    void onlyRegularFilesAreWritten_data();
    void onlyRegularFilesAreWritten();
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
    // A failure leaves nothing behind that stops the next record.
    QCOMPARE(log.Append(QFile::encodeName(dir.filePath("ok.txt")), "y"), 0);
    QCOMPARE(ContentsOf(dir.filePath("ok.txt")), QByteArray("y"));
}

// Whatever stands at the name, the record is refused or written at once:
// a FIFO would otherwise hold the console in open() until a reader came, and
// a reader would get records meant for a file.
void TestAppendFile::onlyRegularFilesAreWritten_data()
{
    QTest::addColumn<QString>("standing");   // what is at the log's name
    QTest::addColumn<int>("error");

    QTest::newRow("FIFO, nobody reading") << "fifo" << kNotRegularFile;
    QTest::newRow("FIFO with a reader") << "fifo+reader" << kNotRegularFile;
    QTest::newRow("link to a FIFO") << "link>fifo" << kNotRegularFile;
    QTest::newRow("link to /dev/null") << "link>/dev/null" << kNotRegularFile;
    QTest::newRow("link to /dev/full") << "link>/dev/full" << kNotRegularFile;
    QTest::newRow("socket") << "socket" << kNotRegularFile;
    QTest::newRow("folder") << "folder" << EISDIR;
    QTest::newRow("link to a file") << "link>file" << 0;
}

void TestAppendFile::onlyRegularFilesAreWritten()
{
    QFETCH(QString, standing);
    QFETCH(int, error);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    const QByteArray encoded = QFile::encodeName(path);
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo")));
    QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("file")), "old\n"));
    int reader = -1;
    int socketFd = -1;
    if (standing.startsWith("fifo")) {
        QVERIFY(QFile::rename(dir.filePath(QStringLiteral("fifo")), path));
        if (standing.endsWith("+reader"))
            QVERIFY((reader = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK)) >= 0);
    } else if (standing.startsWith("link>")) {
        const QString target = standing.mid(5);
        QVERIFY(QFile::link(target.startsWith('/') ? target : dir.filePath(target), path));
    } else if (standing == "socket") {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (encoded.size() >= qsizetype(sizeof address.sun_path))
            QSKIP("the temporary folder's path is too long for a socket");
        std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(::bind(socketFd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0);
    } else if (standing == "folder") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("log.txt")));
    }

    // A new file never takes a name that anything holds.
    CAppendFile made;
    QCOMPARE(made.CreateNew(encoded), EEXIST);
    CAppendFile log;
    QCOMPARE(log.Append(encoded, "record\n"), error);
    QCOMPARE(log.Append(encoded, "again\n"), error);   // the next record is judged afresh
    if (reader >= 0) {
        char got[16];
        QCOMPARE(::read(reader, got, sizeof got), ssize_t(0));   // no writer ever came
        ::close(reader);
    }
    if (socketFd >= 0)
        ::close(socketFd);
    if (standing == "link>file")
        QCOMPARE(ContentsOf(dir.filePath(QStringLiteral("file"))), QByteArray("old\nrecord\nagain\n"));
}

QTEST_GUILESS_MAIN(TestAppendFile)
#include "tst_appendfile.moc"
