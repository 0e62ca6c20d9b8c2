/*
 * Renders the bench as Prometheus text, from a finished summary and, for port states, answer ages
 * and time samples, from the live terminals and links. BenchMetricsText pairs the terminals with
 * their summary rows and labels, then passes that list to the family functions, which append in
 * turn to one shared buffer. A Family writes its header when constructed and its samples as they
 * are given, so one family has to be finished before the next is constructed. A success ratio or a
 * terminal's verdict that does not exist yet is left out, not written as 0.
 */
#include "BenchMetrics.h"

#include "Terminal.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

// Seconds; feedback comes in a fraction of one, a position in a few and a
// link's delivery may take a minute.
const double kBucketsS[] = {0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30, 60, 120};

// Indexed by ResponseKind, so the order has to follow that enum and there must be an entry for
// each value below kResponseKinds. The histogram and the unanswered counter share these names,
// which lets a query join the two on the kind label.
const char *const kTimeKinds[] = {"positioning_feedback", "positioning_position", "messages_feedback",
                                  "messages_return"};

QByteArray Escaped(const QString &value)
{
    QByteArray text = value.toUtf8();
    // Backslashes go first: replaced last, they would double the ones just put before quotes and
    // newlines. A line break leaves as a backslash and an n, so a sample stays on its one line
    // whatever the label holds.
    text.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n");
    return text;
}

QByteArray Number(double value)
{
    // Qt would print these as nan and inf; the exposition format's spelling is written out
    // instead.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    // Twelve significant digits: whole numbers up to 999999999999 come out exact, while a start
    // time of 1700000000.123 s becomes 1700000000.12, so times since 1970 are good to about 10 ms.
    return QByteArray::number(value, 'g', 12);
}

using Labels = QList<std::pair<const char *, QString>>;

QByteArray LabelText(const Labels &labels)
{
    QByteArrayList parts;
    for (const auto &[name, value] : labels)
        parts << QByteArray(name) + "=\"" + Escaped(value) + '"';
    // No labels means no braces at all, as for the bench's own pass gauge, which comes out as its
    // bare name and value.
    return parts.isEmpty() ? QByteArray() : '{' + parts.join(',') + '}';
}

// One metric family: its help and type once, then its samples.
class Family {
public:
    // The header goes out at once, even if no sample follows. The name is copied, but the buffer
    // is borrowed and must outlive the family.
    Family(QByteArray *out, const char *name, const char *type, const char *help) : m_out(out), m_name(name)
    {
        *m_out += "# HELP " + m_name + ' ' + help + "\n# TYPE " + m_name + ' ' + type + '\n';
    }
    // The suffix goes between the name and the labels, which is how a histogram's _bucket, _sum
    // and _count lines come under the one header.
    void Sample(const Labels &labels, double value, const char *suffix = "")
    {
        *m_out += m_name + suffix + LabelText(labels) + ' ' + Number(value) + '\n';
    }
    // Cumulative buckets of millisecond times, in seconds.
    void Histogram(const Labels &labels, const std::vector<qint64> &samplesMs)
    {
        double sumS = 0;
        for (qint64 ms : samplesMs)
            sumS += double(ms) / 1000;
        // Each bucket counts all the samples afresh, which makes the buckets cumulative without
        // the samples being sorted. Times of 40, 300 and 7000 ms give 1 from le 0.05 to 0.25, 2
        // from 0.5 to 5, and 3 from 10 on, with a sum of 7.34. The bound is inclusive, as le
        // demands.
        for (double le : kBucketsS) {
            const auto within = std::count_if(samplesMs.begin(), samplesMs.end(),
                                              [le](qint64 ms) { return double(ms) <= le * 1000; });
            Sample(labels + Labels{{"le", QString::fromLatin1(Number(le))}}, double(within), "_bucket");
        }
        // A sample beyond the last bound, say 150000 ms, shows up in this bucket alone. It has to
        // equal _count, so both are taken from the vector's size.
        Sample(labels + Labels{{"le", QStringLiteral("+Inf")}}, double(samplesMs.size()), "_bucket");
        Sample(labels, sumS, "_sum");
        Sample(labels, double(samplesMs.size()), "_count");
    }

private:
    QByteArray *m_out;
    QByteArray m_name;
};

// One terminal's labels beside borrowed pointers into the bench and the summary. BenchMetricsText
// sets both pointers for each entry, so the family functions follow them without a check; the list
// must not outlive the call that built it.
struct TerminalFacts {
    Labels labels;
    const BenchTerminal *member = nullptr;
    const RunSummary *verdict = nullptr;
};

