// The network between simulated terminals, without ptys or timers: which
// messages go where, how long they take, and the counts it prints.

#include "SimNetwork.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// The bench joins A, B and C in this order, and the counts come out in joining order. The numbers
// 173041, 173042 and 5 are chosen so that sorting by address would give a different order.
constexpr std::uint32_t kA = 173041;
constexpr std::uint32_t kB = 173042;
constexpr std::uint32_t kC = 5;   // joins last, yet has the smallest number
constexpr std::uint32_t kStranger = 999999;

// With the defaults nothing is lost and the seed is 1, so a test that names only delay and jitter
// gets every message through, the same way on each run.
NetworkRules Rules(unsigned delayMs, unsigned jitterMs, double loss = 0, std::uint32_t seed = 1)
{
    NetworkRules rules;
    rules.delayMs = delayMs;
    rules.jitterMs = jitterMs;
    rules.loss = loss;
    rules.seed = seed;
    return rules;
}

// A network of A, B and C.
struct Bench {
    // The order of this list fixes the indexes countsAsJson() uses; kStranger must stay out of it,
    // or the "not here" rows find a terminal.
    explicit Bench(const NetworkRules &rules) : network(rules)
    {
        for (std::uint32_t address : {kA, kB, kC})
            network.Join(address);
    }
    // Sends and lets every message on the way arrive at a listening line.
    void SendAndArrive(std::uint32_t from, std::uint32_t to, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            const CSimNetwork::Route route = network.Send(from, to);
            // Only a message on the way may arrive. Lost ones and those sent nowhere were settled
            // by Send(), and each arrival comes before the next send, so nothing stays in flight
            // afterwards.
            if (route.way == CSimNetwork::Way::OnTheWay)
                network.Arrive(from, to, route.delayMs, true);
        }
    }
    CSimNetwork network;
};

// An index past the end gives an empty object, so a missing link shows as a failed comparison and
// not as a crash.
QJsonObject LinkJson(const CSimNetwork &network, int index)
{
    return network.LinksJson().at(index).toObject();
}

} // namespace

class TstSimNetwork : public QObject {
    Q_OBJECT

private slots:
    void routes_data();
    void routes();
    void delaysStayWithinTheJitter_data();
    void delaysStayWithinTheJitter();
    void lossFollowsItsRate();
    void sameSeedSameRun();
    void aLineNobodyListensToLosesTheMessage();
    void countsAsJson();
};

// The way is carried as an int, so routes() casts the enum before comparing.
void TstSimNetwork::routes_data()
{
    QTest::addColumn<std::uint32_t>("to");
    QTest::addColumn<double>("loss");
    QTest::addColumn<int>("way");

    QTest::newRow("to another terminal") << kB << 0.0 << int(CSimNetwork::Way::OnTheWay);
    QTest::newRow("lost by the network") << kB << 1.0 << int(CSimNetwork::Way::Lost);
    QTest::newRow("to an address not here") << kStranger << 0.0 << int(CSimNetwork::Way::Nowhere);
    // Nothing to lose where nothing would have gone.
    QTest::newRow("not here, however lossy") << kStranger << 1.0 << int(CSimNetwork::Way::Nowhere);
}

// One message is sent and never arrives, so the counts show what Send() alone records: on the way
// it stays in flight, lost it is already counted as lost.
void TstSimNetwork::routes()
{
    QFETCH(std::uint32_t, to);
    QFETCH(double, loss);
    QFETCH(int, way);

    Bench bench(Rules(300, 0, loss));
    const CSimNetwork::Route route = bench.network.Send(kA, to);
    QCOMPARE(int(route.way), way);
    const LinkCounts link = bench.network.Link(kA, to);
    // A known recipient means sent 1 and nowhere 0; a stranger means sent 0 and nowhere 1. A
    // message is counted in one of the two places, not in both.
    const bool known = bench.network.Knows(to);
    QCOMPARE(link.sent, known ? 1 : 0);
    QCOMPARE(link.lost, way == int(CSimNetwork::Way::Lost) ? 1 : 0);
    QCOMPARE(link.inFlight, way == int(CSimNetwork::Way::OnTheWay) ? 1 : 0);
    QCOMPARE(bench.network.Nowhere(kA, to), known ? 0 : 1);
    // Only a message on the way has a delay worth checking; with jitter 0 it is exactly the 300 ms
    // of the rules.
    if (way == int(CSimNetwork::Way::OnTheWay))
        QCOMPARE(route.delayMs, std::int64_t(300));
}

