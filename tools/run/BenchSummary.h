#pragma once
// What a run of several terminals ends with: each terminal's summary as a
// run of one port gives it, each message link's figures and criteria, and
// the bench's verdict, which passes only when every terminal and every link
// passes and every file was written.

#include "MessageLink.h"
#include "RunSummary.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct LinkSummary {
    QString from;                 // the ports, as given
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
};

struct BenchSummary {
    QList<RunSummary> terminals;  // in the order of the ports
    QStringList serialNos;        // what names each terminal's files
    QList<LinkSummary> links;
    QList<RunUnwritten> unwritten;   // the bench's own files (the JUnit file)
    QStringList reasons;
    int exitStatus = 0;
};

// The link's criteria and the reasons it fails: nothing sent, a message
// delivered twice, a criterion that failed, or, with none given, not one
// message delivered.
void JudgeLink(const RunOptions &options, LinkSummary *link);
// The bench's reasons and exit status from its terminals and links.
void JudgeBench(BenchSummary *summary);

// "COM1 → COM2".
QString LinkName(const LinkSummary &link);
QString LinkFiguresText(const LinkFigures &figures);
QString BenchSummaryText(const BenchSummary &summary);
QByteArray BenchSummaryJson(const BenchSummary &summary);   // one line, no line break
