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

// Writes one record to the log named by the serial number and the suffix;
// the notice for the operator when it could not be written, else empty.
QString WriteRecord(CAppendFile &file, const QByteArray &serialNo, const QByteArray &gbkSuffix,
                    const QByteArray &record)
{
    const QString fileName = LogFileName(serialNo, gbkSuffix);
    if (fileName.isEmpty())
        return LogFailureNotice(Gbk::ToUnicode(serialNo + gbkSuffix),
                                QStringLiteral("序列号不能用作文件名（不得含有“/”或“..”）"));
    const QString reason = AppendToFile(file, fileName, LogFileBytes(record));
    return reason.isEmpty() ? QString() : LogFailureNotice(fileName, reason);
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

// A report has been shown and counted before its record is written, so a
// record that cannot be written must not stop the test: the operator is told
// once, in the window, and told again only after a record has gone through.
void CTerminalTestDlg::AppendLogRecord(CAppendFile &file, const QByteArray &gbkSuffix, const QByteArray &record)
{
    const QString failure = WriteRecord(file, m_strSerialNo, gbkSuffix, record);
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
