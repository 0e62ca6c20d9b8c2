#include "Gbk.h"
#include "LogRecord.h"
#include "TerminalTestDlg.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

int OpenForAppend(const QByteArray &path)
{
    int fd;
    do
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// 0 when every byte went out, else the error.
int WriteAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;   // a file that takes nothing more has no room left
        at += n;
        left -= n;
    }
    return 0;
}

// Appends the bytes whole, the file opened and closed again so that it is
// complete on disk and the operator may move it between records; an empty
// text when the bytes are written, else the system's reason.
QString AppendToFile(const QString &fileName, const QByteArray &bytes)
{
    const int fd = OpenForAppend(QFile::encodeName(fileName));
    if (fd < 0)
        return SystemReason(errno);
    int error = WriteAll(fd, bytes);
    // A failed close can be the first word of a failed write (a full or
    // remote disk); once interrupted, the descriptor is gone all the same.
    if (::close(fd) != 0 && errno != EINTR && error == 0)
        error = errno;
    return error == 0 ? QString() : SystemReason(error);
}

QString LogFailureNotice(const QString &fileName, const QString &reason)
{
    return QStringLiteral("结果记录未能写入文件“%1”：%2").arg(fileName, reason);
}

// Writes one record to the log named by the serial number and the suffix;
// the notice for the operator when it could not be written, else empty.
QString WriteRecord(const QByteArray &serialNo, const QByteArray &gbkSuffix, const QByteArray &record)
{
    const QString fileName = LogFileName(serialNo, gbkSuffix);
    if (fileName.isEmpty())
        return LogFailureNotice(Gbk::ToUnicode(serialNo + gbkSuffix),
                                QStringLiteral("序列号不能用作文件名（不得含有“/”或“..”）"));
    const QString reason = AppendToFile(fileName, LogFileBytes(record));
    return reason.isEmpty() ? QString() : LogFailureNotice(fileName, reason);
}

} // namespace

void CTerminalTestDlg::AppendPositionRecord(const QByteArray &result)
{
    const QByteArray stamp = LogTimeStampNow();
    m_strSerialNo = GetDlgItemText(IDC_SERIAL_NO);
    AppendLogRecord(PositionLogSuffix(), PositionRecord(stamp, result, GetDlgItemText(IDC_POS_RATE)));
}

void CTerminalTestDlg::AppendMessageRecord(const QByteArray &sender, const QByteArray &text)
{
    const QByteArray stamp = LogTimeStampNow();
    m_strSerialNo = GetDlgItemText(IDC_SERIAL_NO);
    AppendLogRecord(MessageLogSuffix(), MessageRecord(stamp, sender, text, GetDlgItemText(IDC_MSG_RATE),
                                                      GetDlgItemText(IDC_BER)));
}

// A report has been shown and counted before its record is written, so a
// record that cannot be written must not stop the test: the operator is told
// once, in the window, and told again only after a record has gone through.
void CTerminalTestDlg::AppendLogRecord(const QByteArray &gbkSuffix, const QByteArray &record)
{
    const QString failure = WriteRecord(m_strSerialNo, gbkSuffix, record);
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
