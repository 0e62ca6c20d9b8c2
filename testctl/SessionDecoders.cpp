// The decoders: each keeps the report's value, then shows, counts and logs
// in that order, so that a log record quotes the rates that already count
// its own report.

#include "TerminalSession.h"

#include "LogRecord.h"
#include "ScreenText.h"

void CTerminalSession::DecodeDWXX(const PositionFix &fix)
{
    m_lastPosition = fix;
    m_posResult.Set(ScreenText::PositionResult(fix, ScreenText::Wording::Screen));
    m_counters.CountPosition();
    m_logs.AppendPositionRecord(m_inputs.serialNo, PositionRecord(LogTimeStampNow(), ScreenText::PositionResult(fix),
                                                                  m_counters.PosRateText().Text()));
}

void CTerminalSession::DecodeICXX(const CardInfo &card)
{
    m_card = card;
    m_scheduler.SetServiceFrequency(card.serviceFreq);
    m_localAddr.Set(ScreenText::Decimal(card.address));
    m_serviceFreq.Set(ScreenText::Decimal(card.serviceFreq));
}

void CTerminalSession::DecodeSJXX(const TerminalTime &time)
{
    m_lastTime = time;
    m_timeText.Set(ScreenText::TimeText(time));
}

void CTerminalSession::DecodeTXXX(const ReceivedMessage &message)
{
    m_lastMessage = message;
    m_msgRecv.Set(ScreenText::MessageText(message));
    if (message.intact)
        m_counters.CountMessageReceived();
    else
        m_counters.CountCrcError();
    m_logs.AppendMessageRecord(m_inputs.serialNo,
                               MessageRecord(LogTimeStampNow(), message.sender, m_msgRecv.Text(),
                                             m_counters.MsgRateText().Text(), m_counters.ErrorRateText().Text()));
}

// Beams 7 to 10 keep their levels when the report carries six beams only.
void CTerminalSession::DecodeZJXX(const BeamLevels &beams)
{
    for (int i = 0; i < beams.count && i < int(m_beams.size()); ++i) {
        const int level = beams.level[std::size_t(i)];
        m_beams[std::size_t(i)] = level;
        m_beamLevel[i].Set(ScreenText::Decimal(std::uint64_t(level)));
    }
}

// The request counts number the line as they stand when the feedback comes.
void CTerminalSession::DecodeFKXX(const Feedback &feedback)
{
    m_lastFeedback = feedback;
    const std::optional<QByteArray> text =
        ScreenText::FeedbackText(feedback, m_counters.PosRequests(), m_counters.MsgTx(), QByteArray(), QByteArray(),
                                 ScreenText::Wording::Screen);
    if (text)
        m_feedback.Set(*text);
    if (feedback.flag == FeedbackFlag::Suppressed)
        m_counters.CountSuppression();
}
