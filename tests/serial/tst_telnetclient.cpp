// The RFC 2217 client's parser and encoder, as bytes on the wire, and the
// network port addresses the console takes.

#include "NetPortAddress.h"
#include "TelnetClient.h"

#include <QTest>

using namespace Telnet;

namespace {

// Taking ints lets values above 127 stand in the braces, where a list of char would reject them as
// narrowing.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(char(value));
    return bytes;
}

} // namespace

// The client is driven purely through calls: bytes go in through Receive, which returns the data,
// while answers and COM-PORT replies are collected separately. Option states last as long as the
// client, so each test makes its own.
class tst_TelnetClient : public QObject {
    Q_OBJECT

private slots:
    void dataIsUndoubled_data();
    void dataIsUndoubled();
    void splitAtEveryByteGivesTheSame();
    void negotiation_data();
    void negotiation();
    void greetingThenAcknowledgementsSettleWithoutEcho();
    void comPortReplies_data();
    void comPortReplies();
    void signatureRequestIsAnswered();
    void overlongSubnegotiationIsDropped();
    void requestsDoubleTheirIacs();
    void addresses_data();
    void addresses();
};

// What the server sends as data, and what the owner gets.
void tst_TelnetClient::dataIsUndoubled_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QByteArray>("data");
    // Zero bytes and the CR LF pair pass unchanged; the client does none of the line-end
    // translation of a text terminal.
    QTest::newRow("plain, zero bytes kept") << Bytes({'$', 0, 'A', 0x0D, 0x0A}) << Bytes({'$', 0, 'A', 0x0D, 0x0A});
    // 255 is IAC, which starts a command. Sent twice, it stands for one data byte of that value.
    QTest::newRow("doubled 0xFF is one") << Bytes({1, 255, 255, 2}) << Bytes({1, 255, 2});
    QTest::newRow("four 0xFF are two") << Bytes({255, 255, 255, 255}) << Bytes({255, 255});
    // NOP (241) and GA (249) end with the command byte, so the byte that follows is data again.
    QTest::newRow("NOP and GA carry nothing") << Bytes({1, 255, 241, 2, 255, 249}) << Bytes({1, 2});
    // WILL (251) takes an option byte, so the 3 belongs to the command and only the 2 is data.
    QTest::newRow("option among data") << Bytes({1, 255, 251, 3, 2}) << Bytes({1, 2});
    QTest::newRow("subnegotiation among data")
        << Bytes({1, 255, 250, 44, 107, 0x30, 255, 240, 2}) << Bytes({1, 2});
    // IAC is followed by WILL instead of SE. The open subnegotiation ends there, the WILL is still
    // read as a command with its option 3, and the 2 comes out as data.
    QTest::newRow("subnegotiation without IAC SE ends at the next command")
        << Bytes({1, 255, 250, 44, 107, 0x30, 255, 251, 3, 2}) << Bytes({1, 2});
}

void tst_TelnetClient::dataIsUndoubled()
{
    QFETCH(QByteArray, wire);
    QFETCH(QByteArray, data);
    CTelnetClient client;
    QCOMPARE(client.Receive(wire), data);
}

// TCP cuts the stream anywhere: a command or a doubled 0xFF split across
// reads is put together.
void tst_TelnetClient::splitAtEveryByteGivesTheSame()
{
    // Holds one of each thing that can be cut: two doubled 0xFF, a DO BINARY, and a baud rate
    // reply whose bytes 0x25 0x80 mean 9600.
    const QByteArray wire = Bytes({'$', 255, 255, 255, 253, 0, 'x', 255, 250, 44, 101, 0, 0, 0x25, 0x80, 255, 240,
                                   255, 255, 'y'});
    CTelnetClient whole;
    const QByteArray expected = whole.Receive(wire);
    QCOMPARE(expected, Bytes({'$', 255, 'x', 255, 'y'}));
    CTelnetClient bytewise;
    QByteArray data;
    // One byte per call puts a cut at every position, so the parser has to keep its state between
    // calls.
    for (const char byte : wire)
        data += bytewise.Receive(&byte, 1);
    QCOMPARE(data, expected);
    // The data alone would not show a command lost at a cut. The answer to DO BINARY and the baud
    // rate reply must be the same as well.
    QCOMPARE(bytewise.TakeAnswer(), whole.TakeAnswer());
    QCOMPARE(bytewise.TakeReplies(), whole.TakeReplies());
}

