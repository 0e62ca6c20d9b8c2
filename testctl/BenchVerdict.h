#pragma once
// The verdict of a bench of terminals: each terminal's own (Verdict.h),
// each message link's, judged on what it delivered, and the bench's, which
// passes only when every terminal and every link passes and every file the
// bench itself wrote was written. Computed once; rendered by every output.

#include "MessageLink.h"
#include "Verdict.h"

#include <QList>
#include <QString>
#include <QStringList>

struct LinkSummary {
    QString from;                 // the ends, as the bench names them
    QString to;
    int fromIndex = 0;            // the sender among the terminals
    QString fromAddress;          // decimal; empty when the link never stood
    QString toAddress;
    LinkFigures figures;
    QString cutShort;             // what ended the wait for its last messages early
    QString notStarted;           // why the link never stood; empty when it did
    QList<RunCriterion> criteria;
    QStringList faults;           // why it failed, criteria aside
    QStringList reasons;          // why it failed; empty when it passed
    bool Passed() const { return reasons.isEmpty(); }
};

struct BenchSummary {
    QList<RunSummary> terminals;  // in the order of the ports
    QList<LinkSummary> links;
    QList<RunUnwritten> unwritten;   // the bench's own files (report, JUnit)
    QStringList reasons;
    int exitStatus = 0;
    bool Passed() const { return exitStatus == 0; }
};

// The link's criteria and the reasons it fails: nothing sent, a message
// delivered twice, a wait cut short, a criterion that failed, or, with none
// given, not one message delivered.
void JudgeLink(const VerdictCriteria &criteria, LinkSummary *link);
// The bench's reasons and exit status from its terminals and links.
void JudgeBench(BenchSummary *summary);

// "COM1 → COM2".
QString LinkName(const LinkSummary &link);
QString LinkFiguresText(const LinkFigures &figures);
