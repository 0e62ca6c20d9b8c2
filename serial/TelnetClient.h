#pragma once
// The client's side of a Telnet connection carrying a serial line with the
// COM-PORT-OPTION (RFC 854, 855, 856, 858 and 2217), as pure bytes in and
// bytes out: the network worker feeds it what the server sent and writes
// what it hands back. It knows no socket and no clock.
//
// Data 0xFF travels doubled (IAC IAC) in both directions, inside
// subnegotiations too. The client wants BINARY and SUPPRESS-GO-AHEAD both
// ways and offers COM-PORT-OPTION; every other option is refused.

#include <QByteArray>
#include <QList>
#include <cstdint>

namespace Telnet {
constexpr unsigned char kIac = 255;
constexpr unsigned char kDont = 254;
constexpr unsigned char kDo = 253;
constexpr unsigned char kWont = 252;
constexpr unsigned char kWill = 251;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;

constexpr unsigned char kBinary = 0;
constexpr unsigned char kSuppressGoAhead = 3;
constexpr unsigned char kComPort = 44;

// RFC 2217's commands as the client sends them; the server answers each
// with the same code plus 100.
enum class ComPortCommand : unsigned char {
    Signature = 0,
    SetBaudRate = 1,
    SetDataSize = 2,
    SetParity = 3,
    SetStopSize = 4,
    SetControl = 5,
    NotifyLineState = 6,
    NotifyModemState = 7,
    FlowControlSuspend = 8,
    FlowControlResume = 9,
    SetLineStateMask = 10,
    SetModemStateMask = 11,
    PurgeData = 12,
};
constexpr unsigned char kServerCodeOffset = 100;

constexpr unsigned char kParityNone = 1;
constexpr unsigned char kStopBitsOne = 1;
constexpr unsigned char kControlNoFlowControl = 1;
constexpr unsigned char kControlRtsOn = 11;
constexpr unsigned char kPurgeBoth = 3;
// NOTIFY-LINESTATE bits that say a byte was damaged or lost on the line.
constexpr unsigned char kLineOverrun = 0x02;
constexpr unsigned char kLineParity = 0x04;
constexpr unsigned char kLineFraming = 0x08;
constexpr unsigned char kLineBreak = 0x10;
constexpr unsigned char kLineErrors = kLineOverrun | kLineParity | kLineFraming | kLineBreak;
} // namespace Telnet

// What the server said with the COM-PORT-OPTION: `command` is the client's
// code (the server's minus 100), `value` the bytes after it, undoubled.
struct ComPortReply {
    Telnet::ComPortCommand command;
    QByteArray value;
    bool operator==(const ComPortReply &other) const
    {
        return command == other.command && value == other.value;
    }
};

class CTelnetClient {
public:
    // Where an option stands on one side of the connection (RFC 1143's
    // states, without its queue: this client never changes its mind).
    enum class OptionState { No, Yes, WantYes };

    CTelnetClient();

    // What the client says first: WILL COM-PORT-OPTION, WILL and DO BINARY,
    // WILL and DO SUPPRESS-GO-AHEAD.
    QByteArray Greeting();

    // The data in what the server sent, commands taken out. Answers to its
    // negotiation gather for TakeAnswer(), its COM-PORT-OPTION replies for
    // TakeReplies(). A command split across calls is put together.
    QByteArray Receive(const char *bytes, qsizetype length);
    QByteArray Receive(const QByteArray &bytes) { return Receive(bytes.constData(), bytes.size()); }
    QByteArray TakeAnswer();
    QList<ComPortReply> TakeReplies();

    // The server agreed that this client may send COM-PORT-OPTION commands.
    bool ComPortAccepted() const { return m_us[Telnet::kComPort] == OptionState::Yes; }
    // The server has answered some negotiation, whatever it said.
    bool HasNegotiated() const { return m_bNegotiated; }
    OptionState Ours(unsigned char option) const { return m_us[option]; }
    OptionState Theirs(unsigned char option) const { return m_them[option]; }

    // Data for the server, 0xFF doubled.
    static QByteArray EscapeData(const QByteArray &data);
    // IAC SB COM-PORT-OPTION <command> <value, 0xFF doubled> IAC SE.
    static QByteArray ComPortRequest(Telnet::ComPortCommand command, const QByteArray &value);
    static QByteArray BaudRateRequest(std::uint32_t baud);
    static QByteArray ByteRequest(Telnet::ComPortCommand command, unsigned char value);

    // A subnegotiation longer than this is dropped (kept counting, not
    // growing): no COM-PORT-OPTION reply comes near it.
    static constexpr qsizetype kLongestSubnegotiation = 256;

private:
    enum class ParseState { Data, Iac, Verb, Sub, SubIac };

    void OnVerb(unsigned char verb, unsigned char option);
    void OnSubnegotiation();
    void Send(unsigned char verb, unsigned char option);
    static bool IsWantedOfUs(unsigned char option);
    static bool IsWantedOfThem(unsigned char option);

    ParseState m_eParse = ParseState::Data;
    unsigned char m_cVerb = 0;
    QByteArray m_sub;
    bool m_bSubTooLong = false;
    bool m_bNegotiated = false;
    OptionState m_us[256];
    OptionState m_them[256];
    QByteArray m_answer;
    QList<ComPortReply> m_replies;
};