// The bounds are delay minus jitter, but not below 0, and delay plus jitter: 500 and 100 give 400
// to 600, while 50 and 200 give 0 to 250.
void TstSimNetwork::delaysStayWithinTheJitter_data()
{
    QTest::addColumn<unsigned>("delay");
    QTest::addColumn<unsigned>("jitter");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");

    QTest::newRow("no jitter") << 250u << 0u << 250 << 250;
    QTest::newRow("either side") << 500u << 100u << 400 << 600;
    QTest::newRow("never below 0") << 50u << 200u << 0 << 250;
    QTest::newRow("no delay at all") << 0u << 0u << 0 << 0;
}

void TstSimNetwork::delaysStayWithinTheJitter()
{
    QFETCH(unsigned, delay);
    QFETCH(unsigned, jitter);
    QFETCH(int, lowest);
    QFETCH(int, highest);

    Bench bench(Rules(delay, jitter));
    bench.SendAndArrive(kA, kB, 2000);
    QList<std::int64_t> delays = bench.network.Link(kA, kB).delaysMs;
    // Once sorted, the first and last entries are the extremes. All 2000 are there because these
    // rules lose nothing.
    std::sort(delays.begin(), delays.end());
    QCOMPARE(delays.size(), 2000);
    QVERIFY2(delays.first() >= lowest && delays.last() <= highest,
             qPrintable(QStringLiteral("%1 to %2").arg(delays.first()).arg(delays.last())));
    // Spread over the whole range, not stuck at one end.
    QVERIFY(delays.first() <= lowest + int(jitter) / 10);
    // A tenth of the jitter is the slack at each end: for 500 and 100 the longest delay must reach
    // 590. Without jitter the slack is 0 and the match is exact.
    QVERIFY(delays.last() >= highest - int(jitter) / 10);
}

// At a rate of 0.3, 4000 messages should lose about 1200; the check allows fewer than 100 either
// way. The fixed seed keeps the result from varying between runs.
void TstSimNetwork::lossFollowsItsRate()
{
    Bench bench(Rules(0, 0, 0.3, 42));
    bench.SendAndArrive(kA, kB, 4000);
    const LinkCounts link = bench.network.Link(kA, kB);
    QCOMPARE(link.sent, 4000);
    QCOMPARE(link.delivered + link.lost, 4000);
    QVERIFY2(link.lost > 1100 && link.lost < 1300, qPrintable(QString::number(link.lost)));
}

void TstSimNetwork::sameSeedSameRun()
{
    // Each run builds its own bench, so the random sequence starts afresh from the seed. Comparing
    // the whole JSON text covers losses and delays in both directions at once.
    auto run = [](std::uint32_t seed) {
        Bench bench(Rules(500, 400, 0.5, seed));
        bench.SendAndArrive(kA, kB, 50);
        bench.SendAndArrive(kB, kA, 50);
        return QJsonDocument(bench.network.LinksJson()).toJson();
    };
    QCOMPARE(run(7), run(7));
    QVERIFY(run(7) != run(8));
}

