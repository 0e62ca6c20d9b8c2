/*
 * Keeps the run's tallies in maps from a text key to a number and turns them into JSON. The
 * constructor enters the known keys, the Count methods add one at a time, and ToJson joins the
 * maps, with the accuracy figures once WatchPositions has been called. A frame's bytes are read
 * back only for its position; the other tallies go by what OutFrame says of it.
 */
#include "SimCounts.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const char *const kRequestKeys[] = {"DWSQ", "TXSQ", "ICJC", "XTZJ", "SJSC", "BSSZ", "CKSC", "bad_checksum"};
const char *const kReportKeys[] = {"DWXX", "TXXX", "FKXX", "ICXX", "ZJXX", "SJXX"};
const int kFeedbackFlags[] = {0x00, 0x01, 0x04, 0x06, 0x07};

QByteArray FlagKey(int flag)
{
    // Flag 6 gives "06". The constructor, CountWritten and Feedback all build their keys here, so
    // that they meet in the map.
    return QByteArray::number(flag & 0xFF, 16).rightJustified(2, '0').toUpper();
}

QJsonObject MapJson(const QMap<QByteArray, int> &map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(QString::fromLatin1(it.key()), it.value());
    return object;
}

// The position a $DWXX we built carries, read back from its bytes: what
// went out on the line, exactly.
TerminalReports::Fix FixOf(const QByteArray &frame)
{
    // An offset past the end reads as 0, so a short frame gives zeros instead of a read beyond its
    // bytes.
    const auto byte = [&frame](int offset) { return offset < frame.size() ? std::uint8_t(frame[offset]) : 0; };
    const auto tenths = [&byte](int offset) {
        // Degrees, minutes, seconds and tenths, one byte each: 39, 54, 20, 5 give 1436605.
        return ((std::int64_t(byte(offset)) * 60 + byte(offset + 1)) * 60 + byte(offset + 2)) * 10 + byte(offset + 3);
    };
    TerminalReports::Fix fix;
    fix.longitudeTenths = tenths(18);
    fix.latitudeTenths = tenths(22);
    fix.height = std::uint16_t(byte(26) << 8 | byte(27));
    fix.anomaly = std::uint16_t(byte(28) << 8 | byte(29));
    return fix;
}

} // namespace

// Every key that tests read is there from the start, 0 included.
CSimCounts::CSimCounts()
{
    for (const char *key : kRequestKeys)
        m_requests.insert(key, 0);
    for (const char *key : kReportKeys)
        m_reports.insert(key, 0);
    for (int flag : kFeedbackFlags)
        m_feedback.insert(FlagKey(flag), 0);
    for (int kind = 0; kind < kFaultKinds; ++kind)
        m_faults.insert(FaultName(Fault(kind)), 0);
}

void CSimCounts::CountRequest(const QByteArray &key)
{
    // A key the constructor did not enter starts at 0 here and joins the JSON from then on.
    ++m_requests[key];
}

void CSimCounts::CountFault(Fault fault)
{
    ++m_faults[FaultName(fault)];
}

void CSimCounts::CountWritten(const OutFrame &frame)
{
    if (!frame.intact)
        return;
    ++m_reports[frame.instruction];
    if (frame.feedbackFlag >= 0)
        ++m_feedback[FlagKey(frame.feedbackFlag)];
    if (m_positions && frame.instruction == "DWXX")
        m_positions->Add(FixOf(frame.bytes));
    // Flag 0 is a message with intact content, anything above 0 one with a CRC error. The default
    // of -1 marks a frame that carries no message and adds to neither.
    if (frame.crcFlag == 0)
        ++m_nMessagesIntact;
    else if (frame.crcFlag > 0)
        ++m_nMessagesCrcError;
}

int CSimCounts::Feedback(int flag) const
{
    return m_feedback.value(FlagKey(flag));
}

QJsonObject CSimCounts::ToJson() const
{
    QJsonObject messages;
    messages.insert(QStringLiteral("intact"), m_nMessagesIntact);
    messages.insert(QStringLiteral("crc_error"), m_nMessagesCrcError);
    QJsonObject all;
    all.insert(QStringLiteral("requests"), MapJson(m_requests));
    all.insert(QStringLiteral("reports"), MapJson(m_reports));
    all.insert(QStringLiteral("feedback"), MapJson(m_feedback));
    all.insert(QStringLiteral("faults"), MapJson(m_faults));
    all.insert(QStringLiteral("messages"), messages);
    if (m_positions)
        all.insert(QStringLiteral("accuracy"), m_positions->ToJson());
    return all;
}

QByteArray CSimCounts::ToJsonLine() const
{
    return QJsonDocument(ToJson()).toJson(QJsonDocument::Compact);
}
