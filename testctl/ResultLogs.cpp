#include "Gbk.h"
#include "LogRecord.h"
#include "TerminalTestDlg.h"

#include <QFile>

#include <cstring>

namespace {

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Appends the bytes whole; an empty text when they are written, else the
// system's reason.
QString AppendToFile(CAppendFile &file, const QString &fileName, const QByteArray &bytes)
{
    const int error = file.Append(QFile::encodeName(fileName), bytes);
    return error == 0 ? QString() : SystemReason(error);
}

QString LogFailureNotice(const QString &fileName, const QString &reason)
{
    return QStringLiteral("结果记录未能写入文件“%1”：%2").arg(fileName, reason);
}

} // namespace

void CTerminalTestDlg::AppendPositionRecord(const QByteArray &result)
{
    const QByteArray stamp = LogTimeStampNow();
    m_strSerialNo = GetDlgItemText(IDC_SERIAL_NO);
    AppendLogRecord(m_positionLog, PositionLogSuffix(), PositionRecord(stamp, result, GetDlgItemText(IDC_POS_RATE)));
}

void CTerminalTestDlg::AppendMessageRecord(const QByteArray &sender, const QByteArray &text)
{
    const QByteArray stamp = LogTimeStampNow();
    m_strSerialNo = GetDlgItemText(IDC_SERIAL_NO);
    AppendLogRecord(m_messageLog, MessageLogSuffix(), MessageRecord(stamp, sender, text, GetDlgItemText(IDC_MSG_RATE),
                                                                   GetDlgItemText(IDC_BER)));
}

// A record goes to the log named by the serial number. While the bytes of
// one read are being handled, its records wait and then go out in one
// write, within the same pass of the event loop: on a busy line a read
// carries a dozen reports, and a write per report was the main cost left.
void CTerminalTestDlg::AppendLogRecord(CResultLog &log, const QByteArray &gbkSuffix, const QByteArray &record)
{
    const QString fileName = LogFileName(m_strSerialNo, gbkSuffix);
    if (fileName.isEmpty()) {
        ReportLogOutcome(LogFailureNotice(Gbk::ToUnicode(m_strSerialNo + gbkSuffix),
                                          QStringLiteral("序列号不能用作文件名（不得含有“/”或“..”）")));
        return;
    }
    if (fileName != log.heldFileName)
        WriteHeldRecords(log);
    log.heldFileName = fileName;
    log.heldBytes += LogFileBytes(record);
    if (!m_bRxBusy)
        WriteHeldRecords(log);
}

void CTerminalTestDlg::WriteHeldRecords()
{
    WriteHeldRecords(m_positionLog);
    WriteHeldRecords(m_messageLog);
}

void CTerminalTestDlg::WriteHeldRecords(CResultLog &log)
{
    if (log.heldBytes.isEmpty())
        return;
    const QString reason = AppendToFile(log.file, log.heldFileName, log.heldBytes);
    log.heldBytes.clear();
    ReportLogOutcome(reason.isEmpty() ? QString() : LogFailureNotice(log.heldFileName, reason));
}

// A report has been shown and counted before its record is written, so a
// record that cannot be written must not stop the test: the operator is told
// once, in the window, and told again only after a record has gone through.
void CTerminalTestDlg::ReportLogOutcome(const QString &failure)
{
    if (failure.isEmpty()) {
        if (m_bLogFailureShown)
            ClearNotice();
        m_bLogFailureShown = false;
        return;
    }
    if (!m_bLogFailureShown) {
        ShowNotice(failure);
        m_bWriteFailureShown = false; // the notice line no longer shows the port's trouble
    }
    m_bLogFailureShown = true;
}
