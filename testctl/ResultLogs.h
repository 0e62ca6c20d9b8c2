#pragma once
// The two result logs, named after the serial number the operator typed.
// Records may be held and then go out in one write per log: on a busy line
// a tenth of a second brings a hundred reports, and a write (with the look-up
// of the log's name before it) per report or per read was the main cost.

#include "AppendFile.h"
#include "LogNameClaim.h"
#include "OperatorText.h"
#include "UnwrittenFile.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class CResultLogs {
public:
    // Told after each write: an empty text when the record went through,
    // else why it did not (in the operator's words).
    using OutcomeHandler = std::function<void(const QString &failure)>;
    explicit CResultLogs(OutcomeHandler onOutcome);
    ~CResultLogs();

    void AppendPositionRecord(const COperatorText &serialNo, const QByteArray &record);
    void AppendMessageRecord(const COperatorText &serialNo, const QByteArray &record);

    // Records appended while holding wait for WriteHeldRecords, or until
    // they fill a batch; how they went is told by WriteHeldRecords.
    void SetHolding(bool hold) { m_bHolding = hold; }
    void WriteHeldRecords();
    bool HasHeldRecords() const { return m_positionLog.HoldsRecords() || m_messageLog.HoldsRecords(); }
    // Every log file that a record did not reach, the position logs first,
    // each with its first failure; the handler told of them one by one.
    QList<UnwrittenFile> Unwritten() const { return m_positionLog.unwritten + m_messageLog.unwritten; }

private:
    struct CLog {
        CAppendFile file;
        CLogNameClaim claim;
        QString heldFileName;
        QByteArray heldBytes;
        // Batches written since the last outcome was told, and the first
        // error among them.
        bool bBatchWritten = false;
        int batchError = 0;
        bool HoldsRecords() const { return !heldBytes.isEmpty() || bBatchWritten; }
        // The name of the serial number last asked for: it changes only
        // with the number, and making it decodes GBK.
        std::optional<QByteArray> namedSerialNo;
        QString name;
        // The serial number whose name the log holds (heldFileName): none
        // before the first record and after one that was refused.
        std::optional<QByteArray> claimedSerialNo;
        QList<UnwrittenFile> unwritten;
    };
    void Append(CLog &log, const COperatorText &serialNo, const QByteArray &gbkSuffix, const QByteArray &record);
    static bool IsClaimedBy(const CLog &log, const COperatorText &serialNo);
    bool Claim(CLog &log, const COperatorText &serialNo, const QByteArray &gbkSuffix);
    static const QString &FileName(CLog &log, const QByteArray &serialNo, const QByteArray &gbkSuffix);
    void WriteHeld(CLog &log);
    static void WriteBatch(CLog &log);
    void Fail(CLog &log, const QString &fileName, const QString &reason);

    OutcomeHandler m_onOutcome;
    bool m_bHolding = false;
    CLog m_positionLog;
    CLog m_messageLog;
};
