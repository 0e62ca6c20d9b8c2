// libFuzzer target over the RFC 2217 client's parser: whatever a server
// sends, the data comes out in order and no longer than it went in, a
// stream cut anywhere parses as the whole does, the answers are only
// negotiation the client may send, and data doubled by the encoder comes
// back as it was.

#include "TelnetClient.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Parsed {
    QByteArray data;
    QByteArray answer;
    QList<ComPortReply> replies;
};

Parsed ParseInPieces(const QByteArray &wire, std::uint8_t cut)
{
    CTelnetClient client;
    Parsed parsed;
    const qsizetype piece = cut == 0 ? wire.size() + 1 : cut;
    for (qsizetype at = 0; at < wire.size(); at += piece) {
        parsed.data += client.Receive(wire.constData() + at, std::min(piece, wire.size() - at));
        parsed.answer += client.TakeAnswer();
        parsed.replies += client.TakeReplies();
    }
    return parsed;
}

// IAC and a verb and an option, or a SIGNATURE subnegotiation.
bool IsClientNegotiation(const QByteArray &answer)
{
    const QByteArray signature = CTelnetClient::ComPortRequest(Telnet::ComPortCommand::Signature, "Corvane");
    for (qsizetype at = 0; at < answer.size();) {
        if (answer.mid(at, signature.size()) == signature) {
            at += signature.size();
            continue;
        }
        const auto verb = at + 1 < answer.size() ? static_cast<unsigned char>(answer[at + 1]) : 0;
        if (at + 3 > answer.size() || static_cast<unsigned char>(answer[at]) != Telnet::kIac || verb < Telnet::kWill)
            return false;
        at += 3;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray wire(reinterpret_cast<const char *>(bytes + 1), qsizetype(size - 1));
    const Parsed whole = ParseInPieces(wire, 0);
    const Parsed pieces = ParseInPieces(wire, bytes[0]);
    if (whole.data.size() > wire.size() || whole.data != pieces.data || whole.answer != pieces.answer
        || !(whole.replies == pieces.replies) || !IsClientNegotiation(whole.answer))
        __builtin_trap();

    CTelnetClient client;
    if (client.Receive(CTelnetClient::EscapeData(wire)) != wire || !client.TakeAnswer().isEmpty())
        __builtin_trap();
    return 0;
}
