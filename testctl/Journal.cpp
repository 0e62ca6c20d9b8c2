#include "Journal.h"

#include "LogRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 kBatchBytes = 64 * 1024;

// Quoted only where a field needs it: a comma, a quote or a line break.
void AppendField(QByteArray &record, const QByteArray &utf8)
{
    if (utf8.contains(',') || utf8.contains('"') || utf8.contains('\n') || utf8.contains('\r')) {
        QByteArray quoted = utf8;
        quoted.replace('"', "\"\"");
        record += '"' + quoted + '"';
    } else {
        record += utf8;
    }
}

QByteArray JoinFields(std::initializer_list<QByteArray> fields)
{
    QByteArray record;
    bool first = true;
    for (const QByteArray &field : fields) {
        if (!first)
            record += ',';
        AppendField(record, field);
        first = false;
    }
    return record + "\r\n";
}

QString PartSuffix(int part)
{
    return part > 1 ? QStringLiteral("_part%1").arg(part, 3, 10, QLatin1Char('0')) : QString();
}

} // namespace

QByteArray JournalHeader()
{
    return JoinFields({"local_time", "run_ms", "direction", "instruction", "user_address", "shown",
                       "outcome", "response_ms", "frame_hex"});
}

QByteArray JournalRecord(const JournalLine &line, qint64 sinceStartMs)
{
    return JoinFields({line.local.toOffsetFromUtc(line.local.offsetFromUtc()).toString(Qt::ISODateWithMs).toUtf8(), QByteArray::number(sinceStartMs),
                       line.direction, line.instruction, line.userAddress, line.shown.toUtf8(), line.outcome,
                       line.responseMs ? QByteArray::number(*line.responseMs) : QByteArray(),
                       line.frame.toHex(' ').toUpper()});
}

QString JournalFileName(const QByteArray &serialNo, const QDateTime &runStart, int part)
{
    const QString stamp = runStart.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return LogFileName(serialNo, "_journal_" + (stamp + PartSuffix(part)).toLatin1() + ".csv");
}

CJournal::CJournal(OutcomeHandler onOutcome) : m_onOutcome(std::move(onOutcome)) {}

CJournal::~CJournal()
{
    Flush();
}

void CJournal::SetLimits(qint64 maxFileBytes, int maxFiles)
{
    m_maxFileBytes = maxFileBytes;
    m_maxFiles = std::max(1, maxFiles);
}

void CJournal::Add(const QByteArray &serialNo, const JournalLine &line)
{
    if (!m_bRunning || serialNo != m_serialNo) {
        EndRun();
        m_bRunning = true;
        m_serialNo = serialNo;
        m_runStart = line.local;
        m_runStartMs = line.monotonicMs;
        m_folder = QDir::currentPath();   // the run's files stay together wherever it goes on
        StartFile(1);
    }
    const QByteArray record = JournalRecord(line, line.monotonicMs - m_runStartMs);
    if (m_fileBytes + m_pending.size() + record.size() > m_maxFileBytes && m_fileBytes + m_pending.size() > 0) {
        Flush();
        StartFile(m_part + 1);
    }
    m_pending += record;
    if (m_pending.size() >= kBatchBytes)
        Flush();
}

void CJournal::StartFile(int part)
{
    m_part = part;
    const QString name = JournalFileName(m_serialNo, m_runStart, part);
    m_fileName = name.isEmpty() ? QString() : QDir(m_folder).filePath(name);
    m_fileBytes = 0;
    m_file.Close();
    if (m_fileName.isEmpty())
        return;
    m_pending = JournalHeader();
    RemoveOldFiles();
}

// The files of this serial number sort by the time their run began.
void CJournal::RemoveOldFiles() const
{
    const QString prefix = LogFileName(m_serialNo, "_journal_");
    QStringList ours;
    const QDir folder(m_folder);
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
        if (name.startsWith(prefix) && name.endsWith(QLatin1String(".csv")) && folder.filePath(name) != m_fileName)
            ours << name;
    }
    while (ours.size() > m_maxFiles - 1)
        QFile::remove(folder.filePath(ours.takeFirst()));
}

void CJournal::Flush()
{
    if (m_pending.isEmpty())
        return;
    if (m_fileName.isEmpty()) {
        m_pending.clear();
        return;
    }
    const int error = m_file.Append(QFile::encodeName(m_fileName), m_pending);
    if (error == 0)
        m_fileBytes += m_pending.size();
    m_pending = error != 0 && m_fileBytes == 0 ? JournalHeader() : QByteArray();
    if (m_onOutcome) {
        m_onOutcome(error == 0 ? QString()
                               : QStringLiteral("收发日志未能写入文件“%1”：%2")
                                     .arg(QFileInfo(m_fileName).fileName(),
                                          QString::fromLocal8Bit(std::strerror(error))));
    }
}

void CJournal::EndRun()
{
    Flush();
    m_file.Close();
    m_bRunning = false;
}
