#pragma once
// A terminal session whose frames go nowhere, watched by its evidence with
// clocks the test moves: what the terminal answers, and when, is scripted.
// Times are milliseconds from the card report at 04:15:00 (UTC+8).

#include "TestFrames.h"
#include "FakeTestTimers.h"
#include "TerminalSession.h"
#include "TestEvidence.h"

namespace ScriptedFrames {

using TestFrames::Hex;

constexpr std::uint32_t kOwnAddress = 173041;   // 0x02A3F1

inline QByteArray U24(std::uint32_t value)
{
    return QByteArray(1, char(value >> 16)) + char(value >> 8) + char(value);
}

inline QByteArray CardReport()
{
    return TestFrames::Frame("ICXX", U24(kOwnAddress) + QByteArray(5, '\0') + Hex("003C"));
}

// Flag 00 (or 01) and the instruction it answers.
inline QByteArray FeedbackReport(const char *flag, const QByteArray &instruction)
{
    return TestFrames::Frame("FKXX", U24(kOwnAddress) + Hex(flag) + instruction);
}

inline QByteArray PositionReport()
{
    return TestFrames::Frame("DWXX", U24(kOwnAddress) + Hex("00 000000 0C1E2D32 76051E02 181D0A05 0032 000A"));
}

// "ABC" in mixed form from ourselves, intact (CRC flag 0) or not.
inline QByteArray MessageReport(int crcFlag)
{
    return TestFrames::Frame("TXXX", U24(kOwnAddress) + char(0x60) + U24(kOwnAddress) + Hex("0000 0020 A4414243")
                                         + char(crcFlag));
}

} // namespace ScriptedFrames

struct ScriptedRun {
    static QDateTime Epoch() { return QDateTime(QDate(2026, 12, 16), QTime(4, 15), Qt::OffsetFromUTC, 8 * 3600); }

    ScriptedRun()
        : session(timers, [this](const unsigned char *, int) -> std::uint64_t { return nextId++; }),
          evidence(session, {[this] { return nowMs; }, [this] { return Epoch().addMSecs(nowMs); }})
    {
        evidence.SetJournalOn(false);
        session.Inputs().serialNo = "SN7";
        session.Inputs().msgType = MessageType::Chinese;
        session.Inputs().msgText = COperatorText::FromUnicode(QStringLiteral("测试"));
        session.SetPortOpen(true);
        Feed(0, ScriptedFrames::CardReport());
    }
    void At(qint64 ms) { nowMs = ms; }
    void Feed(qint64 ms, const QByteArray &bytes)
    {
        nowMs = ms;
        for (char b : bytes)
            session.PushByte(std::uint8_t(b));
    }
    void Position(qint64 ms)
    {
        At(ms);
        session.SendPositioningRequest();
    }
    void Message(qint64 ms)
    {
        At(ms);
        session.SendMessageRequest();
    }

    CFakeTestTimers timers;
    std::uint64_t nextId = 1;
    qint64 nowMs = 0;
    CTerminalSession session;
    CTestEvidence evidence;
};
