/*
 * Builds JUnit XML from a summary in two stages: the summary is first turned into suites holding
 * cases and their failure texts, then the suites go through one QXmlStreamWriter. The stages are
 * apart because a suite's counts stand as attributes on its opening tag, ahead of the cases they
 * count. RunSuite() and WriteSuite() serve both entry points, so a terminal's suite has the same
 * form alone or inside a bench. The XML comes back as bytes; no file is touched here.
 */
#include "RunJunit.h"

#include <QCoreApplication>
#include <QXmlStreamWriter>
#include <algorithm>

namespace {

// An empty `failures` is the sole mark of a passed case; nothing else records the outcome.
struct JunitCase {
    QString name;
    QStringList failures;
    QString output;
};

// The cases come in a fixed order: the run, positioning, messages, then the criteria.
QList<JunitCase> CasesOf(const RunSummary &s)
{
    QList<JunitCase> cases;
    JunitCase run{QStringLiteral("run"),
                  EndReasons(s),
                  QCoreApplication::translate("corvane-run", "ended by %1 after %2 s")
                      .arg(EndName(s.end))
                      .arg(s.elapsedS, 0, 'f', 1)};
    // A file that could not be written fails the run's case even when the run itself ended as
    // asked.
    for (const RunUnwritten &u : s.unwritten)
        run.failures << UnwrittenReason(u);
    // The list takes a copy, so the failures have to be complete before this point.
    cases << run;
    // With criteria given, they judge the kinds of request.
    const bool judgedByCriteria = !s.criteria.isEmpty();
    // A kind with no requests gets no case at all, rather than one that passes without having been
    // tried.
    if (s.positioning.Requests() > 0) {
        JunitCase positioning{QStringLiteral("positioning requests"), {},
                              QCoreApplication::translate("corvane-run", "%1 requests, %2 positions, success rate %3")
                                  .arg(s.positioning.Requests())
                                  .arg(s.positioning.Of(RequestOutcome::Succeeded))
                                  .arg(RateText(s.PosSuccessRate()))};
        // With a criterion given, positions that never succeeded add no failure here: only the
        // criterion cases below decide.
        if (!judgedByCriteria && !PositionsNeverSucceeded(s).isEmpty())
            positioning.failures << PositionsNeverSucceeded(s);
        cases << positioning;
    }
    if (s.messages.Requests() > 0) {
        JunitCase messages{QStringLiteral("message requests"),
                           {},
                           QCoreApplication::translate("corvane-run", "%1 sent, %2 accepted, %3 succeeded, success rate %4")
                               .arg(s.messages.Requests())
                               .arg(s.msgAccepted)
                               .arg(s.messages.Of(RequestOutcome::Succeeded))
                               .arg(RateText(s.MsgSuccessRate()))};
        if (!judgedByCriteria && !MessagesNeverSucceeded(s).isEmpty())
            messages.failures << MessagesNeverSucceeded(s);
        cases << messages;
    }
    // The criterion's text is the name of its case, so a change in that text starts a new case for
    // a reader that follows names.
    for (const RunCriterion &c : s.criteria) {
        JunitCase criterion{QStringLiteral("criterion %1").arg(CriterionText(c)), {},
                            CriterionActual(c)};
        if (!c.Held())
            criterion.failures << QCoreApplication::translate("corvane-run", "%1, required %2")
                                      .arg(CriterionActual(c), CriterionText(c));
        cases << criterion;
    }
    return cases;
}

// However many reasons a case has, it gets one <failure>, written ahead of <system-out> as the
// common JUnit schema orders them.
void WriteCase(QXmlStreamWriter &xml, const QString &className, const JunitCase &c)
{
    xml.writeStartElement(QStringLiteral("testcase"));
    xml.writeAttribute(QStringLiteral("classname"), className);
    xml.writeAttribute(QStringLiteral("name"), c.name);
    if (!c.failures.isEmpty()) {
        // QXmlStreamWriter takes attributes only directly after the start tag, so both are written
        // before the text.
        xml.writeStartElement(QStringLiteral("failure"));
        xml.writeAttribute(QStringLiteral("message"), c.failures.join(QStringLiteral("; ")));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("verdict"));
        // The reasons a second time, one to a line: "a" and "b" read "a; b" in the attribute and
        // fill two lines here.
        xml.writeCharacters(c.failures.join(QLatin1Char('\n')));
        xml.writeEndElement();
    }
    xml.writeTextElement(QStringLiteral("system-out"), c.output);
    xml.writeEndElement();
}

using Properties = QList<std::pair<const char *, QString>>;

