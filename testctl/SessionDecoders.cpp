// The decoders: each takes its texts from the pure report code, then shows,
// counts and logs in that order, so that a log record quotes the rates that
// already count its own report.

#include "TerminalSession.h"

#include "LogRecord.h"
#include "Reports.h"

void CTerminalSession::DecodeDWXX(const QByteArray &frame)
{
    const QByteArray result = PositionResultText(frame);
    m_posResult.Set(result);
    m_counters.CountPosition();
    m_logs.AppendPositionRecord(
        m_inputs.serialNo,
        PositionRecord(LogTimeStampNow(), result, m_counters.PosRateText().Text()));
}

void CTerminalSession::DecodeICXX(const QByteArray &frame)
{
    const CardInfo card = DecodeCardInfo(frame);
    m_strLocalAddrHex = card.localAddrHex;
    m_strServiceFreq = card.serviceFreq;
    m_nServiceFreq = card.serviceFreqValue;
    m_localAddr.Set(card.localAddr);
    m_serviceFreq.Set(card.serviceFreq);
}

void CTerminalSession::DecodeSJXX(const QByteArray &frame)
{
    m_timeText.Set(::TimeText(frame));
}

void CTerminalSession::DecodeTXXX(const QByteArray &frame)
{
    const ReceivedMessage message = DecodeMessage(frame);
    m_msgRecv.Set(message.text);
    if (message.intact)
        m_counters.CountMessageReceived();
    else
        m_counters.CountCrcError();
    m_logs.AppendMessageRecord(
        m_inputs.serialNo,
        MessageRecord(LogTimeStampNow(), message.sender, message.text, m_counters.MsgRateText().Text(),
                      m_counters.ErrorRateText().Text()));
}

// Beams 7 to 10 keep their texts when the report carries six beams only.
void CTerminalSession::DecodeZJXX(const QByteArray &frame)
{
    const BeamLevels beams = DecodeBeamLevels(frame);
    for (int i = 0; i < beams.count && i < 10; ++i)
        m_beamLevel[i].Set(beams.level[i]);
}

void CTerminalSession::DecodeFKXX(const QByteArray &frame)
{
    const Feedback feedback = DecodeFeedback(frame, m_counters.PosRequests(), m_counters.MsgTx(),
                                             m_strIfCodingValue, m_strThresholdValue);
    switch (feedback.kind) {
    case Feedback::Text:
        m_feedback.Set(feedback.text);
        break;
    case Feedback::Suppression:
        m_counters.CountSuppression();
        break;
    case Feedback::NoText:
        break;
    }
}
