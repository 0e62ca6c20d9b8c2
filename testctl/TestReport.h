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

#include <optional>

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

// One criterion of corvane-run, its figure, and whether it held.
struct ReportCriterion {
    QString name;       // "min-success-rate positioning"
    QString required;   // "≥ 95%"
    QString actual;     // "98.50%", or "—" when nothing was measured
    bool held = false;
};

// How corvane-run judged the run; a report exported from the window has
// none, and says so.
struct ReportVerdict {
    bool passed = false;
    QString endedBy;    // "count", "duration", "signal", ...
    int exitStatus = 0;
    QList<ReportCriterion> criteria;
};

struct ReportFacts {
    QString program;            // name and version
    QString port;               // device and baud
    QString timeZone;           // of the times in the report
    std::optional<ReportVerdict> verdict;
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
    // Caption and PNG bytes; without bytes the caption says in the chart's
    // place why there is none.
    QList<QPair<QString, QByteArray>> charts;
    QString chartsNote;         // said in the charts' place when there are none
};

// "UTC+08:00 (Asia/Shanghai, CST)": the offset, with the zone's names
// when it has them.
QString TimeZoneText(const QDateTime &at);

// "/dev/ttyUSB0, 115200 bps"; empty for a port never opened.
// A network port adds that its times hold the network's delay.
QString PortText(const QString &device, unsigned baud, bool network = false);

// The facts of the session and its evidence; the port and the verdict are
// the caller's to add.
ReportFacts ReportFactsOf(const CTerminalSession &session, const CTestEvidence &evidence);
QString TestReportHtml(const ReportFacts &facts);
// The parts of the page, for a report of several terminals: one page with
// the report's style around `body`, and one terminal's section under its
// own heading.
QString ReportPageHtml(const QString &title, const QString &body);
QString TestReportSection(const ReportFacts &facts, const QString &heading);
