#pragma once
// The journal of a run: one CSV line per frame sent, per intact frame
// received and per event on the line, with the local time to the
// millisecond, the time since the run began on a monotonic clock, what the
// window showed for it and how long the terminal took to answer. UTF-8,
// RFC 4180, CR LF line ends, so spreadsheets and scripts read it alike.
// Lines are gathered and written in batches; disk use is bounded by
// starting a new file past a size and removing the oldest past a count.

#include "AppendFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

struct JournalLine {
    QDateTime local;            // the wall clock, with its UTC offset
    qint64 monotonicMs = 0;
    QByteArray direction;       // "sent", "received" or "event"
    QByteArray instruction;
    QByteArray userAddress;     // decimal
    QString shown;
    QByteArray outcome;
    std::optional<qint64> responseMs;
    QByteArray frame;
};

QByteArray JournalHeader();
// One record, the time since the run began given apart.
QByteArray JournalRecord(const JournalLine &line, qint64 sinceStartMs);
// "<serial>_journal_<yyyyMMdd-HHmmss>[_partNNN].csv", or empty when the
// serial number cannot name a file in the current folder.
QString JournalFileName(const QByteArray &serialNo, const QDateTime &runStart, int part);

class CJournal {
public:
    // An empty failure means a batch went through.
    using OutcomeHandler = std::function<void(const QString &failure)>;

    explicit CJournal(OutcomeHandler onOutcome);
    ~CJournal();

    void SetLimits(qint64 maxFileBytes, int maxFiles);
    // A run begins with its first line; its file is named then.
    void Add(const QByteArray &serialNo, const JournalLine &line);
    void Flush();
    // What is gathered is written; the next line begins a new run.
    void EndRun();
    bool HasPending() const { return !m_pending.isEmpty(); }
    QString FileName() const { return m_fileName; }

private:
    void StartFile(int part);
    void RemoveOldFiles() const;

    OutcomeHandler m_onOutcome;
    CAppendFile m_file;
    qint64 m_maxFileBytes = 64ll * 1024 * 1024;
    int m_maxFiles = 20;

    bool m_bRunning = false;
    QByteArray m_serialNo;
    QDateTime m_runStart;
    qint64 m_runStartMs = 0;
    int m_part = 0;
    QString m_folder;
    QString m_fileName;           // empty when the serial number names no file
    qint64 m_fileBytes = 0;
    QByteArray m_pending;
};