// The list holds bare pointers to the names, read as Latin-1: they should be ASCII literals, which
// outlive it.
void WriteProperties(QXmlStreamWriter &xml, const Properties &properties)
{
    xml.writeStartElement(QStringLiteral("properties"));
    for (const auto &[name, value] : properties) {
        xml.writeStartElement(QStringLiteral("property"));
        xml.writeAttribute(QStringLiteral("name"), QLatin1String(name));
        xml.writeAttribute(QStringLiteral("value"), value);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

Properties RunProperties(const RunSummary &s)
{
    return {
        {"port", s.port},
        {"test", s.test},
        {"terminal", s.localAddress},
        {"service_freq_s", QString::number(s.serviceFreqS)},
        {"period_s", QString::number(s.periodS)},
        {"ended_by", EndName(s.end)},
        {"exit_status", QString::number(s.exitStatus)},
    };
}

// The figures, and a case that fails for each of the link's reasons that no
// criterion gives; then one case per criterion.
QList<JunitCase> LinkCases(const LinkSummary &l)
{
    // The faults become the failures of the delivery case as they are, so it passes exactly when
    // there are none.
    QList<JunitCase> cases{{QStringLiteral("delivery"), l.faults, LinkFiguresText(l.figures)}};
    for (const RunCriterion &c : l.criteria) {
        JunitCase criterion{QStringLiteral("criterion %1").arg(CriterionText(c)), {}, CriterionActual(c)};
        if (!c.Held())
            criterion.failures << QCoreApplication::translate("corvane-run", "%1, required %2")
                                      .arg(CriterionActual(c), CriterionText(c));
        cases << criterion;
    }
    return cases;
}

// The verdict is drawn from all of the link's reasons, while the delivery case shows only its
// faults: a link can read "fail" here with its delivery case passed and a criterion case failed.
Properties LinkProperties(const LinkSummary &l)
{
    return {
        {"from", l.from},
        {"to", l.to},
        {"from_address", l.fromAddress},
        {"to_address", l.toAddress},
        {"verdict", l.reasons.isEmpty() ? QStringLiteral("pass") : QStringLiteral("fail")},
    };
}

// The common form of a terminal's and a link's suite. RunSuite() and LinkSuite() fill it by
// position, so a member moved or inserted here must be moved there too.
struct JunitSuite {
    QString name;
    QString className;
    double timeS = 0;
    QDateTime started;
    Properties properties;
    QList<JunitCase> cases;

    // Counts failed cases, not reasons: a run case with two unwritten files adds 1.
    qsizetype Failures() const
    {
        qsizetype failures = 0;
        for (const JunitCase &c : cases)
            failures += c.failures.isEmpty() ? 0 : 1;
        return failures;
    }
};

JunitSuite RunSuite(const RunSummary &s)
{
    return {QStringLiteral("corvane-run %1 test on %2").arg(s.test, s.port),
            QStringLiteral("corvane-run.%1").arg(s.test),
            s.elapsedS, s.started, RunProperties(s), CasesOf(s)};
}

// The time and start come from the caller, which takes them from the sending terminal.
JunitSuite LinkSuite(const LinkSummary &l, double timeS, const QDateTime &started)
{
    return {QStringLiteral("corvane-run link %1").arg(LinkName(l)), QStringLiteral("corvane-run.link"), timeS, started,
            LinkProperties(l), LinkCases(l)};
}

// Writes the suite as the root element or inside <testsuites>, whichever the caller has open.
// Errors and skipped stay 0 because a case here can only pass or fail.
void WriteSuite(QXmlStreamWriter &xml, const JunitSuite &suite)
{
    xml.writeStartElement(QStringLiteral("testsuite"));
    xml.writeAttribute(QStringLiteral("name"), suite.name);
    xml.writeAttribute(QStringLiteral("tests"), QString::number(suite.cases.size()));
    xml.writeAttribute(QStringLiteral("failures"), QString::number(suite.Failures()));
    xml.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("skipped"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("time"), QString::number(suite.timeS, 'f', 3));
    // An invalid start would give an empty text, so the attribute is left out instead.
    if (suite.started.isValid())
        xml.writeAttribute(QStringLiteral("timestamp"), suite.started.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    WriteProperties(xml, suite.properties);
    for (const JunitCase &c : suite.cases)
        WriteCase(xml, suite.className, c);
    xml.writeEndElement();
}

} // namespace

QByteArray RunJunitXml(const RunSummary &s)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    WriteSuite(xml, RunSuite(s));
    xml.writeEndDocument();
    return bytes;
}

// A link's suite takes the time and start of the test that sent on it.
QByteArray BenchJunitXml(const BenchSummary &s)
{
    // All suites are built before any XML, since the totals belong on the opening <testsuites>
    // tag.
    QList<JunitSuite> suites;
    for (const RunSummary &terminal : s.terminals)
        suites << RunSuite(terminal);
    for (const LinkSummary &link : s.links) {
        // value() returns a copy, which the reference keeps alive for this pass; an index out of
        // range gives an empty summary instead of a bad access.
        const RunSummary &sender = s.terminals.value(link.fromIndex);
        suites << LinkSuite(link, sender.elapsedS, sender.started);
    }
    qsizetype tests = 0;
    qsizetype failures = 0;
    double timeS = 0;
    for (const JunitSuite &suite : suites) {
        tests += suite.cases.size();
        failures += suite.Failures();
        // The longest time, not the sum, since the terminals run side by side: 60 s and 45 s give
        // 60.
        timeS = std::max(timeS, suite.timeS);
    }
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("testsuites"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("corvane-run bench"));
    xml.writeAttribute(QStringLiteral("tests"), QString::number(tests));
    xml.writeAttribute(QStringLiteral("failures"), QString::number(failures));
    xml.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("time"), QString::number(timeS, 'f', 3));
    for (const JunitSuite &suite : suites)
        WriteSuite(xml, suite);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}
