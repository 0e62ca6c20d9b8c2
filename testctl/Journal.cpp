#include "Journal.h"

#include "Gbk.h"
#include "LogRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

constexpr qint64 kBatchBytes = 64 * 1024;
// Names tried for one file before the run gives up on it.
constexpr int kNameTries = 1000;

QString RunSuffix(int run)
{
    return run > 1 ? QStringLiteral("-%1").arg(run) : QString();
}

QString PartSuffix(int part)
{
    return part > 1 ? QStringLiteral("_part%1").arg(part, 3, 10, QLatin1Char('0')) : QString();
}

// The whole name of a journal of this serial number and nothing else: an
// annotated copy or another serial number's journal is not one.
QRegularExpression JournalNamePattern(const QByteArray &serialNo)
{
    static const QString kAfterSerialNo =
        QStringLiteral("_journal_([0-9]{8}-[0-9]{6})(?:-([1-9][0-9]*))?(?:_part([0-9]{3,}))?\\.csv$");
    return QRegularExpression('^' + QRegularExpression::escape(Gbk::ToUnicode(serialNo)) + kAfterSerialNo);
}

// Older first: by the second the run began, the run within that second,
// then the part.
using JournalAge = std::tuple<QString, int, int>;

JournalAge AgeOf(const QRegularExpressionMatch &match)
{
    const auto numberOr1 = [&](int group) { return match.hasCaptured(group) ? match.captured(group).toInt() : 1; };
    return {match.captured(1), numberOr1(2), numberOr1(3)};
}

bool SameSerialNo(const COperatorText &a, const COperatorText &b)
{
    return a.gbk == b.gbk && a.typed == b.typed;
}

// Why the serial number names no journal, as the result logs refuse it.
QString NameRefusal(const COperatorText &serialNo, const QDateTime &runStart)
{
    if (!serialNo.Encodable())
        return QCoreApplication::translate("CJournal", "序列号不能用作文件名（第%1个字符“%2”无法以GBK保存）")
            .arg(serialNo.unencodable.position)
            .arg(serialNo.unencodable.character);
    if (JournalFileName(serialNo.gbk, runStart, 1, 1).isEmpty())
        return QCoreApplication::translate("CJournal", "序列号不能用作文件名（不得含有“/”或“..”）");
    return {};
}

} // namespace

QString JournalFileName(const QByteArray &serialNo, const QDateTime &runStart, int run, int part)
{
    const QString stamp = runStart.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return LogFileName(serialNo, "_journal_" + (stamp + RunSuffix(run) + PartSuffix(part)).toLatin1() + ".csv");
}

CJournal::CJournal(OutcomeHandler onOutcome) : m_onOutcome(std::move(onOutcome)) {}

CJournal::~CJournal()
{
    WritePending();
}

void CJournal::SetLimits(qint64 maxFileBytes, int maxFiles)
{
    m_maxFileBytes = maxFileBytes;
    m_maxFiles = std::max(1, maxFiles);
}

void CJournal::Add(const COperatorText &serialNo, const JournalLine &line)
{
    if (!m_bRunning || !SameSerialNo(serialNo, m_serialNo))
        BeginRun(serialNo, line);
    // A line that does not fit the file any more begins the next one.
    const qsizetype before = m_pending.size();
    AppendJournalRecord(m_pending, line, line.monotonicMs - m_runStartMs);
    if (m_refusal.isEmpty() && m_fileBytes + m_pending.size() > m_maxFileBytes && m_fileBytes + before > 0) {
        const QByteArray record = m_pending.mid(before);
        m_pending.truncate(before);
        Flush();
        StartFile(m_part + 1);
        m_pending += record;
    }
    if (m_pending.size() >= kBatchBytes)
        Flush();
}

void CJournal::BeginRun(const COperatorText &serialNo, const JournalLine &line)
{
    EndRun();
    m_bRunning = true;
    m_serialNo = serialNo;
    m_runStart = line.local;
    m_runStartMs = line.monotonicMs;
    m_folder = QDir::currentPath();   // the run's files stay together wherever it goes on
    m_run = 1;
    m_runFiles.clear();
    m_refusal = NameRefusal(serialNo, m_runStart);
    if (m_refusal.isEmpty()) {
        StartFile(1);
        return;
    }
    m_fileName.clear();
    m_fileBytes = 0;
    m_pending.clear();
    // A "/" or ".." has always been told by the result logs alone, in the
    // same words: the notice line keeps naming their file.
    const QString failure = WriteFailure(m_refusal);
    if (!serialNo.Encodable())
        Tell(failure);
}

