// The parts of the served bench that need no running bench: where it
// listens, the token file, a request's head, and the refusal to open an
// address other machines reach without a token.

#include "Bench.h"
#include "BenchServer.h"
#include "HttpRequest.h"
#include "ServeAddress.h"
#include "ServeToken.h"

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Checks address parsing, token files and their comparison, request heads, and when a CBenchServer
// may listen and whom it answers. Qt Test runs a slot once per row of the slot with the same name
// plus _data, so most cases are added as rows, and each QFETCH must match its column's name and
// type. The class holds no state: folders, servers and sockets are made inside the slots, which
// can therefore run alone or in any order. Where a server is needed it lives in the test's own
// process, on a bench with no terminals added.
class TstServeParts : public QObject {
    Q_OBJECT

private slots:
    void addresses_data();
    void addresses();
    void tokenFiles_data();
    void tokenFiles();
    void tokensCompared();
    void requestHeads_data();
    void requestHeads();
    void otherMachinesNeedAToken();
    void withoutATokenOnlyThisMachinesNames_data();
    void withoutATokenOnlyThisMachinesNames();
};

void TstServeParts::addresses_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("address");   // empty: refused
    // Ignored for refused rows, because addresses() returns before comparing it.
    QTest::addColumn<bool>("loopback");

    QTest::newRow("port alone is the loopback") << "8080" << "127.0.0.1:8080" << true;
    // Port 0 must survive parsing as 0: the system picks the real port only when the socket is
    // bound.
    QTest::newRow("any free port") << "0" << "127.0.0.1:0" << true;
    QTest::newRow("localhost") << "localhost:9" << "127.0.0.1:9" << true;
    QTest::newRow("all interfaces") << "0.0.0.0:8080" << "0.0.0.0:8080" << false;
    QTest::newRow("one interface") << "192.168.1.5:80" << "192.168.1.5:80" << false;
    QTest::newRow("IPv6 loopback") << "[::1]:8080" << "[::1]:8080" << true;
    QTest::newRow("IPv6 any") << "[::]:8080" << "[::]:8080" << false;
    // One above the highest 16-bit port. Cut to 16 bits it would become 0, which the row for any
    // free port accepts, so the range has to be checked before narrowing.
    QTest::newRow("port too high") << "65536" << "" << false;
    QTest::newRow("no port") << "127.0.0.1:" << "" << false;
    QTest::newRow("signed port") << "+80" << "" << false;
    QTest::newRow("a host name") << "bench.lab:80" << "" << false;
    QTest::newRow("empty") << "" << "" << false;
}

void TstServeParts::addresses()
{
    QFETCH(QString, given);
    QFETCH(QString, address);
    QFETCH(bool, loopback);
    QString error;
    const std::optional<ServeAddress> parsed = ParseServeAddress(given, &error);
    QCOMPARE(parsed.has_value(), !address.isEmpty());
    if (!parsed) {
        // The message must quote the input, so the user sees which argument was refused.
        QVERIFY(error.contains(given));
        return;
    }
    QCOMPARE(parsed->Text(), address);
    QCOMPARE(parsed->IsLoopback(), loopback);
}

void TstServeParts::tokenFiles_data()
{
    QTest::addColumn<QByteArray>("content");   // "FIFO": a named pipe; "FOLDER": a folder
    QTest::addColumn<QByteArray>("token");     // empty: refused

    QTest::newRow("one line") << QByteArray("abcdefghijklmnop1234\n") << QByteArray("abcdefghijklmnop1234");
    // Only the first line counts, and the blanks and carriage return around it are dropped,
    // leaving 19 characters.
    QTest::newRow("blanks and later lines") << QByteArray("  s3cret-token_0123.~ \r\nsecond line\n")
                                            << QByteArray("s3cret-token_0123.~");
    QTest::newRow("too short") << QByteArray("short\n") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("a blank inside") << QByteArray("abcdefgh ijklmnopq\n") << QByteArray();
    // The letter itself is accepted in other rows, so only the length can refuse this one.
    QTest::newRow("too long") << QByteArray(300, 'a') << QByteArray();
    // A plain blocking open of a pipe for reading waits for a writer, and none comes here, so the
    // reader has to notice the file's kind or the test hangs.
    QTest::newRow("a named pipe is not read") << QByteArray("FIFO") << QByteArray();
    QTest::newRow("a folder") << QByteArray("FOLDER") << QByteArray();
}

void TstServeParts::tokenFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, token);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("token"));
    if (content == "FIFO") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (content == "FOLDER") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("token")));
    } else {
        // The file object ends with this branch, which flushes and closes it; ReadServeToken below
        // then finds all the bytes on disk.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString error;
    QCOMPARE(ReadServeToken(path, &error), token);
    // Exactly one of token and error is filled: a refusal without a reason fails here, and so does
    // a token that comes with an error.
    QCOMPARE(error.isEmpty(), !token.isEmpty());
    QCOMPARE(ReadServeToken(dir.filePath(QStringLiteral("missing")), &error), QByteArray());
}

void TstServeParts::tokensCompared()
{
    const QByteArray a = NewServeToken();
    const QByteArray b = NewServeToken();
    QCOMPARE(a.size(), 43);
    QVERIFY(a != b);
    QVERIFY(SameToken(a, a));
    QVERIFY(!SameToken(b, a));
    // Lengths 42 and 44 against 43: a comparison that stops at the shorter of the two would accept
    // both.
    QVERIFY(!SameToken(a.chopped(1), a));
    QVERIFY(!SameToken(a + 'x', a));
    QVERIFY(!SameToken(QByteArray(), a));
    // No token set lets nothing through by accident.
    QVERIFY(!SameToken(QByteArray(), QByteArray()));
}

