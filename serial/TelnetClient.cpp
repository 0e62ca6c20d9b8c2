#include "TelnetClient.h"

#include <algorithm>
#include <utility>

using namespace Telnet;

namespace {

// The client's own signature, sent when the server asks for it.
const QByteArray kSignature = QByteArrayLiteral("Corvane");

} // namespace

CTelnetClient::CTelnetClient()
{
    std::fill(std::begin(m_us), std::end(m_us), OptionState::No);
    std::fill(std::begin(m_them), std::end(m_them), OptionState::No);
}

bool CTelnetClient::IsWantedOfUs(unsigned char option)
{
    return option == kComPort || option == kBinary || option == kSuppressGoAhead;
}

bool CTelnetClient::IsWantedOfThem(unsigned char option)
{
    return option == kBinary || option == kSuppressGoAhead;
}

QByteArray CTelnetClient::Greeting()
{
    for (unsigned char option : {kComPort, kBinary, kSuppressGoAhead}) {
        if (m_us[option] == OptionState::No) {
            m_us[option] = OptionState::WantYes;
            Send(kWill, option);
        }
    }
    for (unsigned char option : {kBinary, kSuppressGoAhead}) {
        if (m_them[option] == OptionState::No) {
            m_them[option] = OptionState::WantYes;
            Send(kDo, option);
        }
    }
    return TakeAnswer();
}

QByteArray CTelnetClient::Receive(const char *bytes, qsizetype length)
{
    QByteArray data;
    data.reserve(length);
    for (qsizetype i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        switch (m_eParse) {
        case ParseState::Data:
            if (byte == kIac)
                m_eParse = ParseState::Iac;
            else
                data.append(char(byte));
            break;
        case ParseState::Iac:
            if (byte == kIac) {
                data.append(char(kIac));
                m_eParse = ParseState::Data;
            } else if (byte >= kWill) {   // WILL, WONT, DO, DONT
                m_cVerb = byte;
                m_eParse = ParseState::Verb;
            } else if (byte == kSb) {
                m_sub.clear();
                m_bSubTooLong = false;
                m_eParse = ParseState::Sub;
            } else {
                m_eParse = ParseState::Data;   // NOP, GA, DM and the like carry nothing here
            }
            break;
        case ParseState::Verb:
            OnVerb(m_cVerb, byte);
            m_eParse = ParseState::Data;
            break;
        case ParseState::Sub:
            if (byte == kIac)
                m_eParse = ParseState::SubIac;
            else if (m_sub.size() < kLongestSubnegotiation)
                m_sub.append(char(byte));
            else
                m_bSubTooLong = true;
            break;
        case ParseState::SubIac:
            if (byte == kIac) {
                if (m_sub.size() < kLongestSubnegotiation)
                    m_sub.append(char(kIac));
                else
                    m_bSubTooLong = true;
                m_eParse = ParseState::Sub;
            } else if (byte == kSe) {
                if (!m_bSubTooLong)
                    OnSubnegotiation();
                m_eParse = ParseState::Data;
            } else {
                // A server that forgot IAC SE: the subnegotiation ends here
                // and the command it interrupted is read as one.
                m_eParse = ParseState::Iac;
                --i;
            }
            break;
        }
    }
    return data;
}

// RFC 1143 without its queue: an option is answered only when its state
// changes, so that two sides never echo each other's acknowledgements.
void CTelnetClient::OnVerb(unsigned char verb, unsigned char option)
{
    m_bNegotiated = true;
    OptionState &ours = m_us[option];
    OptionState &theirs = m_them[option];
    switch (verb) {
    case kDo:
        if (ours == OptionState::No) {
            ours = IsWantedOfUs(option) ? OptionState::Yes : OptionState::No;
            Send(ours == OptionState::Yes ? kWill : kWont, option);
        } else {
            ours = OptionState::Yes;
        }
        break;
    case kDont:
        if (ours == OptionState::Yes)
            Send(kWont, option);
        ours = OptionState::No;
        break;
    case kWill:
        if (theirs == OptionState::No) {
            theirs = IsWantedOfThem(option) ? OptionState::Yes : OptionState::No;
            Send(theirs == OptionState::Yes ? kDo : kDont, option);
        } else {
            theirs = OptionState::Yes;
        }
        break;
    case kWont:
        if (theirs == OptionState::Yes)
            Send(kDont, option);
        theirs = OptionState::No;
        break;
    default:
        break;
    }
}

void CTelnetClient::OnSubnegotiation()
{
    if (m_sub.size() < 2 || static_cast<unsigned char>(m_sub[0]) != kComPort)
        return;
    const auto code = static_cast<unsigned char>(m_sub[1]);
    if (code < kServerCodeOffset || code > kServerCodeOffset + unsigned(ComPortCommand::PurgeData))
        return;   // a client's code from the server means nothing to a client
    m_bNegotiated = true;
    const auto command = ComPortCommand(code - kServerCodeOffset);
    const QByteArray value = m_sub.mid(2);
    // The server asks who we are with an empty SIGNATURE.
    if (command == ComPortCommand::Signature && value.isEmpty()) {
        m_answer += ComPortRequest(ComPortCommand::Signature, kSignature);
        return;
    }
    m_replies.append(ComPortReply{command, value});
}

void CTelnetClient::Send(unsigned char verb, unsigned char option)
{
    m_answer.append(char(kIac));
    m_answer.append(char(verb));
    m_answer.append(char(option));
}

QByteArray CTelnetClient::TakeAnswer()
{
    return std::exchange(m_answer, QByteArray());
}

QList<ComPortReply> CTelnetClient::TakeReplies()
{
    return std::exchange(m_replies, QList<ComPortReply>());
}

QByteArray CTelnetClient::EscapeData(const QByteArray &data)
{
    const qsizetype iacs = data.count(char(kIac));
    if (iacs == 0)
        return data;
    QByteArray escaped;
    escaped.reserve(data.size() + iacs);
    for (const char byte : data) {
        escaped.append(byte);
        if (static_cast<unsigned char>(byte) == kIac)
            escaped.append(byte);
    }
    return escaped;
}

QByteArray CTelnetClient::ComPortRequest(ComPortCommand command, const QByteArray &value)
{
    QByteArray request;
    request.append(char(kIac));
    request.append(char(kSb));
    request.append(char(kComPort));
    request.append(char(command));
    request.append(EscapeData(value));
    request.append(char(kIac));
    request.append(char(kSe));
    return request;
}

QByteArray CTelnetClient::BaudRateRequest(std::uint32_t baud)
{
    const char value[4] = {char(baud >> 24), char(baud >> 16), char(baud >> 8), char(baud)};
    return ComPortRequest(ComPortCommand::SetBaudRate, QByteArray(value, 4));
}

QByteArray CTelnetClient::ByteRequest(ComPortCommand command, unsigned char value)
{
    return ComPortRequest(command, QByteArray(1, char(value)));
}