// Three messages on one link end in three ways: heard, unheard and still on the way. They must add
// up, 3 sent being 1 delivered, 1 lost and 1 in flight, and only the heard one leaves a delay.
void TstSimNetwork::aLineNobodyListensToLosesTheMessage()
{
    Bench bench(Rules(100, 0));
    const CSimNetwork::Route heard = bench.network.Send(kA, kB);
    const CSimNetwork::Route unheard = bench.network.Send(kA, kB);
    bench.network.Send(kA, kB);   // still on the way when the run ends
    bench.network.Arrive(kA, kB, heard.delayMs, true);
    bench.network.Arrive(kA, kB, unheard.delayMs, false);

    const LinkCounts link = bench.network.Link(kA, kB);
    QCOMPARE(link.sent, 3);
    QCOMPARE(link.delivered, 1);
    QCOMPARE(link.lost, 1);
    QCOMPARE(link.inFlight, 1);
    QCOMPARE(link.delaysMs, QList<std::int64_t> {100});
}

void TstSimNetwork::countsAsJson()
{
    Bench bench(Rules(100, 0));
    // Four delivered from C to A, with delays 10, 20, 30, 70: the median of
    // an even count is the mean of the middle two.
    for (std::int64_t delay : {30, 10, 70, 20}) {
        // The route Send() returns is ignored and Arrive() is given a delay of the test's own,
        // since it is that value which is recorded. They come unsorted, so the median has to sort
        // them.
        bench.network.Send(kC, kA);
        bench.network.Arrive(kC, kA, delay, true);
    }
    // The only message from B goes unheard: the link is listed with a loss but has no delay to
    // report.
    bench.network.Send(kB, kA);
    bench.network.Arrive(kB, kA, 100, false);
    bench.SendAndArrive(kA, kC, 3);
    bench.SendAndArrive(kA, kStranger, 2);
    bench.SendAndArrive(kC, kStranger);

    // By sender, then recipient, in the order the terminals joined.
    const QJsonArray links = bench.network.LinksJson();
    // Only pairs that carried a message are listed: A to C, B to A and C to A. Those sent to the
    // stranger appear in NowhereJson() instead.
    QCOMPARE(links.size(), 3);
    const QJsonObject aToC = LinkJson(bench.network, 0);
    QCOMPARE(aToC["from"].toInteger(), qint64(kA));
    QCOMPARE(aToC["to"].toInteger(), qint64(kC));
    QCOMPARE(aToC["sent"].toInt(), 3);
    QCOMPARE(aToC["delivered"].toInt(), 3);
    QCOMPARE(aToC["lost"].toInt(), 0);
    QCOMPARE(aToC["in_flight"].toInt(), 0);
    QCOMPARE(aToC["delay_ms"]["median"].toDouble(), 100.0);

    const QJsonObject bToA = LinkJson(bench.network, 1);
    QCOMPARE(bToA["from"].toInteger(), qint64(kB));
    QCOMPARE(bToA["lost"].toInt(), 1);
    QVERIFY(bToA["delay_ms"]["min"].isNull());   // nothing delivered, nothing to measure
    QVERIFY(bToA["delay_ms"]["median"].isNull());

    const QJsonObject cToA = LinkJson(bench.network, 2);
    QCOMPARE(cToA["from"].toInteger(), qint64(kC));
    QCOMPARE(cToA["delivered"].toInt(), 4);
    QCOMPARE(cToA["delay_ms"]["min"].toInt(), 10);
    // The sorted delays are 10, 20, 30 and 70, so the median is (20 + 30) / 2 = 25.
    QCOMPARE(cToA["delay_ms"]["median"].toDouble(), 25.0);
    QCOMPARE(cToA["delay_ms"]["max"].toInt(), 70);

    const QJsonArray nowhere = bench.network.NowhereJson();
    QCOMPARE(nowhere.size(), 2);
    QCOMPARE(nowhere[0]["from"].toInteger(), qint64(kA));
    QCOMPARE(nowhere[0]["to"].toInteger(), qint64(kStranger));
    QCOMPARE(nowhere[0]["sent"].toInt(), 2);
    QCOMPARE(nowhere[1]["from"].toInteger(), qint64(kC));
    QCOMPARE(nowhere[1]["sent"].toInt(), 1);
}

QTEST_GUILESS_MAIN(TstSimNetwork)
#include "tst_simnetwork.moc"