void CJournal::StartFile(int part)
{
    m_part = part;
    m_fileName.clear();
    m_fileBytes = 0;
    m_file.Close();
    m_pending = JournalHeader();
    if (const int error = CreateFile())
        Tell(WriteFailure(AppendErrorText(error)));
}

// The first file of a run takes the first run number of its second that no
// file has; a later part, the first part number free from there.
int CJournal::CreateFile()
{
    int &number = m_part == 1 ? m_run : m_part;
    for (int tries = 0; tries < kNameTries; ++tries, ++number) {
        const QString path = QDir(m_folder).filePath(JournalFileName(m_serialNo.gbk, m_runStart, m_run, m_part));
        const int error = m_file.CreateNew(QFile::encodeName(path));
        if (error == EEXIST)
            continue;
        if (error == 0) {
            m_fileName = path;
            m_runFiles << QFileInfo(path).fileName();
            RemoveOldFiles();
        }
        return error;
    }
    return EEXIST;
}

// The files of this serial number sort by the time their run began. The
// parts of this run count, but only older runs' files go: a run longer
// than the count keeps every part of itself.
void CJournal::RemoveOldFiles() const
{
    const QRegularExpression pattern = JournalNamePattern(m_serialNo.gbk);
    const QDir folder(m_folder);
    std::vector<std::pair<JournalAge, QString>> older;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch() && !m_runFiles.contains(name))
            older.emplace_back(AgeOf(match), name);
    }
    std::sort(older.begin(), older.end());
    const qsizetype excess = qsizetype(older.size()) + m_runFiles.size() - m_maxFiles;
    for (qsizetype i = 0; i < excess && i < qsizetype(older.size()); ++i)
        QFile::remove(folder.filePath(older[std::size_t(i)].second));
}

void CJournal::Flush()
{
    if (const std::optional<QString> outcome = WritePending())
        Tell(*outcome);
}

// Nothing when there was nothing to write, or nowhere to write it.
std::optional<QString> CJournal::WritePending()
{
    if (m_pending.isEmpty())
        return std::nullopt;
    if (!m_refusal.isEmpty()) {
        m_pending.clear();   // told when the run began
        return std::nullopt;
    }
    int error = m_fileName.isEmpty() ? CreateFile() : 0;
    if (error == 0)
        error = m_file.Append(QFile::encodeName(m_fileName), m_pending);
    if (error == 0)
        m_fileBytes += m_pending.size();
    // The batch's room stays for the next batch.
    if (error != 0 && m_fileBytes == 0)
        m_pending = JournalHeader();
    else
        m_pending.resize(0);
    return error == 0 ? QString() : WriteFailure(AppendErrorText(error));
}

// Noted as this file's first failure, if it is.
QString CJournal::WriteFailure(const QString &reason)
{
    const QString name = m_fileName.isEmpty()
        ? (m_serialNo.Encodable() ? Gbk::ToUnicode(m_serialNo.gbk) : m_serialNo.typed) + QStringLiteral("_journal_")
              + m_runStart.toString(QStringLiteral("yyyyMMdd-HHmmss")) + RunSuffix(m_run) + PartSuffix(m_part)
              + QStringLiteral(".csv")
        : QFileInfo(m_fileName).fileName();
    NoteUnwritten(m_unwritten, name, reason);
    return QCoreApplication::translate("CJournal", "收发日志未能写入文件“%1”：%2").arg(name, reason);
}

void CJournal::Tell(const QString &failure) const
{
    if (m_onOutcome)
        m_onOutcome(failure);
}

QString CJournal::EndRun()
{
    const bool refused = m_bRunning && !m_refusal.isEmpty();
    const std::optional<QString> outcome = WritePending();
    if (outcome)
        Tell(*outcome);
    m_file.Close();
    m_bRunning = false;
    return refused ? WriteFailure(m_refusal) : outcome.value_or(QString());
}
