#include "RunJunit.h"

#include <QCoreApplication>
#include <QXmlStreamWriter>

namespace {

struct JunitCase {
    QString name;
    QStringList failures;
    QString output;
};

QString Rate(const std::optional<double> &rate)
{
    return rate ? QStringLiteral("%1%").arg(*rate, 0, 'f', 2) : QStringLiteral("-");
}

QList<JunitCase> CasesOf(const RunSummary &s)
{
    QList<JunitCase> cases;
    JunitCase run{QStringLiteral("run"),
                  EndReasons(s),
                  QCoreApplication::translate("corvane-run", "ended by %1 after %2 s")
                      .arg(EndName(s.end))
                      .arg(s.elapsedS, 0, 'f', 1)};
    for (const RunUnwritten &u : s.unwritten)
        run.failures << UnwrittenReason(u);
    cases << run;
    // With criteria given, they judge the kinds of request.
    const bool judgedByCriteria = !s.criteria.isEmpty();
    if (s.posRequests > 0) {
        JunitCase positioning{QStringLiteral("positioning requests"), {},
                              QCoreApplication::translate("corvane-run", "%1 requests, %2 positions, success rate %3")
                                  .arg(s.posRequests)
                                  .arg(s.posSuccesses)
                                  .arg(Rate(s.posSuccessRate))};
        if (!judgedByCriteria && !PositionsNeverSucceeded(s).isEmpty())
            positioning.failures << PositionsNeverSucceeded(s);
        cases << positioning;
    }
    if (s.msgSent > 0) {
        JunitCase messages{
            QStringLiteral("message requests"),
            {},
            QCoreApplication::translate("corvane-run", "%1 sent, %2 accepted, %3 received, success rate %4")
                .arg(s.msgSent)
                .arg(s.msgAccepted)
                .arg(s.msgReceived)
                .arg(Rate(s.msgSuccessRate))};
        if (!judgedByCriteria && !MessagesNeverSucceeded(s).isEmpty())
            messages.failures << MessagesNeverSucceeded(s);
        cases << messages;
    }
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

void WriteCase(QXmlStreamWriter &xml, const QString &className, const JunitCase &c)
{
    xml.writeStartElement(QStringLiteral("testcase"));
    xml.writeAttribute(QStringLiteral("classname"), className);
    xml.writeAttribute(QStringLiteral("name"), c.name);
    if (!c.failures.isEmpty()) {
        xml.writeStartElement(QStringLiteral("failure"));
        xml.writeAttribute(QStringLiteral("message"), c.failures.join(QStringLiteral("; ")));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("verdict"));
        xml.writeCharacters(c.failures.join(QLatin1Char('\n')));
        xml.writeEndElement();
    }
    xml.writeTextElement(QStringLiteral("system-out"), c.output);
    xml.writeEndElement();
}

void WriteProperties(QXmlStreamWriter &xml, const RunSummary &s)
{
    const std::pair<const char *, QString> properties[] = {
        {"port", s.port},
        {"test", s.test},
        {"terminal", s.localAddress},
        {"service_freq_s", QString::number(s.serviceFreqS)},
        {"period_s", QString::number(s.periodS)},
        {"ended_by", EndName(s.end)},
        {"exit_status", QString::number(s.exitStatus)},
    };
    xml.writeStartElement(QStringLiteral("properties"));
    for (const auto &[name, value] : properties) {
        xml.writeStartElement(QStringLiteral("property"));
        xml.writeAttribute(QStringLiteral("name"), QLatin1String(name));
        xml.writeAttribute(QStringLiteral("value"), value);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

} // namespace

QByteArray RunJunitXml(const RunSummary &s)
{
    const QList<JunitCase> cases = CasesOf(s);
    qsizetype failures = 0;
    for (const JunitCase &c : cases)
        failures += c.failures.isEmpty() ? 0 : 1;
    const QString className = QStringLiteral("corvane-run.%1").arg(s.test);

    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("testsuite"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("corvane-run %1 test on %2").arg(s.test, s.port));
    xml.writeAttribute(QStringLiteral("tests"), QString::number(cases.size()));
    xml.writeAttribute(QStringLiteral("failures"), QString::number(failures));
    xml.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("skipped"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("time"), QString::number(s.elapsedS, 'f', 3));
    if (s.started.isValid())
        xml.writeAttribute(QStringLiteral("timestamp"), s.started.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    WriteProperties(xml, s);
    for (const JunitCase &c : cases)
        WriteCase(xml, className, c);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}