void TstServeParts::requestHeads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("parse");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("token");   // the query's, decoded

    // The parse result travels as int, a type Qt Test can already store in a column and print.
    const int complete = int(HeadParse::Complete);
    QTest::newRow("plain") << QByteArray("GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n") << complete
                           << QByteArray("/metrics") << QByteArray();
    // %2D is the hyphen, so ab%2Dc must come out as ab-c; the path stops at the question mark, and
    // the token is found though it is not the first parameter.
    QTest::newRow("query token, percent-encoded") << QByteArray("GET /?a=1&token=ab%2Dc HTTP/1.1\r\n\r\n") << complete
                                                  << QByteArray("/") << QByteArray("ab-c");
    QTest::newRow("not yet complete") << QByteArray("GET / HTTP/1.1\r\nHost:") << int(HeadParse::Incomplete)
                                      << QByteArray() << QByteArray();
    // The blank line is there, so more bytes could not mend this head: it is malformed, not
    // incomplete.
    QTest::newRow("no HTTP version") << QByteArray("GET /\r\n\r\n") << int(HeadParse::Malformed) << QByteArray()
                                     << QByteArray();
    QTest::newRow("absolute target") << QByteArray("GET http://x/ HTTP/1.1\r\n\r\n") << int(HeadParse::Malformed)
                                     << QByteArray() << QByteArray();
    QTest::newRow("header without a name") << QByteArray("GET / HTTP/1.1\r\n: x\r\n\r\n") << int(HeadParse::Malformed)
                                           << QByteArray() << QByteArray();
    // No blank line ever ends this head. Calling it incomplete would have the caller wait and
    // buffer without limit, so size must win over waiting.
    QTest::newRow("endless head") << QByteArray("GET / HTTP/1.1\r\nX: ") + QByteArray(9000, 'a')
                                  << int(HeadParse::TooLarge) << QByteArray() << QByteArray();
}

void TstServeParts::requestHeads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, parse);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, token);
    HttpRequest request;
    QCOMPARE(int(ParseRequestHead(bytes, &request)), parse);
    if (parse != int(HeadParse::Complete))
        return;
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, path);
    QCOMPARE(request.QueryValue("token"), token);
}

// Refused before any socket is opened: nothing to race against.
void TstServeParts::otherMachinesNeedAToken()
{
    // Declared before the server, so it is destroyed after it.
    CBench bench([] { return qint64(0); });
    CBenchServer server(bench, [] { return BenchSummary(); });
    ServeAddress everywhere;
    everywhere.host = QHostAddress(QHostAddress::AnyIPv4);
    QString error;
    QVERIFY(!server.Listen(everywhere, &error));
    // Checks the reason too, so that a failure to bind, say, does not pass for the refusal meant
    // here.
    QVERIFY2(error.contains(QLatin1String("token")), qPrintable(error));
    QVERIFY(!server.IsListening());
}

// A page of another site whose name the attacker pointed at 127.0.0.1
// sends that name: a server with no token answers this machine's names only.
void TstServeParts::withoutATokenOnlyThisMachinesNames_data()
{
    // The port is unknown until the server listens, so %P stands for it; an empty value sends no
    // Host line at all.
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<int>("status");

    QTest::newRow("its address") << QByteArray("127.0.0.1:%P") << 200;
    QTest::newRow("localhost") << QByteArray("localhost:%P") << 200;
    QTest::newRow("IPv6 loopback") << QByteArray("[::1]:%P") << 200;
    QTest::newRow("no Host header") << QByteArray() << 200;
    QTest::newRow("another name") << QByteArray("rebound.example:%P") << 403;
    QTest::newRow("another address") << QByteArray("192.168.1.5:%P") << 403;
}

void TstServeParts::withoutATokenOnlyThisMachinesNames()
{
    QFETCH(QByteArray, host);
    QFETCH(int, status);
    CBench bench([] { return qint64(0); });
    CBenchServer server(bench, [] { return BenchSummary(); });
    QString error;
    // No token is set, so this succeeds only while a default ServeAddress stays on the loopback.
    QVERIFY2(server.Listen(ServeAddress(), &error), qPrintable(error));
    const QByteArray port = QByteArray::number(server.Address().port);
    QTcpSocket client;
    // Every row connects over the loopback, so the Host line alone decides between 200 and 403.
    // The request may be written at once, as the socket buffers it until it is connected.
    client.connectToHost(QHostAddress::LocalHost, server.Address().port);
    client.write("GET /api/bench HTTP/1.1\r\n"
                 + (host.isEmpty() ? QByteArray() : "Host: " + host.replace("%P", port) + "\r\n") + "\r\n");
    QByteArray reply;
    // Client and server share this thread, so the wait must run the event loop; a blocking wait on
    // the socket would keep the server from answering. Each try collects what has arrived, then
    // checks whether the server has closed the connection, which it must do after its reply.
    QTRY_VERIFY_WITH_TIMEOUT((reply += client.readAll(), client.state() == QAbstractSocket::UnconnectedState), 5000);
    reply += client.readAll();
    // The second word of "HTTP/1.1 403 …" is the status; an empty reply gives 0, which matches no
    // row.
    QCOMPARE(reply.split(' ').value(1).toInt(), status);
}

// Provides the core application that the sockets' event loop needs, without a display.
QTEST_GUILESS_MAIN(TstServeParts)
#include "tst_serveparts.moc"
