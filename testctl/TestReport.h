#pragma once
// The test report handed over after a run: one self-contained HTML page
// (inline style, charts as embedded PNG images) that opens offline and
// prints on plain pages.

#include "ResponseTimes.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

class CTerminalSession;
class CTestEvidence;

struct ReportKind {
    QString name;
    qint64 requests = 0;
    qint64 successes = 0;
    QString rate;
    ResponseFigures feedback;     // to the FKXX
    ResponseFigures answer;       // to the position, or to our own message's return
    QString answerName;
    qint64 crcErrors = 0;
    qint64 suppressions = 0;
};

struct ReportFacts {
    QString terminalAddress;
    QString serviceFreq;
    QString serialNo;
    QDateTime start;
    QDateTime end;
    QString method;
    QString period;
    ReportKind positioning;
    ReportKind messages;
    qint64 suppressions = 0;    // with those that answered no request waiting
    int portLosses = 0;
    QList<QPair<QString, QByteArray>> charts;   // caption, PNG bytes
    QString chartsNote;         // said in the charts' place when there are none
};

ReportFacts ReportFactsOf(const CTerminalSession &session, const CTestEvidence &evidence);
QString TestReportHtml(const ReportFacts &facts);
