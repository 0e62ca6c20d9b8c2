#include "TestCounters.h"

#include "Gbk.h"
#include "RateText.h"

#include <cstring>

namespace {

// Made with every report that moves the count: one allocation, the digits
// written from the last.
QByteArray Counted(QByteArrayView prefix, std::int64_t count)
{
    char digits[24];
    char *first = digits + sizeof digits;
    auto magnitude = count < 0 ? 0 - std::uint64_t(count) : std::uint64_t(count);
    do {
        *--first = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (count < 0)
        *--first = '-';
    const auto length = std::size_t(digits + sizeof digits - first);
    QByteArray text(prefix.size() + qsizetype(length), Qt::Uninitialized);
    std::memcpy(text.data(), prefix.data(), std::size_t(prefix.size()));
    std::memcpy(text.data() + prefix.size(), first, length);
    return text;
}

// "成功率:" + format; GBK, since the whole text goes through printf.
QByteArray SuccessRateFormat(const char *numberFormat)
{
    // No byte of a GBK character equals '%', so the prefix cannot be taken for a printf
    // conversion.
    return Gbk::FromUnicode(QStringLiteral("成功率:")) + numberFormat;
}

const QByteArray &SuccessPrefix()
{
    // Converted once, at the first call; the reference stays valid afterwards.
    static const QByteArray prefix = Gbk::FromUnicode(QStringLiteral("成功:"));
    return prefix;
}

const QByteArray &RequestPrefix()
{
    static const QByteArray prefix = Gbk::FromUnicode(QStringLiteral("请求:"));
    return prefix;
}

// The clear buttons print a zero rate with "%.0f": the error rate is left
// a bare "0" where the rate rule would show "0%"; operators know that look.
QByteArray ClearedRateText()
{
    static const QByteArray format = SuccessRateFormat("%.0f");
    return FormatRate(format.constData(), 0) + '%';
}

void TakeBack(std::int64_t &count)
{
    // Stops at zero, since a clear may come between a request and its take-back: with 3 counted,
    // then cleared, taking back 2 leaves 0, not -2.
    if (count > 0)
        --count;
}

} // namespace

// The texts a freshly opened window shows.
CTestCounters::CTestCounters()
    : m_posRequestText(Counted(RequestPrefix(), 0)),
      m_posSuccessText(Counted(SuccessPrefix(), 0)),
      m_posRateText(Gbk::FromUnicode(QStringLiteral("成功率:0%"))),
      m_msgTxText("TX:0"),
      m_msgRxText("RX:0"),
      m_msgRateText(Gbk::FromUnicode(QStringLiteral("成功率:0%"))),
      m_crcErrorText("0"),
      m_errorRateText("0%"),
      m_suppressText("0")
{
}

void CTestCounters::CountPositioningRequest()
{
    ++m_nPosRequests;
    ShowPosRequests();
    ShowPosRate();
}

void CTestCounters::CountPosition()
{
    ++m_nPosSuccesses;
    ShowPosSuccesses();
    ShowPosRate();
}

// A message sent moves the error rate too: it counts per message sent.
void CTestCounters::CountMessageSent()
{
    ++m_nMsgTx;
    ShowMsgTx();
    ShowMsgRate();
    ShowErrorRate();
}

void CTestCounters::CountMessageReceived()
{
    ++m_nMsgRx;
    ShowMsgRx();
    ShowMsgRate();
}

void CTestCounters::CountCrcError()
{
    ++m_nMsgCrcErrors;
    ShowCrcErrors();
    ShowErrorRate();
}

void CTestCounters::CountSuppression()
{
    ++m_nSuppressCount;
    m_suppressText.Set(QByteArray::number(qlonglong(m_nSuppressCount)));
}

void CTestCounters::UncountPositioningRequest()
{
    TakeBack(m_nPosRequests);
    ShowPosRequests();
    ShowPosRate();
}

void CTestCounters::UncountMessageSent()
{
    TakeBack(m_nMsgTx);
    ShowMsgTx();
    ShowMsgRate();
    ShowErrorRate();
}

void CTestCounters::ClearPositioning()
{
    m_nPosRequests = 0;
    m_nPosSuccesses = 0;
    // Zeroed by hand, as no RateText call runs here to store it.
    m_fPosSuccessRate = 0;
    m_posRequestText.Set(Counted(RequestPrefix(), 0));
    m_posSuccessText.Set(Counted(SuccessPrefix(), 0));
    m_posRateText.Set(ClearedRateText());
}

void CTestCounters::ClearMessages()
{
    m_nMsgRx = 0;
    m_nMsgTx = 0;
    m_nMsgCrcErrors = 0;
    m_fMsgSuccessRate = 0;
    m_fMsgErrorRate = 0;
    m_msgRxText.Set("RX:0");
    m_msgTxText.Set("TX:0");
    m_msgRateText.Set(ClearedRateText());
    m_crcErrorText.Set("0");
    m_errorRateText.Set(FormatRate("%.0f", 0));
}

void CTestCounters::ClearSuppressions()
{
    m_nSuppressCount = 0;
    m_suppressText.Set("0");
}

// Each text is made again only when what it shows has moved: a report moves
// one count and the rates that depend on it, and comes by the thousand each
// second on a flooded line.
void CTestCounters::ShowPosRequests()
{
    m_posRequestText.Set(Counted(RequestPrefix(), m_nPosRequests));
}

void CTestCounters::ShowPosSuccesses()
{
    m_posSuccessText.Set(Counted(SuccessPrefix(), m_nPosSuccesses));
}

void CTestCounters::ShowPosRate()
{
    static const QByteArray rateFormat = SuccessRateFormat("%0.2f");
    m_posRateText.Set(RateText(m_nPosSuccesses, m_nPosRequests, rateFormat.constData(), &m_fPosSuccessRate));
}

void CTestCounters::ShowMsgTx()
{
    m_msgTxText.Set(Counted("TX:", m_nMsgTx));
}

void CTestCounters::ShowMsgRx()
{
    m_msgRxText.Set(Counted("RX:", m_nMsgRx));
}

void CTestCounters::ShowMsgRate()
{
    static const QByteArray rateFormat = SuccessRateFormat("%.2f");
    m_msgRateText.Set(RateText(m_nMsgRx, m_nMsgTx, rateFormat.constData(), &m_fMsgSuccessRate));
}

void CTestCounters::ShowCrcErrors()
{
    m_crcErrorText.Set(QByteArray::number(qlonglong(m_nMsgCrcErrors)));
}

void CTestCounters::ShowErrorRate()
{
    m_errorRateText.Set(RateText(m_nMsgCrcErrors, m_nMsgTx, "%.2f", &m_fMsgErrorRate));
}
