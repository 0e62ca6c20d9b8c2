/*
 * Shows the dialog's counters and rates, and sets them back to zero. The update methods build
 * their texts from the current counters; the clear methods zero each member before writing its
 * text, so that the window and the members agree. Labels that are not ASCII are converted to GBK
 * once and then reused.
 */
#include "Gbk.h"
#include "RateText.h"
#include "TerminalTestDlg.h"

namespace {

QByteArray Counted(const QByteArray &prefix, int count)
{
    return prefix + QByteArray::number(count);
}

// "成功率:" + format; GBK, since the whole text goes through printf.
QByteArray SuccessRateFormat(const char *numberFormat)
{
    return Gbk::FromUnicode(QStringLiteral("成功率:")) + numberFormat;
}

const QByteArray &SuccessPrefix()
{
    // Converted on the first call and kept; the update and the clear method both take the label
    // from here, so it reads the same after either.
    static const QByteArray prefix = Gbk::FromUnicode(QStringLiteral("成功:"));
    return prefix;
}

const QByteArray &RequestPrefix()
{
    static const QByteArray prefix = Gbk::FromUnicode(QStringLiteral("请求:"));
    return prefix;
}

} // namespace

void CTerminalTestDlg::UpdatePosStats()
{
    // The 0 in "%0.2f" is a padding flag without a width, so it prints the same as the "%.2f" used
    // for messages.
    static const QByteArray rateFormat = SuccessRateFormat("%0.2f");
    SetDlgItemText(IDC_POS_OK, Counted(SuccessPrefix(), m_nPosSuccesses));
    SetDlgItemText(IDC_POS_REQ, Counted(RequestPrefix(), m_nPosRequests));
    SetDlgItemText(IDC_POS_RATE,
                   RateText(m_nPosSuccesses, m_nPosRequests, rateFormat.constData(), &m_fPosSuccessRate));
}

void CTerminalTestDlg::UpdateMsgStats()
{
    static const QByteArray rateFormat = SuccessRateFormat("%.2f");
    SetDlgItemText(IDC_MSG_RX, Counted("RX:", m_nMsgRx));
    SetDlgItemText(IDC_MSG_TX, Counted("TX:", m_nMsgTx));
    SetDlgItemText(IDC_MSG_RATE, RateText(m_nMsgRx, m_nMsgTx, rateFormat.constData(), &m_fMsgSuccessRate));
}

void CTerminalTestDlg::UpdateErrorStats()
{
    SetDlgItemText(IDC_BER_COUNT, QByteArray::number(m_nMsgCrcErrors));
    // CRC errors are set against the messages sent, the same base as the message success rate.
    SetDlgItemText(IDC_BER, RateText(m_nMsgCrcErrors, m_nMsgTx, "%.2f", &m_fMsgErrorRate));
}

// The clear buttons print a zero rate with "%.0f", so IDC_BER is left with a
// bare "0" where the rate rule would show "0%"; operators know that look.
void CTerminalTestDlg::OnPosClear()
{
    static const QByteArray clearedRateFormat = SuccessRateFormat("%.0f");
    m_nPosRequests = 0;
    SetDlgItemText(IDC_POS_REQ, Counted(RequestPrefix(), m_nPosRequests));
    m_nPosSuccesses = 0;
    SetDlgItemText(IDC_POS_OK, Counted(SuccessPrefix(), m_nPosSuccesses));
    m_fPosSuccessRate = 0;
    // The percent sign is added after formatting, since a single one inside a printf format would
    // start a conversion.
    SetDlgItemText(IDC_POS_RATE, FormatRate(clearedRateFormat.constData(), m_fPosSuccessRate) + '%');
}

void CTerminalTestDlg::OnMsgClear()
{
    static const QByteArray clearedRateFormat = SuccessRateFormat("%.0f");
    m_nMsgRx = 0;
    SetDlgItemText(IDC_MSG_RX, Counted("RX:", m_nMsgRx));
    m_nMsgTx = 0;
    SetDlgItemText(IDC_MSG_TX, Counted("TX:", m_nMsgTx));
    m_fMsgSuccessRate = 0;
    SetDlgItemText(IDC_MSG_RATE, FormatRate(clearedRateFormat.constData(), m_fMsgSuccessRate) + '%');
    // The error count goes together with m_nMsgTx, the base of its rate; kept alone, it would be
    // measured against messages sent after the clear.
    m_nMsgCrcErrors = 0;
    SetDlgItemText(IDC_BER_COUNT, QByteArray::number(m_nMsgCrcErrors));
    m_fMsgErrorRate = 0;
    SetDlgItemText(IDC_BER, FormatRate("%.0f", m_fMsgErrorRate));
}

// This count has no rate, and neither of the other clear methods touches it.
void CTerminalTestDlg::OnSuppressClear()
{
    m_nSuppressCount = 0;
    SetDlgItemText(IDC_SUPPRESS_COUNT, QByteArray::number(m_nSuppressCount));
}
