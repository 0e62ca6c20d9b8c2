#include "JournalLine.h"

#include <algorithm>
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

// Quoted only where a field needs it: a comma, a quote or a line break,
// all of them at or below the comma.
bool NeedsQuotes(QByteArrayView text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        return std::uint8_t(c) <= ',' && (c == ',' || c == '"' || c == '\n' || c == '\r');
    });
}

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
        int count = 0;
        auto magnitude = value < 0 ? 0 - std::uint64_t(value) : std::uint64_t(value);
        do {
            digits[count++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            Put('-');
        while (count > 0)
            Put(digits[--count]);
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
    // "24 44 57 ..." in capitals.
    void UpperHex(QByteArrayView bytes)
    {
        static const char kDigits[] = "0123456789ABCDEF";
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (i > 0)
                Put(' ');
            const auto byte = std::uint8_t(bytes[i]);
            Put(kDigits[byte >> 4]);
            Put(kDigits[byte & 0xF]);
        }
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
            + 2 * 20 + 10 + 8 + 2;
        const auto text = [](const QByteArray &field) { return 2 * field.size() + 3; };
        return kFixed + text(line.direction) + text(line.instruction) + text(line.shown) + text(line.outcome)
            + 3 * line.frame.size();
    }

    QByteArray &m_out;
    char *m_at = nullptr;
};

} // namespace

QByteArray JournalHeader()
{
    return "local_time,run_ms,direction,instruction,user_address,shown,outcome,response_ms,frame_hex\r\n";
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
    writer.Put("\r\n");
}

QByteArray JournalRecord(const JournalLine &line, qint64 sinceStartMs)
{
    QByteArray record;
    AppendJournalRecord(record, line, sinceStartMs);
    return record;
}