// The server's offer or request, and the client's answer, before the client
// has said anything itself.
void tst_TelnetClient::negotiation_data()
{
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("DO COM-PORT: WILL") << Bytes({255, kDo, kComPort}) << Bytes({255, kWill, kComPort});
    QTest::newRow("DO BINARY: WILL") << Bytes({255, kDo, kBinary}) << Bytes({255, kWill, kBinary});
    QTest::newRow("WILL BINARY: DO") << Bytes({255, kWill, kBinary}) << Bytes({255, kDo, kBinary});
    QTest::newRow("WILL SGA: DO") << Bytes({255, kWill, kSuppressGoAhead}) << Bytes({255, kDo, kSuppressGoAhead});
    // Option 1 is ECHO. An unwanted offer is refused with DONT and an unwanted request with WONT,
    // as for TERMINAL-TYPE (24) in the next row.
    QTest::newRow("WILL ECHO refused") << Bytes({255, kWill, 1}) << Bytes({255, kDont, 1});
    QTest::newRow("DO TERMINAL-TYPE refused") << Bytes({255, kDo, 24}) << Bytes({255, kWont, 24});
    // COM-PORT is accepted in one direction only: the client may perform it when asked with DO,
    // but declines a server that offers it.
    QTest::newRow("WILL COM-PORT: a server's is not wanted") << Bytes({255, kWill, kComPort})
                                                            << Bytes({255, kDont, kComPort});
    // The option is already off, so nothing changes and nothing is sent. Answering a message that
    // changes nothing could go on without end.
    QTest::newRow("DONT of an option never on: silence") << Bytes({255, kDont, kBinary}) << QByteArray();
    QTest::newRow("WONT of an option never on: silence") << Bytes({255, kWont, 1}) << QByteArray();
    QTest::newRow("the same offer twice is answered once")
        << Bytes({255, kWill, kBinary, 255, kWill, kBinary}) << Bytes({255, kDo, kBinary});
    // Switching off an option that was on is a change, so it is confirmed with WONT.
    QTest::newRow("on, then off") << Bytes({255, kDo, kBinary, 255, kDont, kBinary})
                                  << Bytes({255, kWill, kBinary, 255, kWont, kBinary});
}

void tst_TelnetClient::negotiation()
{
    QFETCH(QByteArray, server);
    QFETCH(QByteArray, answer);
    CTelnetClient client;
    // Negotiation bytes must never show up among the data.
    QCOMPARE(client.Receive(server), QByteArray());
    QCOMPARE(client.TakeAnswer(), answer);
}

// Options the client asked for are only acknowledged by the server: no
// answer goes back, or two sides would echo each other for ever.
void tst_TelnetClient::greetingThenAcknowledgementsSettleWithoutEcho()
{
    CTelnetClient client;
    // Greeting() also records the five options as asked for. That is why the server's DO and WILL
    // below count as acknowledgements, while in the rows above the same bytes draw an answer.
    QCOMPARE(client.Greeting(), Bytes({255, kWill, kComPort, 255, kWill, kBinary, 255, kWill, kSuppressGoAhead,
                                       255, kDo, kBinary, 255, kDo, kSuppressGoAhead}));
    QVERIFY(!client.ComPortAccepted());
    // Sending the greeting is not enough; the state changes only when the server has responded.
    QVERIFY(!client.HasNegotiated());
    // The server agrees to COM-PORT and to BINARY both ways, and refuses SUPPRESS-GO-AHEAD both
    // ways, so acceptance and refusal are covered in one pass.
    client.Receive(Bytes({255, kDo, kComPort, 255, kDo, kBinary, 255, kWill, kBinary, 255, kDont, kSuppressGoAhead,
                          255, kWont, kSuppressGoAhead}));
    QCOMPARE(client.TakeAnswer(), QByteArray());
    QVERIFY(client.ComPortAccepted());
    QVERIFY(client.HasNegotiated());
    QCOMPARE(client.Ours(kBinary), CTelnetClient::OptionState::Yes);
    QCOMPARE(client.Theirs(kBinary), CTelnetClient::OptionState::Yes);
    // A refusal settles the option as off and is not followed by another request.
    QCOMPARE(client.Ours(kSuppressGoAhead), CTelnetClient::OptionState::No);
    QCOMPARE(client.Theirs(kSuppressGoAhead), CTelnetClient::OptionState::No);
}

