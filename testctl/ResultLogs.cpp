#include "ResultLogs.h"

#include "Gbk.h"
#include "LogRecord.h"

#include <QCoreApplication>
#include <QFile>

#include <utility>

namespace {

// Held records go out once they fill a batch, tick or not: a read that
// brings more than a tick's worth (a stalled event loop, a benchmark) would
// otherwise grow the held bytes without bound, and growing them (a copy and
// fresh pages each time) cost more than the write. How the batches went is
// told at the tick, as if they had gone with its write.
constexpr qsizetype kBatchBytes = 64 * 1024;

QString LogFailureNotice(const QString &fileName, const QString &reason)
{
    return QCoreApplication::translate("CResultLogs", "结果记录未能写入文件“%1”：%2").arg(fileName, reason);
}

// A name written with "?" in place of what the operator typed would be
// another file than the one the operator looks for.
QString SerialNoRefusal(const COperatorText &serialNo)
{
    if (serialNo.Encodable())
        return {};
    return QCoreApplication::translate("CResultLogs", "序列号不能用作文件名（第%1个字符“%2”无法以GBK保存）")
        .arg(serialNo.unencodable.position)
        .arg(serialNo.unencodable.character);
}

} // namespace

CResultLogs::CResultLogs(OutcomeHandler onOutcome) : m_onOutcome(std::move(onOutcome))
{
}

// Held records are never lost with the logs.
CResultLogs::~CResultLogs()
{
    m_bHolding = false;
    // May call the outcome handler, so whatever the handler uses must outlive this object.
    WriteHeldRecords();
}

void CResultLogs::AppendPositionRecord(const COperatorText &serialNo, const QByteArray &record)
{
    Append(m_positionLog, serialNo, PositionLogSuffix(), record);
}

void CResultLogs::AppendMessageRecord(const COperatorText &serialNo, const QByteArray &record)
{
    Append(m_messageLog, serialNo, MessageLogSuffix(), record);
}

void CResultLogs::WriteHeldRecords()
{
    WriteHeld(m_positionLog);
    WriteHeld(m_messageLog);
}

// A record of the serial number that claimed the log's name last goes
// straight to the held bytes: the name is the same, and so is the claim.
void CResultLogs::Append(CLog &log, const COperatorText &serialNo, const QByteArray &gbkSuffix,
                         const QByteArray &record)
{
    if (!IsClaimedBy(log, serialNo) && !Claim(log, serialNo, gbkSuffix))
        return;
    AppendLogFileBytes(log.heldBytes, record);
    if (!m_bHolding)
        WriteHeld(log);
    else if (log.heldBytes.size() >= kBatchBytes)
        WriteBatch(log);
}

bool CResultLogs::IsClaimedBy(const CLog &log, const COperatorText &serialNo)
{
    return log.claimedSerialNo && serialNo.Encodable() && *log.claimedSerialNo == serialNo.gbk;
}

// Records for another file first send the ones held for the previous name.
bool CResultLogs::Claim(CLog &log, const COperatorText &serialNo, const QByteArray &gbkSuffix)
{
    log.claimedSerialNo.reset();
    const QString refusal = SerialNoRefusal(serialNo);
    const QString fileName = refusal.isEmpty() ? FileName(log, serialNo.gbk, gbkSuffix) : QString();
    if (fileName.isEmpty()) {
        const QString name = (refusal.isEmpty() ? Gbk::ToUnicode(serialNo.gbk) : serialNo.typed)
                             + Gbk::ToUnicode(gbkSuffix);
        Fail(log, name,
             refusal.isEmpty() ? QCoreApplication::translate("CResultLogs", "序列号不能用作文件名（不得含有“/”或“..”）")
                               : refusal);
        return false;
    }
    if (fileName != log.heldFileName)
        WriteHeld(log);
    if (!log.claim.Claim(fileName)) {
        Fail(log, fileName,
             QCoreApplication::translate("CResultLogs", "本控制台的另一终端窗口正以同一序列号写这个日志；请换一个序列号"));
        return false;
    }
    log.heldFileName = fileName;
    log.claimedSerialNo = serialNo.gbk;
    return true;
}

const QString &CResultLogs::FileName(CLog &log, const QByteArray &serialNo, const QByteArray &gbkSuffix)
{
    if (log.namedSerialNo != serialNo) {
        log.name = LogFileName(serialNo, gbkSuffix);
        log.namedSerialNo = serialNo;
    }
    return log.name;
}

// The held records go as the rest of one write with the batches before
// them: after a batch that failed, nothing more of the tick is written.
void CResultLogs::WriteBatch(CLog &log)
{
    if (log.batchError == 0)
        log.batchError = log.file.Append(QFile::encodeName(log.heldFileName), log.heldBytes);
    log.bBatchWritten = true;
    log.heldBytes.resize(0);   // the room stays for the next batch
}

void CResultLogs::WriteHeld(CLog &log)
{
    if (!log.HoldsRecords())
        return;
    if (!log.heldBytes.isEmpty())
        WriteBatch(log);
    const int error = std::exchange(log.batchError, 0);
    log.bBatchWritten = false;
    if (error == 0)
        m_onOutcome(QString());
    else
        Fail(log, log.heldFileName, AppendErrorText(error));
}

void CResultLogs::Fail(CLog &log, const QString &fileName, const QString &reason)
{
    NoteUnwritten(log.unwritten, fileName, reason);
    m_onOutcome(LogFailureNotice(fileName, reason));
}
