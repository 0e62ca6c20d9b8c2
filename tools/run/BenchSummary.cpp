#include "BenchSummary.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace
{

QJsonValue JsonRate(const std::optional<double> &rate)
{
    return rate ? QJsonValue(std::round(*rate * 100) / 100) : QJsonValue(QJsonValue::Null);
}

QJsonValue JsonReason(const QStringList &reasons)
{
    return reasons.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(reasons.join(QStringLiteral("; ")));
}

QJsonObject JsonFigures(const LinkFigures &f)
{
    const ResponseFigures &t = f.latency;
    const auto figure = [&t](qint64 ms) { return t.count == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(ms); };
    return QJsonObject{{QStringLiteral("sent"), f.sent},
                       {QStringLiteral("accepted"), f.accepted},
                       {QStringLiteral("delivered"), f.delivered},
                       {QStringLiteral("duplicated"), f.duplicated},
                       {QStringLiteral("out_of_order"), f.outOfOrder},
                       {QStringLiteral("lost"), f.lost},
                       {QStringLiteral("in_flight"), f.inFlight},
                       {QStringLiteral("delivery_rate"), JsonRate(f.DeliveryRate())},
                       {QStringLiteral("latency"), QJsonObject{{QStringLiteral("count"), t.count},
                                                               {QStringLiteral("median_ms"), figure(t.median)},
                                                               {QStringLiteral("p95_ms"), figure(t.p95)},
                                                               {QStringLiteral("max_ms"), figure(t.max)}}}};
}

QJsonObject JsonLink(const LinkSummary &l)
{
    QJsonArray criteria;
    for (const RunCriterion &c : l.criteria) {
        criteria.append(QJsonObject{{QStringLiteral("name"), c.name},
                                    {QStringLiteral("kind"), c.kind},
                                    {QStringLiteral("required"), c.required},
                                    {QStringLiteral("actual"), JsonRate(c.actual)},
                                    {QStringLiteral("held"), c.Held()}});
    }
    const auto address = [](const QString &a) { return a.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(a); };
    return QJsonObject{
        {QStringLiteral("from"), l.from},
        {QStringLiteral("to"), l.to},
        {QStringLiteral("from_address"), address(l.fromAddress)},
        {QStringLiteral("to_address"), address(l.toAddress)},
        {QStringLiteral("figures"), JsonFigures(l.figures)},
        {QStringLiteral("criteria"), criteria},
        {QStringLiteral("reason"), JsonReason(l.reasons)},
        {QStringLiteral("verdict"), l.reasons.isEmpty() ? QStringLiteral("pass") : QStringLiteral("fail")}};
}

QString LinkText(const LinkSummary &l)
{
    QString text = QCoreApplication::translate("corvane-run", "link %1 (%2 -> %3): %4\n")
                       .arg(LinkName(l), l.fromAddress.isEmpty() ? QStringLiteral("-") : l.fromAddress,
                            l.toAddress.isEmpty() ? QStringLiteral("-") : l.toAddress, LinkFiguresText(l.figures));
    const ResponseFigures &t = l.figures.latency;
    text += QCoreApplication::translate("corvane-run", "  latency (median / 95th percentile / maximum): %1\n")
                .arg(t.count == 0 ? QStringLiteral("-")
                                  : QCoreApplication::translate("corvane-run", "%1 / %2 / %3 ms")
                                        .arg(t.median)
                                        .arg(t.p95)
                                        .arg(t.max));
    for (const RunCriterion &c : l.criteria) {
        text += QCoreApplication::translate("corvane-run", "  criterion %1: %2 (%3)\n")
                    .arg(CriterionText(c), CriterionActual(c),
                         c.Held() ? QCoreApplication::translate("corvane-run", "held")
                                  : QCoreApplication::translate("corvane-run", "FAILED"));
    }
    for (const QString &reason : l.reasons)
        text += QCoreApplication::translate("corvane-run", "  reason: %1\n").arg(reason);
    text += QCoreApplication::translate("corvane-run", "  result: %1\n")
                .arg(l.reasons.isEmpty() ? QCoreApplication::translate("corvane-run", "PASS")
                                         : QCoreApplication::translate("corvane-run", "FAIL"));
    return text;
}

} // namespace

QString BenchSummaryText(const BenchSummary &s)
{
    QString text;
    for (qsizetype i = 0; i < s.terminals.size(); ++i) {
        text += QCoreApplication::translate("corvane-run", "== terminal %1 of %2: %3, files named %4 ==\n")
                    .arg(i + 1)
                    .arg(s.terminals.size())
                    .arg(s.terminals[i].port, s.terminals[i].serialNo);
        text += SummaryText(s.terminals[i]);
    }
    if (!s.links.isEmpty())
        text += QCoreApplication::translate("corvane-run", "== links ==\n");
    for (const LinkSummary &l : s.links)
        text += LinkText(l);
    text += QCoreApplication::translate("corvane-run", "== bench ==\n");
    for (const RunUnwritten &u : s.unwritten)
        text += QCoreApplication::translate("corvane-run", "not written: %1: %2\n").arg(u.file, u.error);
    for (const QString &reason : s.reasons)
        text += QCoreApplication::translate("corvane-run", "reason: %1\n").arg(reason);
    text += QCoreApplication::translate("corvane-run", "bench (terminals: %1, links: %2): %3 (exit status %4)\n")
                .arg(s.terminals.size())
                .arg(s.links.size())
                .arg(s.exitStatus == 0 ? QCoreApplication::translate("corvane-run", "PASS")
                                       : QCoreApplication::translate("corvane-run", "FAIL"))
                .arg(s.exitStatus);
    return text;
}

QByteArray BenchSummaryJson(const BenchSummary &s)
{
    QJsonArray terminals;
    for (qsizetype i = 0; i < s.terminals.size(); ++i) {
        terminals.append(QJsonDocument::fromJson(SummaryJson(s.terminals[i])).object());
    }
    QJsonArray links;
    for (const LinkSummary &l : s.links)
        links.append(JsonLink(l));
    QJsonArray unwritten;
    for (const RunUnwritten &u : s.unwritten)
        unwritten.append(QJsonObject{{QStringLiteral("file"), u.file}, {QStringLiteral("error"), u.error}});
    const QJsonObject bench{
        {QStringLiteral("terminals"), terminals},
        {QStringLiteral("links"), links},
        {QStringLiteral("unwritten"), unwritten},
        {QStringLiteral("reason"), JsonReason(s.reasons)},
        {QStringLiteral("verdict"), s.exitStatus == 0 ? QStringLiteral("pass") : QStringLiteral("fail")},
        {QStringLiteral("exit_status"), s.exitStatus},
    };
    return QJsonDocument(bench).toJson(QJsonDocument::Compact);
}