void tst_TelnetClient::comPortReplies_data()
{
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("value");
    // A server's reply carries the client's command number plus 100: 101 answers command 1, the
    // baud rate.
    QTest::newRow("baud 9600") << Bytes({255, kSb, kComPort, 101, 0, 0, 0x25, 0x80, 255, kSe})
                               << int(ComPortCommand::SetBaudRate) << Bytes({0, 0, 0x25, 0x80});
    // Doubling applies inside a subnegotiation too. The five bytes on the wire become four, and
    // without that step the rate would be misread.
    QTest::newRow("baud with a doubled 0xFF") << Bytes({255, kSb, kComPort, 101, 0, 0, 255, 255, 0, 255, kSe})
                                              << int(ComPortCommand::SetBaudRate) << Bytes({0, 0, 255, 0});
    // Bytes beyond the four of the rate are kept in the value, so whoever reads the rate must take
    // the first four: 0x0001C200, or 115200.
    QTest::newRow("baud with bytes after it") << Bytes({255, kSb, kComPort, 101, 0, 1, 0xC2, 0, 7, 7, 255, kSe})
                                              << int(ComPortCommand::SetBaudRate) << Bytes({0, 1, 0xC2, 0, 7, 7});
    QTest::newRow("line state") << Bytes({255, kSb, kComPort, 106, 0x12, 255, kSe})
                                << int(ComPortCommand::NotifyLineState) << Bytes({0x12});
    QTest::newRow("modem state") << Bytes({255, kSb, kComPort, 107, 0xB0, 255, kSe})
                                 << int(ComPortCommand::NotifyModemState) << Bytes({0xB0});
    QTest::newRow("purge") << Bytes({255, kSb, kComPort, 112, 3, 255, kSe}) << int(ComPortCommand::PurgeData)
                           << Bytes({3});
}

void tst_TelnetClient::comPortReplies()
{
    QFETCH(QByteArray, server);
    QFETCH(int, command);
    QFETCH(QByteArray, value);
    CTelnetClient client;
    client.Receive(server);
    const QList<ComPortReply> replies = client.TakeReplies();
    QCOMPARE(replies.size(), 1);
    QCOMPARE(int(replies[0].command), command);
    QCOMPARE(replies[0].value, value);
    // Taking the replies empties the list, so none is handed out twice.
    QVERIFY(client.TakeReplies().isEmpty());
}

void tst_TelnetClient::signatureRequestIsAnswered()
{
    CTelnetClient client;
    // Command 100 without a value asks for the client's signature. It produces an answer to send,
    // not a reply for the owner.
    client.Receive(Bytes({255, kSb, kComPort, 100, 255, kSe}));
    QVERIFY(client.TakeReplies().isEmpty());
    QCOMPARE(client.TakeAnswer(), CTelnetClient::ComPortRequest(ComPortCommand::Signature, "Corvane"));
    // A server's own signature is a reply like any other.
    client.Receive(Bytes({255, kSb, kComPort, 100, 's', '2', 'n', 255, kSe}));
    // value(0) yields an empty reply if the list is empty, so a missing reply fails the comparison
    // instead of aborting the program.
    QCOMPARE(client.TakeReplies().value(0).value, QByteArray("s2n"));
}

