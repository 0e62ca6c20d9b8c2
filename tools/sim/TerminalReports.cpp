/*
 * Builds the byte frames a terminal sends, one function per kind of frame. Frame::Begin supplies
 * the ten-byte head with the letters and the address, the body is appended field by field, and
 * Frame::Seal closes the frame, so it must come last. No state is kept between calls. A field's
 * offset follows only from what was appended before it, so adding or reordering one moves those
 * behind it.
 */
#include "TerminalReports.h"

#include "Frame.h"

namespace TerminalReports {

namespace {

// A degree is 36000 tenths of an arc-second and a minute is 600, so 4190007 becomes 116, 23, 20
// and 7. Only the magnitude is sent.
void AppendAngle(QByteArray &frame, std::int64_t tenths)
{
    const std::int64_t t = tenths < 0 ? -tenths : tenths;
    frame.append(char((t / 36000) & 0xFF));   // degrees
    frame.append(char((t / 600) % 60));       // minutes
    frame.append(char((t / 10) % 60));        // seconds
    frame.append(char(t % 10));               // tenths
}

} // namespace

QByteArray Feedback(std::uint32_t address, std::uint8_t flag, const QByteArray &letters)
{
    QByteArray frame = Frame::Begin("FKXX", address);
    frame.append(char(flag));
    // Cutting or zero-padding to exactly four letters keeps the frame at 16 bytes, even when
    // letters is empty.
    frame.append(letters.left(4).leftJustified(4, '\0'));
    Frame::Seal(frame);
    return frame;
}

QByteArray WaitFeedback(std::uint32_t address, std::uint8_t seconds)
{
    QByteArray frame = Frame::Begin("FKXX", address);
    frame.append(char(kTooEarly));
    // Three zeros fill offsets 11-13, so that the seconds land at 14 and the frame is as long as
    // other feedback.
    frame.append(3, '\0');
    frame.append(char(seconds));
    Frame::Seal(frame);
    return frame;
}

QByteArray CardReport(std::uint32_t address, std::uint16_t serviceFreq)
{
    QByteArray frame = Frame::Begin("ICXX", address);
    frame.append(char(0x00));          // frame number
    Frame::AppendU24(frame, 0);        // broadcast address
    frame.append(char(0x00));          // user features
    Frame::AppendU16(frame, serviceFreq);
    frame.append(char(0x03));          // communication level
    frame.append(char(0x00));          // not encrypted
    Frame::AppendU16(frame, 0);        // subordinate users
    Frame::Seal(frame);
    return frame;
}

QByteArray PositionReport(std::uint32_t address, const QDateTime &utc, const Fix &fix)
{
    const QTime t = utc.toUTC().time();
    QByteArray frame = Frame::Begin("DWXX", address);
    frame.append(char(0x00));          // information category
    Frame::AppendU24(frame, address);  // queried user
    frame.append(char(t.hour()));
    frame.append(char(t.minute()));
    frame.append(char(t.second()));
    // Milliseconds are cut to hundredths to fit one byte: 987 gives 98.
    frame.append(char(t.msec() / 10));
    AppendAngle(frame, fix.longitudeTenths);
    AppendAngle(frame, fix.latitudeTenths);
    Frame::AppendU16(frame, fix.height);
    Frame::AppendU16(frame, fix.anomaly);
    Frame::Seal(frame);
    return frame;
}

QByteArray MessageReport(std::uint32_t address, std::uint8_t category, std::uint32_t sender,
                         const QDateTime &utc, std::uint16_t bits, const QByteArray &content,
                         std::uint8_t crcFlag)
{
    const QTime t = utc.toUTC().time();
    QByteArray frame = Frame::Begin("TXXX", address);
    frame.append(char(category));
    Frame::AppendU24(frame, sender);
    frame.append(char(t.hour()));
    frame.append(char(t.minute()));
    // The bit length is the caller's figure and is not derived from the content appended next.
    Frame::AppendU16(frame, bits);
    frame.append(content);
    frame.append(char(crcFlag));
    Frame::Seal(frame);
    return frame;
}

QByteArray SelfCheckReport(std::uint32_t address, const std::uint8_t levels[10])
{
    QByteArray frame = Frame::Begin("ZJXX", address);
    frame.append(char(0x00));          // card state: good
    frame.append(char(0x00));          // hardware state: good
    frame.append(char(0x64));          // battery: 100 %
    frame.append(char(0x00));          // inbound state
    // Ten bytes are read whatever the caller passes, because the compiler does not enforce an
    // array bound in a parameter.
    frame.append(reinterpret_cast<const char *>(levels), 10);
    Frame::Seal(frame);
    return frame;
}

QByteArray TimeReport(std::uint32_t address, const QDateTime &utc)
{
    // Converted before the date is taken, since the UTC day can differ: 01:30 at UTC+8 is 17:30 on
    // the day before.
    const QDateTime u = utc.toUTC();
    QByteArray frame = Frame::Begin("SJXX", address);
    Frame::AppendU16(frame, std::uint32_t(u.date().year()));
    frame.append(char(u.date().month()));
    frame.append(char(u.date().day()));
    frame.append(char(u.time().hour()));
    frame.append(char(u.time().minute()));
    frame.append(char(u.time().second()));
    Frame::Seal(frame);
    return frame;
}

} // namespace TerminalReports
