#pragma once
// The journal of a run: one CSV line per frame sent, per intact frame
// received and per event on the line (JournalLine.h says what a line holds).
// Each run has a file of its own, made where no file of that name exists:
// a run that begins in the same second as another, or finds a file of its
// name, counts on ("-2", "-3" after the time). Lines are gathered and written
// in batches; disk use is bounded by starting a new file past a size and by
// removing a serial number's oldest journals past a count (files of any
// other name are never removed nor counted, and the parts of the run being
// written are never removed: they are the evidence it is making).

#include "AppendFile.h"
#include "JournalLine.h"
#include "OperatorText.h"
#include "UnwrittenFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// "<serial>_journal_<yyyyMMdd-HHmmss>[-<run>][_part<NNN>].csv", the run
// shown from 2 and the part from 2, or empty when the serial number cannot
// name a file in the current folder.
QString JournalFileName(const QByteArray &serialNo, const QDateTime &runStart, int run, int part);

class CJournal {
public:
    // An empty failure means a batch went through.
    using OutcomeHandler = std::function<void(const QString &failure)>;

    explicit CJournal(OutcomeHandler onOutcome);
    // What is gathered is written, but a failure is told to no one: the
    // owner may be half gone by then. Owners call EndRun() before they go.
    ~CJournal();

    void SetLimits(qint64 maxFileBytes, int maxFiles);
    // A run begins with its first line; its file is made then. A serial
    // number that GBK cannot hold, or that could leave the folder, names no
    // file: the run's lines are dropped, and the first is told once (the
    // second the result logs tell).
    void Add(const COperatorText &serialNo, const JournalLine &line);
    void Flush();
    // What is gathered is written; the next line begins a new run. Returns
    // why the run's last lines are not in its file (empty when they are):
    // a failed write, told to the handler as well, or the serial number's
    // refusal.
    QString EndRun();
    bool HasPending() const { return !m_pending.isEmpty(); }
    QString FileName() const { return m_fileName; }
    // Every journal file that lines did not reach (a part that could not be
    // made or written, a run whose serial number names no file), since the
    // journal was made, each with its first failure.
    const QList<UnwrittenFile> &Unwritten() const { return m_unwritten; }

private:
    void BeginRun(const COperatorText &serialNo, const JournalLine &line);
    void StartFile(int part);
    int CreateFile();
    std::optional<QString> WritePending();
    QString WriteFailure(const QString &reason);
    void Tell(const QString &failure) const;
    void RemoveOldFiles() const;

    OutcomeHandler m_onOutcome;
    CAppendFile m_file;
    qint64 m_maxFileBytes = 64ll * 1024 * 1024;
    int m_maxFiles = 20;

    bool m_bRunning = false;
    COperatorText m_serialNo;
    QString m_refusal;            // why the serial number names no file
    QDateTime m_runStart;
    qint64 m_runStartMs = 0;
    int m_run = 1;
    int m_part = 1;
    QString m_folder;
    QString m_fileName;           // empty until the file is made
    QStringList m_runFiles;       // the parts this run made, in the folder
    qint64 m_fileBytes = 0;
    QByteArray m_pending;
    QList<UnwrittenFile> m_unwritten;
};