// A server that never ends its subnegotiation costs no memory, and the
// data after its end flows again.
void tst_TelnetClient::overlongSubnegotiationIsDropped()
{
    CTelnetClient client;
    QByteArray wire = Bytes({255, kSb, kComPort, 107});
    wire += QByteArray(100000, 'z');
    wire += Bytes({255, kSe, 'o', 'k'});
    QCOMPARE(client.Receive(wire), QByteArray("ok"));
    // The overlong subnegotiation is dropped whole; no shortened reply is made of its first bytes.
    QVERIFY(client.TakeReplies().isEmpty());
}

void tst_TelnetClient::requestsDoubleTheirIacs()
{
    QCOMPARE(CTelnetClient::EscapeData(Bytes({'$', 255, 0, 255})), Bytes({'$', 255, 255, 0, 255, 255}));
    // The rate goes out as four bytes, highest first: 0x0001C200 is 115200.
    QCOMPARE(CTelnetClient::BaudRateRequest(0x0001C200), Bytes({255, kSb, kComPort, 1, 0, 1, 0xC2, 0, 255, kSe}));
    // The value byte 255 is doubled and the closing IAC follows it, hence three in a row.
    // Undoubled, it would pair with that IAC and the request would have no end.
    QCOMPARE(CTelnetClient::BaudRateRequest(0xFF), Bytes({255, kSb, kComPort, 1, 0, 0, 0, 255, 255, 255, kSe}));
    QCOMPARE(CTelnetClient::ByteRequest(ComPortCommand::PurgeData, kPurgeBoth),
             Bytes({255, kSb, kComPort, 12, 3, 255, kSe}));
}

void tst_TelnetClient::addresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("good");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("rfc2217");
    QTest::newRow("raw IPv4") << "socket://127.0.0.1:4001" << true << "127.0.0.1" << 4001 << false;
    QTest::newRow("rfc2217 name") << "rfc2217://ser2net.lab:2217" << true << "ser2net.lab" << 2217 << true;
    QTest::newRow("IPv6 in brackets") << "rfc2217://[::1]:7000" << true << "::1" << 7000 << true;
    // The scheme is matched without regard to case, and 1 is the lowest port accepted.
    QTest::newRow("scheme in capitals") << "SOCKET://localhost:1" << true << "localhost" << 1 << false;
    // Without brackets there is no telling which colon starts the port, so the address is refused
    // rather than guessed at.
    QTest::newRow("IPv6 without brackets") << "socket://::1:7000" << false << "" << 0 << false;
    QTest::newRow("no port") << "socket://host" << false << "" << 0 << false;
    QTest::newRow("port 0") << "socket://host:0" << false << "" << 0 << false;
    // 65536 is one more than 16 bits hold, and cut down to them it would turn into port 0.
    QTest::newRow("port too large") << "socket://host:65536" << false << "" << 0 << false;
    QTest::newRow("empty host") << "rfc2217://:4000" << false << "" << 0 << false;
    QTest::newRow("bad name") << "socket://a_b:4000" << false << "" << 0 << false;
    QTest::newRow("no IPv6 in brackets") << "socket://[host]:4000" << false << "" << 0 << false;
    QTest::newRow("other scheme") << "telnet://host:23" << false << "" << 0 << false;
}

void tst_TelnetClient::addresses()
{
    QFETCH(QString, text);
    QFETCH(bool, good);
    QString why;
    const std::optional<NetPortAddress> address = ParseNetPortAddress(text, &why);
    QCOMPARE(address.has_value(), good);
    if (!good) {
        // A refusal must come with a reason. The host and port columns of these rows are mere
        // fillers and are not fetched.
        QVERIFY(!why.isEmpty());
        return;
    }
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(bool, rfc2217);
    QCOMPARE(address->host, host);
    QCOMPARE(int(address->port), port);
    QCOMPARE(address->kind == NetPortAddress::Rfc2217, rfc2217);
    // Text() must produce something that parses again to the same host. For "::1" this works only
    // if the brackets are put back.
    QCOMPARE(ParseNetPortAddress(address->Text())->host, host);
}

// No application object is created, so nothing tested here may depend on an event loop.
QTEST_APPLESS_MAIN(tst_TelnetClient)
#include "tst_telnetclient.moc"
