#include "JournalLine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A spreadsheet runs a cell that begins with one of these as a formula
// (OWASP, "CSV Injection"); behind an apostrophe it stays text.
bool StartsFormula(char c)
{
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

bool IsQuoted(char c)
{
    return c == ',' || c == '"' || c == '\n' || c == '\r';
}

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// Whether one of eight bytes is `byte`: a byte of their XOR with it is 0.
bool HoldsByte(std::uint64_t eight, char byte)
{
    const std::uint64_t x = eight ^ (kOnes * std::uint8_t(byte));
    return ((x - kOnes) & ~x & kHighBits) != 0;
}

// Quoted only where a field needs it: a comma, a quote or a line break.
// Eight bytes are looked at together: a position's text is some sixty.
bool NeedsQuotes(QByteArrayView text)
{
    const char *at = text.data();
    const char *const end = at + text.size();
    for (std::uint64_t eight = 0; end - at >= 8; at += 8) {
        std::memcpy(&eight, at, sizeof eight);
        if (HoldsByte(eight, ',') || HoldsByte(eight, '"') || HoldsByte(eight, '\n') || HoldsByte(eight, '\r'))
            return true;
    }
    return std::any_of(at, end, IsQuoted);
}

// Each byte's two hexadecimal digits in capitals and a blank, and a fourth
// byte to make a store of four.
constexpr std::array<std::array<char, 4>, 256> MakeHexDigits()
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<std::array<char, 4>, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[std::size_t(byte)] = {kDigits[byte >> 4], kDigits[byte & 0xF], ' ', ' '};
    return table;
}

constexpr std::array<std::array<char, 4>, 256> kHexDigits = MakeHexDigits();

// "2026-12-16T14:10:06" and "+08:00" ("Z" for UTC), as Qt::ISODateWithMs
// writes them around the milliseconds.
struct SecondText {
    char date[40];
    int dateSize = 0;
    char zone[8];
    int zoneSize = 0;

    explicit SecondText(const QDateTime &at)
    {
        const QDate date = at.date();
        const QTime time = at.time();
        dateSize = Clamped(std::snprintf(this->date, sizeof this->date, "%04d-%02d-%02dT%02d:%02d:%02d", date.year(),
                                         date.month(), date.day(), time.hour(), time.minute(), time.second()),
                           sizeof this->date);
        const int offset = at.offsetFromUtc();
        const int minutes = std::abs(offset) / 60;
        zoneSize = offset == 0 ? Clamped(std::snprintf(zone, sizeof zone, "Z"), sizeof zone)
                               : Clamped(std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+',
                                                       minutes / 60, minutes % 60),
                                         sizeof zone);
    }
    static int Clamped(int length, std::size_t room) { return std::clamp(length, 0, int(room) - 1); }
};

// Lines come by the thousand each second, and the text of their second
// changes once: it is made again only for another second or offset.
const SecondText &SecondOf(const QDateTime &at, qint64 utcSecond, int offset)
{
    struct Cached {
        qint64 utcSecond = 0;
        int offset = 0;
        std::optional<SecondText> text;
    };
    thread_local Cached cached;
    if (!cached.text || cached.utcSecond != utcSecond || cached.offset != offset) {
        cached.text.emplace(at);
        cached.utcSecond = utcSecond;
        cached.offset = offset;
    }
    return *cached.text;
}

// A line's fields go straight into the journal's batch: room for the
// longest line its fields can make is made once, and the batch is cut back
// to what was written. A flooded line brings three thousand lines a second.
class LineWriter {
public:
    LineWriter(QByteArray &out, const JournalLine &line) : m_out(out)
    {
        const qsizetype start = out.size();
        out.resize(start + MostBytes(line));
        m_at = out.data() + start;
    }
    ~LineWriter() { m_out.truncate(m_at - m_out.constData()); }
    LineWriter(const LineWriter &) = delete;
    LineWriter &operator=(const LineWriter &) = delete;