// "too early" -> "too_early", as the JSON names an outcome.
QString OutcomeLabel(RequestOutcome outcome)
{
    // The label value is made from the outcome's display name, so rewording that name starts a new
    // time series and breaks queries written against the old one.
    return QString::fromLatin1(OutcomeName(outcome)).toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

const OutcomeTally &TallyOf(const RunSummary &v, int kind)
{
    // Kind 0 is positioning and 1 is messages, here, in KindName and in the loops below; the three
    // have to agree or figures land under the wrong label.
    return kind == 0 ? v.positioning : v.messages;
}

QString KindName(int kind)
{
    return kind == 0 ? QStringLiteral("positioning") : QStringLiteral("messages");
}

// Goes through the terminals once for each family instead of once in all, because the format wants
// the lines of a family together under their header.
void RequestFamilies(QByteArray *out, const QList<TerminalFacts> &terminals)
{
    Family requests(out, "corvane_requests_total", "counter", "Requests sent, by kind.");
    for (const TerminalFacts &t : terminals) {
        for (int kind = 0; kind < 2; ++kind)
            requests.Sample(t.labels + Labels{{"kind", KindName(kind)}}, double(TallyOf(*t.verdict, kind).Requests()));
    }
    Family successes(out, "corvane_request_successes_total", "counter",
                     "Requests that got what they asked for: a position, the message back, or the feedback that "
                     "took a message to another address.");
    for (const TerminalFacts &t : terminals) {
        for (int kind = 0; kind < 2; ++kind)
            successes.Sample(t.labels + Labels{{"kind", KindName(kind)}},
                             double(TallyOf(*t.verdict, kind).Of(RequestOutcome::Succeeded)));
    }
    Family outcomes(out, "corvane_request_outcomes_total", "counter",
                    "Requests by what they got (open: still waiting).");
    for (const TerminalFacts &t : terminals) {
        for (int kind = 0; kind < 2; ++kind) {
            // The loop number serves both as the outcome and as the index into count, so
            // RequestOutcome has to run from 0 without gaps up to kRequestOutcomes. Outcomes with
            // a count of 0 are written too, which keeps their series present from the start.
            for (int o = 0; o < kRequestOutcomes; ++o)
                outcomes.Sample(t.labels + Labels{{"kind", KindName(kind)}, {"outcome", OutcomeLabel(RequestOutcome(o))}},
                                double(TallyOf(*t.verdict, kind).count[std::size_t(o)]));
        }
    }
    Family rate(out, "corvane_success_ratio", "gauge",
                "Successes of the settled requests, 0 to 1, as the verdict judges them; absent before one settled.");
    for (const TerminalFacts &t : terminals) {
        for (int kind = 0; kind < 2; ++kind) {
            // The summary's rate is a percentage and the metric a ratio: 97.5 is written as 0.975.
            // With no rate there is no sample, since a 0 would read as total failure.
            const std::optional<double> r = kind == 0 ? t.verdict->PosSuccessRate() : t.verdict->MsgSuccessRate();
            if (r)
                rate.Sample(t.labels + Labels{{"kind", KindName(kind)}}, *r / 100);
        }
    }
}

// One family with a sample per terminal; `value` gives none to leave the
// terminal out.
void PerTerminal(QByteArray *out, const char *name, const char *type, const char *help,
                 const QList<TerminalFacts> &terminals, const std::function<std::optional<double>(const TerminalFacts &)> &value)
{
    Family family(out, name, type, help);
    for (const TerminalFacts &t : terminals) {
        // The test is for a value being present, not for its being nonzero, so a counter standing
        // at 0 is still written.
        if (const std::optional<double> v = value(t))
            family.Sample(t.labels, *v);
    }
}

void MessageFamilies(QByteArray *out, const QList<TerminalFacts> &terminals)
{
    PerTerminal(out, "corvane_messages_sent_total", "counter", "Message requests sent.", terminals,
                [](const TerminalFacts &t) { return double(t.verdict->messages.Requests()); });
    PerTerminal(out, "corvane_messages_received_total", "counter", "Own messages that came back, intact or damaged.",
                terminals, [](const TerminalFacts &t) {
                    const OutcomeTally &m = t.verdict->messages;
                    const std::int64_t back = m.Of(RequestOutcome::Succeeded) + m.Of(RequestOutcome::ReturnDamaged);
                    // Without returns, a message succeeds by its feedback, and counting successes
                    // here would report messages that never came back. With msgReturns set, 8
                    // successes and 2 damaged returns give 10; without it the same tally gives 0.
                    return double(t.verdict->msgReturns ? back : 0);
                });
    PerTerminal(out, "corvane_message_crc_errors_total", "counter", "Own messages that came back with a CRC error.",
                terminals, [](const TerminalFacts &t) { return double(t.verdict->messages.Of(RequestOutcome::ReturnDamaged)); });
    PerTerminal(out, "corvane_suppressions_total", "counter", "Suppressions the system announced.", terminals,
                [](const TerminalFacts &t) { return double(t.verdict->suppressions); });
    Family unpaired(out, "corvane_unpaired_answers_total", "counter",
                    "Answers no request waited for, by kind (from_others counts a link's deliveries).");
    for (const TerminalFacts &t : terminals) {
        const UnpairedAnswers &u = t.verdict->unpaired;
        // The names become label values and the order of the pairs is free, since each name stands
        // beside its own count.
        const std::pair<const char *, std::int64_t> kinds[] = {{"positions", u.positions}, {"feedbacks", u.feedbacks},
                                                               {"returns", u.returns},     {"from_others", u.fromOthers},
                                                               {"after_end", u.afterEnd}};
        for (const auto &[name, count] : kinds)
            unpaired.Sample(t.labels + Labels{{"kind", QString::fromLatin1(name)}}, double(count));
    }
}

void TimeFamilies(QByteArray *out, const QList<TerminalFacts> &terminals)
{
    Family times(out, "corvane_response_time_seconds", "histogram",
                 "From a request's frame going out to its feedback, its position or its return.");
    for (const TerminalFacts &t : terminals) {
        // The samples come from the terminal's live ledger, while the unanswered counts below come
        // from the summary. A summary taken a little earlier can therefore lag slightly behind the
        // histogram in the same text.
        const CRequestLedger &ledger = t.member->terminal->Evidence().Ledger();
        for (int kind = 0; kind < kResponseKinds; ++kind)
            times.Histogram(t.labels + Labels{{"kind", QString::fromLatin1(kTimeKinds[kind])}},
                            ledger.Samples(ResponseKind(kind)));
    }
    Family unanswered(out, "corvane_responses_unanswered_total", "counter",
                      "Requests whose feedback, position or return never came.");
    for (const TerminalFacts &t : terminals) {
        // The second bound covers a summary that holds times for fewer kinds than the enum has;
        // the missing kinds get no sample.
        for (int kind = 0; kind < kResponseKinds && kind < t.verdict->times.size(); ++kind)
            unanswered.Sample(t.labels + Labels{{"kind", QString::fromLatin1(kTimeKinds[kind])}},
                              double(t.verdict->times[kind].figures.unanswered));
    }
}

QString StateName(CTerminal::PortState state)
{
    switch (state) {
    case CTerminal::PortState::Open: return QStringLiteral("open");
    case CTerminal::PortState::Awaiting: return QStringLiteral("awaiting");
    case CTerminal::PortState::Closed: break;
    }
    // Closed leaves the switch and ends here, as would a value outside the enum. With no default
    // case, a compiler that checks switches can point out a state added later.
    return QStringLiteral("closed");
}

void PortFamilies(QByteArray *out, const CBench &bench, const QList<TerminalFacts> &terminals)
{
    // Awaiting counts as down here, just like closed; the state family that follows tells the two
    // apart.
    PerTerminal(out, "corvane_port_up", "gauge", "1 while the terminal's port is open.", terminals,
                [](const TerminalFacts &t) { return t.member->terminal->State() == CTerminal::PortState::Open ? 1.0 : 0.0; });
    Family state(out, "corvane_port_state", "gauge", "1 for the port's state: open, closed, awaiting (its device is away).");
    for (const TerminalFacts &t : terminals) {
        const CTerminal::PortState now = t.member->terminal->State();
        // Writes a sample for each of the three states, 1 for the present one and 0 for the
        // others. When a port goes from open to awaiting, its open series drops to 0 instead of
        // going stale at 1.
        for (auto s : {CTerminal::PortState::Open, CTerminal::PortState::Closed, CTerminal::PortState::Awaiting})
            state.Sample(t.labels + Labels{{"state", StateName(s)}}, s == now ? 1 : 0);
    }
    PerTerminal(out, "corvane_port_losses_total", "counter", "Times the port's device went away.", terminals,
                [](const TerminalFacts &t) { return double(t.verdict->portLosses); });
    PerTerminal(out, "corvane_seconds_since_last_answer", "gauge",
                "Seconds since the terminal's latest intact report; absent before one.", terminals,
                [&bench](const TerminalFacts &t) -> std::optional<double> {
                    // Captures the bench by reference, which holds because PerTerminal calls the
                    // function before it returns and does not keep it.
                    if (const std::optional<qint64> s = bench.SecondsSinceAnswer(*t.member))
                        return double(*s);
                    return std::nullopt;
                });
    PerTerminal(out, "corvane_test_start_time_seconds", "gauge",
                "When the terminal's first request went out, in seconds since 1970; absent before it.", terminals,
                [](const TerminalFacts &t) -> std::optional<double> {
                    if (!t.verdict->started.isValid())
                        return std::nullopt;
                    return double(t.verdict->started.toMSecsSinceEpoch()) / 1000;
                });
    PerTerminal(out, "corvane_verdict_pass", "gauge",
                "1 while the terminal passes as its run stands, 0 when it fails; absent before a request settled.",
                terminals, [](const TerminalFacts &t) -> std::optional<double> {
                    const RunSummary &v = *t.verdict;
                    // With nothing settled in either kind there is nothing to judge, and a 0 or 1
                    // here could set off or silence an alert for a terminal that has barely begun.
                    if (v.positioning.Settled() == 0 && v.messages.Settled() == 0)
                        return std::nullopt;
                    return v.Passed() ? 1.0 : 0.0;
                });
}

void LinkFamilies(QByteArray *out, const CBench &bench, const BenchSummary &summary)
{
    const auto labelsOf = [](const LinkSummary &l) {
        return Labels{{"from", l.from}, {"to", l.to}, {"from_address", l.fromAddress}, {"to_address", l.toAddress}};
    };
    // Pairs each name with the LinkFigures member it reads, so a new counter needs one more entry
    // here. The name yields both texts: out_of_order becomes corvane_link_out_of_order_total, with
    // "out of order" in its help.
    const std::pair<const char *, int LinkFigures::*> counters[] = {
        {"sent", &LinkFigures::sent},       {"accepted", &LinkFigures::accepted},
        {"delivered", &LinkFigures::delivered}, {"lost", &LinkFigures::lost},
        {"duplicated", &LinkFigures::duplicated}, {"out_of_order", &LinkFigures::outOfOrder}};
    for (const auto &[name, field] : counters) {
        const QByteArray family = "corvane_link_" + QByteArray(name) + "_total";
        const QByteArray help = "Messages of the link: " + QByteArray(name).replace('_', ' ') + '.';
        Family f(out, family.constData(), "counter", help.constData());
        for (const LinkSummary &l : summary.links)
            f.Sample(labelsOf(l), l.figures.*field);
    }
    // A gauge and not a counter, because the figure falls again as messages arrive or are given up
    // as lost.
    Family inFlight(out, "corvane_link_in_flight", "gauge", "Messages sent on the link and still on their way.");
    for (const LinkSummary &l : summary.links)
        inFlight.Sample(labelsOf(l), l.figures.inFlight);
    Family latency(out, "corvane_link_latency_seconds", "histogram",
                   "From the sender's write to the recipient's reception of each delivered message.");
    for (const LinkSummary &l : summary.links) {
        for (const auto &link : bench.Links()) {
            // The summary holds no latency samples, so the bench's own link is looked up by its
            // sender. Terminal numbers count from 1 and fromIndex from 0: index 0 finds the link
            // sent from terminal 1. A summary link without a match gets no latency lines.
            if (link->From().number == l.fromIndex + 1)
                latency.Histogram(labelsOf(l), link->Latencies());
        }
    }
}

} // namespace

QByteArray BenchMetricsText(const CBench &bench, const BenchSummary &summary)
{
    QList<TerminalFacts> terminals;
    const std::vector<BenchTerminal> &members = bench.Terminals();
    // Terminals and summary rows are matched by position, so they must be in the same order. The
    // loop ends with the shorter list, which leaves out a terminal the summary does not cover.
    for (std::size_t i = 0; i < members.size() && qsizetype(i) < summary.terminals.size(); ++i) {
        const RunSummary &v = summary.terminals[qsizetype(i)];
        terminals.append({Labels{{"terminal", QString::number(members[i].number)},
                                 {"port", v.port},
                                 {"address", v.localAddress},
                                 {"serial_no", v.serialNo}},
                          &members[i], &v});
    }
    QByteArray out;
    RequestFamilies(&out, terminals);
    MessageFamilies(&out, terminals);
    TimeFamilies(&out, terminals);
    PortFamilies(&out, bench, terminals);
    LinkFamilies(&out, bench, summary);
    Family bench_(&out, "corvane_bench_pass", "gauge", "1 while every terminal and link of the bench passes.");
    bench_.Sample({}, summary.Passed() ? 1 : 0);
    return out;
}
