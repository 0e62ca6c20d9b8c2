// The decoders: each keeps the report's value, then shows, counts and logs
// in that order, so that a log record quotes the rates that already count
// its own report. What the window shows for a report is made once, in the
// records' words, for the record and the journal alike; the screen shows
// the same text when its words are the records'.

#include "TerminalSession.h"

#include "LogRecord.h"
#include "ScreenText.h"

QByteArray CTerminalSession::DecodeDWXX(const PositionFix &fix)
{
    m_lastPosition = fix;
    const QByteArray shown = ScreenText::PositionResult(fix);
    m_posResult.Set(ScreenText::PositionWordsAsRecorded() ? shown
                                                           : ScreenText::PositionResult(fix, ScreenText::Wording::Screen));
    m_counters.CountPosition();
    m_logs.AppendPositionRecord(m_inputs.serialNo,
                                PositionRecord(LogTimeStampNow(), shown, m_counters.PosRateText().Text()));
    return shown;
}

QByteArray CTerminalSession::DecodeICXX(const CardInfo &card)
{
    m_card = card;
    m_localAddr.Set(ScreenText::Decimal(card.address));
    m_serviceFreq.Set(ScreenText::Decimal(card.serviceFreq));
    return m_localAddr.Text() + ' ' + m_serviceFreq.Text();
}

QByteArray CTerminalSession::DecodeSJXX(const TerminalTime &time)
{
    m_lastTime = time;
    m_timeText.Set(ScreenText::TimeText(time));
    return m_timeText.Text();
}

QByteArray CTerminalSession::DecodeTXXX(const ReceivedMessage &message)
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
    return m_msgRecv.Text();
}

// Beams 7 to 10 keep their levels when the report carries six beams only.
QByteArray CTerminalSession::DecodeZJXX(const BeamLevels &beams)
{
    for (int i = 0; i < beams.count && i < int(m_beams.size()); ++i) {
        const int level = beams.level[std::size_t(i)];
        m_beams[std::size_t(i)] = level;
        m_beamLevel[i].Set(ScreenText::Decimal(std::uint64_t(level)));
    }
    return BeamsShown();
}

// Every beam's level, none for a beam not reported yet.
QByteArray CTerminalSession::BeamsShown() const
{
    QByteArray shown;
    for (std::size_t beam = 0; beam < m_beams.size(); ++beam) {
        if (beam > 0)
            shown += ' ';
        if (m_beams[beam])
            shown += ScreenText::Decimal(std::uint64_t(*m_beams[beam]));
    }
    return shown;
}

// The request counts number the line as they stand when the feedback comes;
// a suppression shows only in its count.
QByteArray CTerminalSession::DecodeFKXX(const Feedback &feedback)
{
    m_lastFeedback = feedback;
    const std::optional<QByteArray> text =
        ScreenText::FeedbackText(feedback, m_counters.PosRequests(), m_counters.MsgTx(), QByteArray(), QByteArray(),
                                 ScreenText::Wording::Screen);
    if (text)
        m_feedback.Set(*text);
    if (feedback.flag == FeedbackFlag::Suppressed)
        m_counters.CountSuppression();
    if (const std::optional<QByteArray> recorded =
            ScreenText::FeedbackText(feedback, m_counters.PosRequests(), m_counters.MsgTx()))
        return *recorded;
    if (feedback.flag == FeedbackFlag::Suppressed)
        return ScreenText::Decimal(std::uint64_t(m_counters.SuppressCount()));
    return QByteArray();
}