    void Put(char c) { *m_at++ = c; }
    void Put(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;   // an empty view may point nowhere
        std::memcpy(m_at, bytes.data(), std::size_t(bytes.size()));
        m_at += bytes.size();
    }
    void Decimal(qint64 value)
    {
        char digits[20];
        char *first = digits + sizeof digits;
        auto magnitude = value < 0 ? 0 - std::uint64_t(value) : std::uint64_t(value);
        do {
            *--first = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            Put('-');
        Put(QByteArrayView(first, digits + sizeof digits));
    }
    void Text(QByteArrayView text)
    {
        const bool formula = !text.isEmpty() && StartsFormula(text.front());
        if (!NeedsQuotes(text)) {
            if (formula)
                Put('\'');
            Put(text);
            return;
        }
        Put('"');
        if (formula)
            Put('\'');
        for (char c : text) {
            if (c == '"')
                Put('"');
            Put(c);
        }
        Put('"');
    }
    // "24 44 57 ..." in capitals. Each byte is written as its two digits and
    // a blank in one store of four bytes, the fourth written over by the
    // next; the line's room holds its end after the frame, and the last
    // blank is taken back.
    void UpperHex(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;
        char *at = m_at;   // a local: what is written could alias m_at
        for (char byte : bytes) {
            std::memcpy(at, kHexDigits[std::uint8_t(byte)].data(), 4);
            at += 3;
        }
        m_at = at - 1;
    }
    // Metres to the millimetre, as "%.3f" writes them, without printf: a
    // flood brings a position's two errors a thousand times a second.
    void Metres(double value)
    {
        const double millimetres = std::round(std::fabs(value) * 1000);
        if (!(millimetres < 1e15)) {   // beyond any error on the earth, or not a number
            char digits[32];
            const int length = std::snprintf(digits, sizeof digits, "%.3f", value);
            Put(QByteArrayView(digits, std::clamp(length, 0, int(sizeof digits) - 1)));
            return;
        }
        const auto whole = std::uint64_t(millimetres);
        if (std::signbit(value) && whole != 0)
            Put('-');
        Decimal(qint64(whole / 1000));
        Put('.');
        const auto fraction = int(whole % 1000);
        Put(char('0' + fraction / 100));
        Put(char('0' + fraction / 10 % 10));
        Put(char('0' + fraction % 10));
    }
    // What Qt::ISODateWithMs writes for the time with its offset from UTC,
    // without the detour through QString.
    void IsoTime(const QDateTime &at)
    {
        if (!at.isValid()) {
            const SecondText text(at);
            Put(QByteArrayView(text.date, text.dateSize));
            Put(".-01");   // as printf writes an invalid time's milliseconds
            Put(QByteArrayView(text.zone, text.zoneSize));
            return;
        }
        const int offset = at.offsetFromUtc();
        const qint64 ms = at.toMSecsSinceEpoch();
        const qint64 utcSecond = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        const int msOfSecond = int(ms - utcSecond * 1000);
        const SecondText &text = SecondOf(at, utcSecond, offset);
        Put(QByteArrayView(text.date, text.dateSize));
        Put('.');
        Put(char('0' + msOfSecond / 100));
        Put(char('0' + msOfSecond / 10 % 10));
        Put(char('0' + msOfSecond % 10));
        Put(QByteArrayView(text.zone, text.zoneSize));
    }

private:
    // The time (its second, the milliseconds, the offset), run_ms and
    // response_ms, the user address, eight commas and the line end; a text
    // may double its quotes and gain an apostrophe and two quotes; a frame
    // byte takes three.
    static qsizetype MostBytes(const JournalLine &line)
    {
        constexpr qsizetype kFixed = (sizeof SecondText::date - 1) + 4 + (sizeof SecondText::zone - 1)
            + 2 * 20 + 10 + 8 + 2 + 3 + 2 * 31;
        const auto text = [](const QByteArray &field) { return 2 * field.size() + 3; };
        return kFixed + text(line.direction) + text(line.instruction) + text(line.shown) + text(line.outcome)
            + 3 * line.frame.size() + (line.fixUnusable ? 2 * qsizetype(std::strlen(line.fixUnusable)) + 3 : 0);
    }

    QByteArray &m_out;
    char *m_at = nullptr;
};

} // namespace

QByteArray JournalHeader()
{
    return "local_time,run_ms,direction,instruction,user_address,shown,outcome,response_ms,frame_hex,"
           "horizontal_error_m,vertical_error_m,fix_unusable\r\n";
}

void AppendJournalRecord(QByteArray &out, const JournalLine &line, qint64 sinceStartMs)
{
    LineWriter writer(out, line);
    writer.IsoTime(line.local);
    writer.Put(',');
    writer.Decimal(sinceStartMs);
    for (const QByteArray *text : {&line.direction, &line.instruction}) {
        writer.Put(',');
        writer.Text(*text);
    }
    writer.Put(',');
    if (line.userAddress)
        writer.Decimal(*line.userAddress);
    for (const QByteArray *text : {&line.shown, &line.outcome}) {
        writer.Put(',');
        writer.Text(*text);
    }
    writer.Put(',');
    if (line.responseMs)
        writer.Decimal(*line.responseMs);
    writer.Put(',');
    writer.UpperHex(line.frame);
    for (const std::optional<double> *metres : {&line.horizontalErrorM, &line.verticalErrorM}) {
        writer.Put(',');
        if (*metres)
            writer.Metres(**metres);
    }
    writer.Put(',');
    if (line.fixUnusable)
        writer.Text(line.fixUnusable);
    writer.Put("\r\n");
}

QByteArray JournalRecord(const JournalLine &line, qint64 sinceStartMs)
{
    QByteArray record;
    AppendJournalRecord(record, line, sinceStartMs);
    return record;
}
