#pragma once
// The test report handed over after a run: one self-contained HTML page
// (inline style, charts as embedded PNG images) that opens offline and
// prints on plain pages.

#include "RequestLedger.h"
#include "TestScheduler.h"
#include "Verdict.h"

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
    OutcomeTally tally;           // how each request of the kind ended
    ResponseFigures feedback;     // to the FKXX
    ResponseFigures answer;       // to the position, or to our own message's return
    QString answerName;
};

struct ReportFacts {
    QString program;            // name and version
    QString port;               // device and baud
    QString timeZone;           // of the times in the report
    // The run's verdict; a report exported from the window has none, and
    // says so.
    std::optional<RunSummary> verdict;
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
    UnpairedAnswers unpaired;
    qint64 crcErrors = 0;       // messages received with a CRC error, as the window counts them
    int portLosses = 0;
    // The positions' accuracy and where the reference came from; none when
    // the run had no position and no reference.
    std::optional<AccuracyFigures> accuracy;
    QString referenceSource;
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

// "混合测试"; "6 s", or "—" for 普通模式, which has no period.
QString TestMethodText(TestMethod method);
QString TestPeriodText(TestMethod method, std::uint32_t periodMs);

// The facts of the session and its evidence; the port and the verdict are
// the caller's to add.
ReportFacts ReportFactsOf(const CTerminalSession &session, const CTestEvidence &evidence);
QString TestReportHtml(const ReportFacts &facts);
// The parts of the page, for a report of several terminals: one page with
// the report's style around `body`, and one terminal's section under its
// own heading.
QString ReportPageHtml(const QString &title, const QString &body);
// In a bench's report a terminal's verdict is its own: the exit status is
// the bench's, shown once at the top.
QString TestReportSection(const ReportFacts &facts, const QString &heading, bool ofBench = false);
// A verdict as the reports show it: PASS or FAIL, how the run ended, its
// reasons, and each criterion with its figure.
QString VerdictHtml(const std::optional<RunSummary> &verdict, bool withExitStatus = true);
// The reference, what the figures are about, and the figures.
QString AccuracyHtml(const AccuracyFigures &figures, const QString &referenceSource);
// Each criterion with what it asked, the figure and whether it held.
QString CriteriaTableHtml(const QList<RunCriterion> &criteria);
// "PASS", "FAIL", or "—" for no verdict; with its class for the page.
QString VerdictCellHtml(const std::optional<bool> &passed);
