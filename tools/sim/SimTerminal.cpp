/*
 * Each request frame, with its time, becomes a list of frames to send back. Answer counts the
 * request and applies the drop fault, then AnswerIntact picks the reply by the four instruction
 * letters. Positioning and message requests go through Admit and so share one service interval;
 * the other instructions bypass it. XTZJ and SJSC start schedules that Tick serves and NextDueMs
 * announces. Every outgoing frame is built through Emit, where it may be corrupted, and messages
 * for other addresses wait in m_sent until TakeSent collects them.
 */
#include "SimTerminal.h"

#include "Gbk.h"
#include "TerminalReports.h"

#include <algorithm>

using namespace TerminalReports;

namespace {

constexpr std::uint8_t kRequestChinese = 0x44;
constexpr int kMessageHeader = 17;   // TXSQ content starts here
constexpr int kFrequencyOffset = 10; // XTZJ and SJSC

// Four upper-case ASCII letters at offsets 1-4: an instruction we can name.
bool HasReadableLetters(const QByteArray &frame)
{
    if (frame.size() < 5)
        return false;
    return std::all_of(frame.begin() + 1, frame.begin() + 5, [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Bytes past the end of the frame read as zero, so a short request yields a smaller value instead
// of an out-of-range access. The bytes 00 3C give 60.
std::uint32_t ReadBigEndian(const QByteArray &frame, int offset, int size)
{
    std::uint32_t value = 0;
    for (int i = offset; i < offset + size; ++i)
        value = (value << 8) | (i < frame.size() ? std::uint8_t(frame[i]) : 0u);
    return value;
}

// Instructions that a terminal acknowledges and otherwise just carries out.
bool IsSetting(const QByteArray &letters)
{
    return letters == "BSSZ" || letters == "CKSC" || letters == "BIAN" || letters == "YUZH";
}

} // namespace

// The dice and the counts are held by reference and must outlive the terminal. The self-check
// levels have an engine of their own, so drawing them does not shift the fault rolls.
CSimTerminal::CSimTerminal(const TerminalIdentity &identity, CFaultDice &dice, CSimCounts &counts,
                           std::uint32_t seed)
    : m_identity(identity), m_dice(dice), m_counts(counts), m_drift(seed), m_nSeed(seed), m_levelEngine(seed + 1)
{
}

void CSimTerminal::StandOn(const PositionModelOptions &position)
{
    // Resetting first lets a call without a truth return the terminal to the drifting point.
    m_model.reset();
    if (!position.truth)
        return;
    m_model.emplace(position, m_nSeed);
    m_counts.WatchPositions(*position.truth);
}

QVector<OutFrame> CSimTerminal::Answer(const QByteArray &frame, bool intact, const SimClock &now)
{
    const bool readable = HasReadableLetters(frame);
    const QByteArray letters = readable ? frame.mid(1, 4) : QByteArray();
    // The count comes before the drop roll, so a request that then goes unanswered is still
    // counted. A bad checksum takes precedence over the letters, which may themselves be damaged.
    m_counts.CountRequest(!intact ? QByteArrayLiteral("bad_checksum") : readable ? letters : QByteArrayLiteral("unknown"));
    // Without letters there is nothing to answer; a dropped frame is one the
    // terminal never heard, so it changes nothing either.
    if (!readable)
        return {};
    if (m_dice.Roll(Fault::Drop)) {
        m_counts.CountFault(Fault::Drop);
        return {};
    }
    if (!intact)
        return {FeedbackFrame(kBadChecksum, letters)};
    return AnswerIntact(frame, letters, now);
}

QVector<OutFrame> CSimTerminal::AnswerIntact(const QByteArray &frame, const QByteArray &letters,
                                             const SimClock &now)
{
    if (letters == "ICJC")
        return {Emit(CardReport(m_identity.address, std::uint16_t(m_identity.serviceFreq)))};
    if (letters == "DWSQ")
        return AnswerPositioning(now);
    if (letters == "TXSQ")
        return AnswerMessage(frame, now);
    if (letters == "XTZJ")
        return StartPeriodic(m_selfCheck, frame, now, &CSimTerminal::SelfCheckFrame);
    if (letters == "SJSC")
        return StartPeriodic(m_timeOutput, frame, now, &CSimTerminal::TimeFrame);
    if (IsSetting(letters))
        return {FeedbackFrame(kAccepted, letters)};
    // Readable letters that match no known instruction still get an answer, the failure feedback.
    return {FeedbackFrame(kFailed, letters)};
}

QVector<OutFrame> CSimTerminal::AnswerPositioning(const SimClock &now)
{
    QVector<OutFrame> answers;
    // Admit has already put the refusal in `answers`, so returning them unchanged is enough.
    if (Admit("DWSQ", now, &answers) != Gate::Serve)
        return answers;
    answers.append(FeedbackFrame(kAccepted, "DWSQ"));
    // The service interval has started by now, so a request without a fix delays the next one just
    // like a successful one.
    if (m_dice.Roll(Fault::NoFix))
        m_counts.CountFault(Fault::NoFix);
    else
        answers.append(PositionFrame(now));
    return answers;
}

QVector<OutFrame> CSimTerminal::AnswerMessage(const QByteArray &frame, const SimClock &now)
{
    // A request too short to hold its recipient and length cannot be sent on.
    if (frame.size() < kMessageHeader + 1)
        return {FeedbackFrame(kFailed, "TXSQ")};
    // The length check above comes before Admit, so a malformed request neither uses up the
    // service interval nor rolls the fail and suppress faults.
    QVector<OutFrame> answers;
    if (Admit("TXSQ", now, &answers) != Gate::Serve)
        return answers;
    answers.append(FeedbackFrame(kAccepted, "TXSQ"));
    SentMessage message;
    message.sender = m_identity.address;
    message.recipient = ReadBigEndian(frame, 11, 3);
    message.category = std::uint8_t(frame[10]) == kRequestChinese ? kDeliveredText : kDeliveredCode;
    // The length is the one the request claims, not one computed from the content, so the two may
    // differ.
    message.bits = std::uint16_t(ReadBigEndian(frame, 14, 2));
    // The last byte is the checksum and is left out: a 28-byte frame holds 28 - 17 - 1 = 10 bytes
    // of content, and an 18-byte one holds none.
    message.content = frame.mid(kMessageHeader, frame.size() - kMessageHeader - 1);
    message.sentUtc = now.utc;
    if (message.recipient == m_identity.address)
        answers.append(DeliveredFrame(message));
    else
        m_sent.append(message);
    return answers;
}

QVector<SentMessage> CSimTerminal::TakeSent()
{
    QVector<SentMessage> sent;
    // Swapping empties the member, so each message is handed out once.
    sent.swap(m_sent);
    return sent;
}

OutFrame CSimTerminal::DeliveredFrame(const SentMessage &message)
{
    const std::uint8_t crc = CrcFlag();
    return Emit(MessageReport(m_identity.address, message.category, message.sender, message.sentUtc, message.bits,
                              message.content, crc),
                -1, crc);
}

QVector<OutFrame> CSimTerminal::StartPeriodic(Periodic &periodic, const QByteArray &frame, const SimClock &now,
                                              OutFrame (CSimTerminal::*report)(const SimClock &))
{
    // A zero frequency stops the schedule, yet one report is still sent at once. With 00 3C at
    // now.ms 5000 the period is 60000 and the next report is due at 65000. A repeated request
    // replaces the old schedule.
    const std::int64_t seconds = ReadBigEndian(frame, kFrequencyOffset, 2);
    periodic.periodMs = seconds * 1000;
    periodic.nextDueMs = seconds > 0 ? now.ms + periodic.periodMs : -1;
    return {(this->*report)(now)};
}

CSimTerminal::Gate CSimTerminal::Admit(const QByteArray &letters, const SimClock &now, QVector<OutFrame> *answers)
{
    const std::int64_t freqMs = std::int64_t(m_identity.serviceFreq) * 1000;
    const std::int64_t elapsed = now.ms - m_nLastServedMs;
    // Without m_bServedOnce, the initial zero in m_nLastServedMs would count as a service and
    // refuse requests made just after the clock starts.
    if (freqMs > 0 && m_bServedOnce && elapsed < freqMs) {
        // The wait is rounded up to whole seconds and must fit one byte. With a 5 s interval and
        // 1200 ms elapsed, (3800 + 999) / 1000 gives 4.
        const std::int64_t wait = std::clamp<std::int64_t>((freqMs - elapsed + 999) / 1000, 1, 255);
        answers->append(Emit(WaitFeedback(m_identity.address, std::uint8_t(wait)), kTooEarly));
        return Gate::TooEarly;
    }
    if (m_dice.Roll(Fault::Fail)) {
        m_counts.CountFault(Fault::Fail);
        answers->append(FeedbackFrame(kFailed, letters));
        return Gate::Failed;
    }
    if (m_dice.Roll(Fault::Suppress)) {
        m_counts.CountFault(Fault::Suppress);
        answers->append(FeedbackFrame(kSuppressed, letters));
        return Gate::Suppressed;
    }
    // Only a request the system served starts a new service interval.
    m_bServedOnce = true;
    m_nLastServedMs = now.ms;
    return Gate::Serve;
}

QVector<OutFrame> CSimTerminal::Tick(const SimClock &now)
{
    QVector<OutFrame> due;
    for (Periodic *p : {&m_selfCheck, &m_timeOutput}) {
        if (p->nextDueMs < 0 || p->nextDueMs > now.ms)
            continue;
        due.append(p == &m_selfCheck ? SelfCheckFrame(now) : TimeFrame(now));
        // Counting from the due time, not from now, keeps timer lateness from adding up: a report
        // due at 60000 but sent at 60020 is next due at 120000 if the period is 60000.
        p->nextDueMs += p->periodMs;
        // After a stall (a suspended machine) go on from now, without a burst.
        if (p->nextDueMs <= now.ms)
            p->nextDueMs = now.ms + p->periodMs;
    }
    return due;
}

std::int64_t CSimTerminal::NextDueMs() const
{
    // A stopped schedule holds -1, which std::min would prefer over a running one, so both are
    // checked first.
    if (m_selfCheck.nextDueMs < 0)
        return m_timeOutput.nextDueMs;
    if (m_timeOutput.nextDueMs < 0)
        return m_selfCheck.nextDueMs;
    return std::min(m_selfCheck.nextDueMs, m_timeOutput.nextDueMs);
}

QVector<OutFrame> CSimTerminal::FloodReports(const SimClock &now)
{
    static const QByteArray kChinese = Gbk::FromUnicode(QStringLiteral("北斗短报文测试"));
    static const QByteArray kMixed = char(0xA4) + Gbk::FromUnicode(QStringLiteral("北斗[混发]ABC-123"));
    static const QByteArray kCode = QByteArray::fromHex("1234567890ABCDEF");
    // Three kinds of content take turns: code, mixed, then Chinese. The mixed one travels under
    // the code category, and only turn 2 is marked as text.
    const int turn = m_nFloodTurn++ % 3;
    const QByteArray &content = turn == 0 ? kCode : turn == 1 ? kMixed : kChinese;
    const std::uint8_t category = turn == 2 ? kDeliveredText : kDeliveredCode;
    const std::uint8_t crc = CrcFlag();
    // The terminal names itself as sender, and the length is in bits: the 8 bytes of kCode give
    // 64.
    const QByteArray message = MessageReport(m_identity.address, category, m_identity.address, now.utc,
                                             std::uint16_t(content.size() * 8), content, crc);
    return {PositionFrame(now), Emit(message, -1, crc)};
}

OutFrame CSimTerminal::PositionFrame(const SimClock &now)
{
    return Emit(PositionReport(m_identity.address, now.utc, m_model ? m_model->Next() : m_drift.Next()));
}

OutFrame CSimTerminal::SelfCheckFrame(const SimClock &)
{
    std::uint8_t levels[10];
    for (std::uint8_t &level : levels)
        level = std::uint8_t(std::uniform_int_distribution<int>(0, 4)(m_levelEngine));
    return Emit(SelfCheckReport(m_identity.address, levels));
}

OutFrame CSimTerminal::TimeFrame(const SimClock &now)
{
    return Emit(TimeReport(m_identity.address, now.utc));
}

OutFrame CSimTerminal::FeedbackFrame(std::uint8_t flag, const QByteArray &letters)
{
    return Emit(Feedback(m_identity.address, flag, letters), flag);
}

OutFrame CSimTerminal::Emit(const QByteArray &bytes, int feedbackFlag, int crcFlag)
{
    OutFrame out;
    out.bytes = bytes;
    // The letters are copied before any damage, so the record still names the instruction when the
    // corrupted byte is one of them.
    out.instruction = bytes.mid(1, 4);
    out.feedbackFlag = feedbackFlag;
    out.crcFlag = crcFlag;
    if (!m_dice.Roll(Fault::Corrupt))
        return out;
    // Damage the letters, the address, the content or the checksum, never
    // the "$" or the length: the console then loses exactly this frame and
    // not the ones behind it, so its counts stay comparable with ours.
    const int tail = int(bytes.size()) - 7;
    // Picks 0 to 3 map to the letters at offsets 1 to 4, and the rest start at offset 7, skipping
    // the length at 5 and 6. In a 20-byte frame tail is 13, and pick 16 lands on offset 19, the
    // last byte.
    const int pick = m_dice.Pick(4 + tail);
    const int offset = pick < 4 ? 1 + pick : 7 + (pick - 4);
    // Adding 1 keeps the mask from being zero when Pick returns 0; a zero mask would leave the
    // byte unchanged in a frame marked as damaged.
    out.bytes[offset] = char(std::uint8_t(out.bytes[offset]) ^ std::uint8_t(1 + m_dice.Pick(255)));
    out.intact = false;
    m_counts.CountFault(Fault::Corrupt);
    return out;
}

std::uint8_t CSimTerminal::CrcFlag()
{
    // Each call rolls and counts anew, so callers keep the result and use it for both the report
    // and its OutFrame.
    if (!m_dice.Roll(Fault::CrcError))
        return 0x00;
    m_counts.CountFault(Fault::CrcError);
    return 0x01;
}
