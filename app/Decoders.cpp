/*
 * Turns each kind of report frame into the window's texts, counters and log records. The outcome
 * is also kept in members that other code relies on: the card's hexadecimal address goes into the
 * signal and time commands sent later.
 */
#include "Reports.h"
#include "TerminalTestDlg.h"

// Each decoder takes its texts from the pure report code, then shows, counts
// and logs in that order: a log record quotes the rates that already count
// its own report.

void CTerminalTestDlg::DecodeDWXX(const QByteArray &frame)
{
    m_strPosResult = PositionResultText(frame);
    // Emptying the box first takes the caret back to the start, so the insertion replaces the old
    // result and leaves the caret behind the new one.
    SetDlgItemText(IDC_POS_RESULT, QByteArray());
    InsertAtCaret(IDC_POS_RESULT, m_strPosResult);
    ++m_nPosSuccesses;
    UpdatePosStats();
    AppendPositionRecord(m_strPosResult);
}

void CTerminalTestDlg::DecodeICXX(const QByteArray &frame)
{
    const CardInfo card = DecodeCardInfo(frame);
    // SendSignalCheck and SendTimeOutput read this form of the address, not the one displayed.
    m_strLocalAddrHex = card.localAddrHex;
    m_strLocalAddr = card.localAddr;
    m_strServiceFreq = card.serviceFreq;
    m_nServiceFreq = card.serviceFreqValue;
    SetDlgItemText(IDC_LOCAL_ADDR, m_strLocalAddr);
    SetDlgItemText(IDC_SERVICE_FREQ, m_strServiceFreq);
}

void CTerminalTestDlg::DecodeSJXX(const QByteArray &frame)
{
    m_strTimeText = TimeText(frame);
    SetDlgItemText(IDC_TIME, QByteArray());
    InsertAtCaret(IDC_TIME, m_strTimeText);
}

void CTerminalTestDlg::DecodeTXXX(const QByteArray &frame)
{
    const ReceivedMessage message = DecodeMessage(frame);
    m_strMsgText = message.text;
    SetDlgItemText(IDC_MSG_RECV, QByteArray());
    InsertAtCaret(IDC_MSG_RECV, m_strMsgText);
    // A damaged message is still shown and logged; it differs only in the counter it raises.
    if (message.intact) {
        ++m_nMsgRx;
        UpdateMsgStats();
    } else {
        ++m_nMsgCrcErrors;
        UpdateErrorStats();
    }
    AppendMessageRecord(message.sender, m_strMsgText);
}

// Beams 7 to 10 keep their texts when the report carries six beams only.
void CTerminalTestDlg::DecodeZJXX(const QByteArray &frame)
{
    const BeamLevels beams = DecodeBeamLevels(frame);
    // The count comes from the frame, so the limit of 10 guards the array. The control ids have to
    // be consecutive from IDC_BEAM1: six beams fill IDC_BEAM1 to IDC_BEAM1 + 5.
    for (int i = 0; i < beams.count && i < 10; ++i) {
        m_strBeamLevel[i] = beams.level[i];
        SetDlgItemText(IDC_BEAM1 + i, m_strBeamLevel[i]);
    }
}

void CTerminalTestDlg::DecodeFKXX(const QByteArray &frame)
{
    const Feedback feedback =
        DecodeFeedback(frame, m_nPosRequests, m_nMsgTx, m_strIfCodingValue, m_strThresholdValue);
    switch (feedback.kind) {
    case Feedback::Text:
        SetDlgItemText(IDC_FEEDBACK, QByteArray());
        SetDlgItemText(IDC_FEEDBACK, feedback.text);
        break;
    case Feedback::Suppression:
        ++m_nSuppressCount;
        SetDlgItemText(IDC_SUPPRESS_COUNT, "0");
        SetDlgItemText(IDC_SUPPRESS_COUNT, QByteArray::number(m_nSuppressCount));
        break;
    // The feedback shown before stays in place.
    case Feedback::NoText:
        break;
    }
}

void CTerminalTestDlg::OnMsgRecvClear()
{
    // Clears the display alone; the last message's text and the counters stay as they are.
    SetDlgItemText(IDC_MSG_RECV, QByteArray());
}
