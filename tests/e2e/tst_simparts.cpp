// The simulator's smaller parts: its request reader, the line pacing, the
// command line, the counts it prints and the port link it publishes.

#include "Commands.h"
#include "LinePacing.h"
#include "PortLink.h"
#include "ProgramVersion.h"
#include "RequestReader.h"
#include "Requests.h"
#include "SimCounts.h"
#include "SimOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each frame the reader ends, as "intact:<hex>" or "damaged:<hex>"; bytes
// are `gapMs` apart.
QStringList ReadAll(const QByteArray &stream, int gapMs = 1)
{
    // A new reader for each stream, so no half frame carries over from another row.
    CRequestReader reader;
    QStringList frames;
    std::int64_t now = 0;
    for (char c : stream) {
        now += gapMs;
        // PushByte() is true on the byte that ends a frame, whether damaged or not; the verdict
        // and the bytes are taken at once, before the next byte goes in. A frame still unfinished
        // at the end of the stream adds nothing to the list.
        if (reader.PushByte(std::uint8_t(c), now))
            frames << QString::fromLatin1((reader.IsIntact() ? "intact:" : "damaged:") + reader.Frame().toHex());
    }
    return frames;
}

// Gives an expected frame in the same form ReadAll() writes, so the two lists compare as text and
// a failure shows the bytes in hex.
QString Intact(const QByteArray &frame)
{
    return QStringLiteral("intact:") + QString::fromLatin1(frame.toHex());
}

QString Damaged(const QByteArray &frame)
{
    return QStringLiteral("damaged:") + QString::fromLatin1(frame.toHex());
}

// A plan as text: each terminal, what differs from the built-in defaults
// beyond its port and address, then the network and the duration.
QString Describe(const SimPlan &plan)
{
    // A value equal to the default is left out, so an expected text names only what the arguments
    // changed. An option that sets the default again cannot be seen here.
    const SimOptions defaults;
    QStringList parts;
    for (const SimOptions &t : plan.terminals) {
        QString text = QStringLiteral("%1 %2").arg(t.portName).arg(t.address);
        if (t.serviceFreq != defaults.serviceFreq)
            text += QStringLiteral(" freq=%1").arg(t.serviceFreq);
        if (t.seed != defaults.seed)
            text += QStringLiteral(" seed=%1").arg(t.seed);
        if (t.baud != defaults.baud)
            text += QStringLiteral(" baud=%1").arg(t.baud);
        if (t.flood)
            text += QStringLiteral(" flood");
        if (t.faults.drop > 0)
            text += QStringLiteral(" drop=%1").arg(t.faults.drop);
        for (const Outage &o : t.outages)
            text += QStringLiteral(" outage=%1+%2").arg(o.afterS).arg(o.forS);
        // The duration belongs to the whole run, so each terminal must hold the plan's value. One
        // that differs adds words no expected text contains, and the row fails.
        if (t.durationS != plan.durationS)
            text += QStringLiteral(" (a duration of its own)");
        parts << text;
    }
    const NetworkRules &n = plan.network;
    parts << QStringLiteral("network %1~%2 loss=%3 seed=%4 duration=%5")
                 .arg(n.delayMs).arg(n.jitterMs).arg(n.loss).arg(n.seed).arg(plan.durationS);
    return parts.join(QStringLiteral("; "));
}

// Flips one bit in a copy, so the caller's frame stays good for comparison. The offset must avoid
// the length in bytes 5 and 6, or the frame would end somewhere else and not just be damaged.
QByteArray Spoiled(QByteArray frame, int offset)
{
    frame[offset] = char(frame[offset] ^ 0x40);
    return frame;
}

} // namespace

class TstSimParts : public QObject {
    Q_OBJECT

private slots:
    // QTest calls each function ending in _data first, then runs its partner once for every row;
    // the column names and types must match the QFETCH lines there.
    void reader_data();
    void reader();
    void readerGivesUpOnASilentHalfFrame();
    void pacing_data();
    void pacing();
    void options_data();
    void options();
    void plan_data();
    void plan();
    void countsOnlyIntactFrames();
    void portLinkPublishesAndRemoves();
    void portLinkTakesOverAStaleLink();
    void portLinkRefusesALiveOne();
};

void TstSimParts::reader_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("frames");

    const QByteArray ic = BuildCardCheck();
    const QByteArray pos = BuildPositioningRequest(173041);
    const QByteArray beam = BuildBeamSetting("1");
    QTest::newRow("one request") << ic << QStringList {Intact(ic)};
    // The size 4 is given because the noise begins with a zero byte, where a plain C string would
    // end.
    QTest::newRow("noise before the $ is skipped") << QByteArray("\x00\x13zz", 4) + ic << QStringList {Intact(ic)};
    QTest::newRow("two back to back") << pos + beam << QStringList {Intact(pos), Intact(beam)};
    // Byte 12 lies after the length, so the damaged frame still ends where it should and the
    // reader meets the next $ in step.
    QTest::newRow("a damaged one is handed on too, and the next is read")
        << Spoiled(pos, 12) + ic << QStringList {Damaged(Spoiled(pos, 12)), Intact(ic)};
    QTest::newRow("a spoiled checksum") << Spoiled(ic, 11) << QStringList {Damaged(Spoiled(ic, 11))};
    // 0x24 is the code of $, so the arguments place it inside the frame. Starting over at each $
    // would cut the frame apart.
    QByteArray dollarInside = BuildSignalCheck(0x24, 0x2424);
    QTest::newRow("$ inside a frame is data") << dollarInside << QStringList {Intact(dollarInside)};
    // The length counts the whole frame, and 3 is already passed when the length itself has been
    // read. The frame must end there, at byte 7, and not wait for more.
    const QByteArray shortLength = QByteArray::fromHex("24414243440003");
    QTest::newRow("length 3 ends after 7 bytes") << shortLength << QStringList {Damaged(shortLength)};
    // These are 8 bytes and 300 of x, 308 in all. The frame takes 242, that is 8 and 234 of x; the
    // other 66 hold no $ and are skipped, so only one frame comes out.
    const QByteArray zeroLength = QByteArray::fromHex("2441424344000000") + QByteArray(300, 'x');
    QTest::newRow("length 0 ends after 242 bytes") << zeroLength << QStringList {Damaged(zeroLength.left(242))};
}

// The bytes come 1 ms apart, so these rows test where frames begin and end, not the giving up
// after a silence.
void TstSimParts::reader()
{
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, frames);
    QCOMPARE(ReadAll(stream), frames);
}

void TstSimParts::readerGivesUpOnASilentHalfFrame()
{
    // A request cut short, then a pause, then a good one: the half frame must
    // not swallow it.
    const QByteArray ic = BuildCardCheck();
    CRequestReader reader;
    // Six bytes reach only the first half of the length, so the reader cannot yet know where the
    // frame ends.
    for (int i = 0; i < 6; ++i)
        QVERIFY(!reader.PushByte(std::uint8_t(ic[i]), 0));
    QVERIFY(reader.IsGathering());
    bool done = false;
    // The whole request comes one millisecond past the permitted gap, so its first byte makes the
    // reader drop the six before it. Only the result of the last byte is kept: the frame has to
    // end exactly there.
    for (char c : ic)
        done = reader.PushByte(std::uint8_t(c), CRequestReader::kGapMs + 1);
    QVERIFY(done);
    QVERIFY(reader.IsIntact());
    QCOMPARE(reader.Frame(), ic);
    QCOMPARE(reader.AbandonedCount(), 1);
    // Within the gap they still belong to the half frame, whose length field
    // now reads 0x0024: nothing has ended yet.
    QCOMPARE(ReadAll(ic.left(6) + ic, int(CRequestReader::kGapMs)), QStringList());
}

// A byte takes ten bits, and the first may go at once: the allowance is 1 plus the bytes that fit
// into the elapsed time, less those spent. At 9600 baud after 1000 ms with 1 spent that is 1 + 960
// - 1 = 960.
void TstSimParts::pacing_data()
{
    QTest::addColumn<unsigned>("baud");
    QTest::addColumn<int>("spent");
    QTest::addColumn<int>("atMs");
    QTest::addColumn<int>("allowance");
    QTest::addColumn<int>("msToNext");

    QTest::newRow("the first byte goes at once") << 9600u << 0 << 0 << 1 << 0;
    QTest::newRow("9600 baud carries 960 bytes a second") << 9600u << 1 << 1000 << 960 << 0;
    // Two bytes are spent but only one was due after 1 ms, and the allowance shows 0, not a
    // negative number. The third is due at 2.08 ms, rounded up to 3, which is 2 ms away.
    QTest::newRow("a byte at 9600 baud takes 1.04 ms") << 9600u << 2 << 1 << 0 << 2;
    QTest::newRow("115200 baud carries 11520 bytes a second") << 115200u << 0 << 1000 << 11521 << 0;
    // At 11 bytes a second the second byte is due after 90.9 ms. At 90 ms it must wait 1 ms more;
    // the next row has it free at 91.
    QTest::newRow("110 baud: 11 bytes a second") << 110u << 1 << 90 << 0 << 1;
    QTest::newRow("110 baud, the next byte after 91 ms") << 110u << 1 << 91 << 1 << 0;
    // Baud 0 means no pacing: even 100000 bytes spent leave the allowance at its largest and the
    // wait at 0.
    QTest::newRow("unpaced: no limit") << 0u << 100000 << 0 << INT32_MAX << 0;
}

void TstSimParts::pacing()
{
    QFETCH(unsigned, baud);
    QFETCH(int, spent);
    QFETCH(int, atMs);
    QFETCH(int, allowance);
    QFETCH(int, msToNext);

    CLinePacing pacing(baud);
    // The clock starts at 1000 and not at 0, so pacing that ignored its starting time would fail.
    pacing.Start(1000);
    pacing.Spend(spent);
    QCOMPARE(pacing.Allowance(1000 + atMs), std::int64_t(allowance));
    QCOMPARE(pacing.MsUntilNextByte(1000 + atMs), std::int64_t(msToNext));
}

void TstSimParts::options_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("check");   // "field=value", or the start of the error

    // Port, address, frequency and baud are always written out by options(); the other fields
    // appear only when they differ from their defaults.
    QTest::newRow("defaults") << QStringList() << int(OptionsOutcome::Run) << "port=COM1 address=173041 freq=5 baud=0";
    QTest::newRow("everything set")
        << QStringList {"--port", "com7", "--address", "1", "--service-freq", "60", "--baud", "9600",
                        "--seed", "42", "--flood", "--duration", "2.5", "--drop-rate", "0.25"}
        << int(OptionsOutcome::Run) << "port=COM7 address=1 freq=60 baud=9600 seed=42 flood duration=2.5 drop=0.25";
    QTest::newRow("help") << QStringList {"--help"} << int(OptionsOutcome::ShowHelp) << "";
    QTest::newRow("version") << QStringList {"--version"} << int(OptionsOutcome::ShowVersion)
                             << QStringLiteral("corvane-sim ") + QLatin1String(kCorvaneVersion);
    // 16777216 is 2 to the power of 24, the first number that no longer fits; 16777215 is the
    // largest that does.
    QTest::newRow("address above 24 bits") << QStringList {"--address", "16777216"} << int(OptionsOutcome::Error)
                                           << "--address 16777216";
    QTest::newRow("not a port") << QStringList {"--port", "ttyS0"} << int(OptionsOutcome::Error) << "--port ttyS0";
    QTest::newRow("COM0") << QStringList {"--port", "COM0"} << int(OptionsOutcome::Error) << "--port COM0";
    QTest::newRow("rate above 1") << QStringList {"--fail-rate", "1.5"} << int(OptionsOutcome::Error)
                                  << "--fail-rate 1.5";
    // The value begins with a dash, yet it must be read as the rate and not as another option: the
    // error has to repeat it.
    QTest::newRow("negative rate") << QStringList {"--corrupt-rate", "-0.1"} << int(OptionsOutcome::Error)
                                   << "--corrupt-rate -0.1";
    QTest::newRow("rate not a number") << QStringList {"--suppress-rate", "half"} << int(OptionsOutcome::Error)
                                       << "--suppress-rate half";
    // Baud 0 is what the simulator has by default, but it cannot be asked for by name; no pacing
    // comes from leaving the option out.
    QTest::newRow("baud 0") << QStringList {"--baud", "0"} << int(OptionsOutcome::Error) << "--baud 0";
    QTest::newRow("duration 0") << QStringList {"--duration", "0"} << int(OptionsOutcome::Error) << "--duration 0";
    QTest::newRow("service frequency above 16 bits") << QStringList {"--service-freq", "65536"}
                                                     << int(OptionsOutcome::Error) << "--service-freq 65536";
    QTest::newRow("unknown option") << QStringList {"--colour"} << int(OptionsOutcome::Error) << "Unknown option";
    QTest::newRow("stray argument") << QStringList {"COM2"} << int(OptionsOutcome::Error) << "unexpected argument";
}

void TstSimParts::options()
{
    QFETCH(QStringList, args);
    QFETCH(int, outcome);
    QFETCH(QString, check);

    SimOptions o;
    QString message;
    // The program's name goes first, as in a real argument list, so a row holds only what follows
    // it.
    QCOMPARE(int(ParseSimOptions(QStringList {"corvane-sim"} + args, &o, &message)), outcome);
    // After an error only the start of the message is compared, and the options are not looked at.
    // A row's text therefore names the option and its value, not the whole explanation.
    if (outcome == int(OptionsOutcome::Error)) {
        QVERIFY2(message.startsWith(check), qPrintable(message));
        return;
    }
    if (outcome == int(OptionsOutcome::ShowHelp)) {
        QVERIFY(message.contains(QStringLiteral("--crc-error-rate")));
        return;
    }
    // The version stands on the first line, which must match exactly; the licence may stand
    // anywhere in the message.
    if (outcome == int(OptionsOutcome::ShowVersion)) {
        QCOMPARE(message.section(QLatin1Char('\n'), 0, 0), check);
        QVERIFY2(message.contains(QStringLiteral("License GPL-3.0-or-later")), qPrintable(message));
        return;
    }
    // Builds the text in the order the rows use: the four fixed fields, then seed, flood, duration
    // and drop. A new field must take the same place here and in the rows.
    QStringList got {QStringLiteral("port=") + o.portName, QStringLiteral("address=%1").arg(o.address),
                     QStringLiteral("freq=%1").arg(o.serviceFreq), QStringLiteral("baud=%1").arg(o.baud)};
    if (o.seed != 1)
        got << QStringLiteral("seed=%1").arg(o.seed);
    if (o.flood)
        got << QStringLiteral("flood");
    if (o.durationS > 0)
        got << QStringLiteral("duration=%1").arg(o.durationS);
    if (o.faults.drop > 0)
        got << QStringLiteral("drop=%1").arg(o.faults.drop);
    QCOMPARE(got.join(' '), check);
}

void TstSimParts::plan_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");   // the plan described, or the start of the error

    QTest::newRow("defaults") << QStringList() << "COM1 173041; network 500~100 loss=0 seed=1 duration=0";
    // One --port: the whole line is one terminal, options on either side of it.
    QTest::newRow("one --port among its options")
        << QStringList {"--address", "7", "--outage-after", "1", "--port", "COM3", "--outage-for", "2", "--seed", "4"}
        << "COM3 7 seed=4 outage=1+2; network 500~100 loss=0 seed=4 duration=0";
    // COM2's own values win over the shared ones: 60 replaces frequency 0, and drop rate 0
    // replaces 0.5, so no drop is printed for it. The shared seed 3 reaches both terminals and the
    // network.
    QTest::newRow("options before the first --port for all, after it for one")
        << QStringList {"--service-freq", "0", "--seed", "3", "--drop-rate", "0.5", "--port", "COM1", "--address", "1",
                        "--port", "COM2", "--address", "2", "--service-freq", "60", "--drop-rate", "0", "--flood"}
        << "COM1 1 freq=0 seed=3 drop=0.5; COM2 2 freq=60 seed=3 flood; network 500~100 loss=0 seed=3 duration=0";
    // COM1 keeps the shared outage 5+1. COM2 names two of its own, and the shared one must not be
    // added to them.
    QTest::newRow("a terminal's own outages replace the shared ones")
        << QStringList {"--outage-after", "5", "--outage-for", "1", "--port", "COM1", "--address", "1", "--port", "COM2",
                        "--address", "2", "--outage-after", "3", "--outage-for", "2", "--outage-after", "4",
                        "--outage-for", "1"}
        << "COM1 1 outage=5+1; COM2 2 outage=3+2 outage=4+1; network 500~100 loss=0 seed=1 duration=0";
    // Delay, loss and duration apply to the run even when written after a --port, but a seed there
    // is that terminal's own: COM2 gets 9 and the network stays at 1. The jitter is 2000 / 5 =
    // 400.
    QTest::newRow("the run's options stand anywhere, the jitter a fifth of the delay")
        << QStringList {"--port", "COM1", "--address", "1", "--network-delay", "2000", "--port", "COM2", "--address",
                        "2", "--duration", "3", "--network-loss", "0.1", "--seed", "9"}
        << "COM1 1; COM2 2 seed=9; network 2000~400 loss=0.1 seed=1 duration=3";
    // A jitter of 0 that was asked for must stay 0 and not turn into a fifth of the delay, which
    // would be 100. The lower case com5 becomes COM5.
    QTest::newRow("a jitter of its own, --port=COMn")
        << QStringList {"--network-jitter", "0", "--baud", "9600", "--port=com5", "--address", "1", "--port=COM6",
                        "--address", "2"}
        << "COM5 1 baud=9600; COM6 2 baud=9600; network 500~0 loss=0 seed=1 duration=0";
    // The names are compared after being put in capitals, so com1 clashes with COM1. The addresses
    // differ, which leaves the name as the only cause.
    QTest::newRow("two terminals on one COM name")
        << QStringList {"--port", "COM1", "--address", "1", "--port", "com1", "--address", "2"}
        << "--port COM1: given for two terminals";
    // Neither terminal names an address, so both fall back to the default 173041 and clash.
    QTest::newRow("two terminals with one address")
        << QStringList {"--port", "COM1", "--port", "COM2"} << "--address 173041: given to both COM1 and COM2";
    QTest::newRow("a bad value for one terminal")
        << QStringList {"--port", "COM1", "--address", "1", "--port", "COM2", "--address", "16777216"}
        << "--address 16777216";
    // An outage must be complete within its group. The shared options hold an --outage-after
    // without its --outage-for, and the one given for COM1 does not make up for it.
    QTest::newRow("an outage unpaired in its group")
        << QStringList {"--outage-after", "2", "--port", "COM1", "--address", "1", "--outage-for", "1", "--port",
                        "COM2", "--address", "2"}
        << "--outage-for 0 times";
    QTest::newRow("a delay below 0") << QStringList {"--network-delay", "-5"} << "--network-delay -5";
    // An hour is 3600000 ms, so this is the first value above the limit.
    QTest::newRow("a jitter above an hour") << QStringList {"--network-jitter", "3600001"} << "--network-jitter 3600001";
    QTest::newRow("a loss above 1") << QStringList {"--network-loss", "1.5"} << "--network-loss 1.5";
}

void TstSimParts::plan()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);

    SimPlan plan;
    QString message;
    const OptionsOutcome outcome = ParseSimPlan(QStringList {"corvane-sim"} + args, &plan, &message);
    // An expected text that begins with two dashes is an error message; a described plan begins
    // with a COM name, so the two cannot be confused.
    if (expected.startsWith(QLatin1String("--"))) {
        QCOMPARE(int(outcome), int(OptionsOutcome::Error));
        QVERIFY2(message.startsWith(expected), qPrintable(message));
        return;
    }
    QCOMPARE(int(outcome), int(OptionsOutcome::Run));
    QCOMPARE(Describe(plan), expected);
}

void TstSimParts::countsOnlyIntactFrames()
{
    CSimCounts counts;
    // The last two values are a feedback code and a message status, with -1 where a frame carries
    // none: 0x07 is counted under "07".
    OutFrame feedback {QByteArray(), "FKXX", true, 0x07, -1};
    // The frame itself is intact, but its status 0x01 marks the message inside as a checksum
    // error. It goes to crc_error and not to intact.
    OutFrame message {QByteArray(), "TXXX", true, -1, 0x01};
    // The false marks a frame damaged on purpose; it must not raise the DWXX count, since a
    // receiver would not accept it.
    OutFrame spoiled {QByteArray(), "DWXX", false, -1, -1};
    counts.CountWritten(feedback);
    counts.CountWritten(message);
    counts.CountWritten(spoiled);
    // Faults are counted by this call alone. Writing the spoiled frame above adds none, so the
    // total is 1 and not 2.
    counts.CountFault(Fault::Corrupt);
    counts.CountRequest("DWSQ");

    const QJsonObject json = QJsonDocument::fromJson(counts.ToJsonLine()).object();
    // The counts must stay on one line, with no line break at the end either.
    QVERIFY(!counts.ToJsonLine().contains('\n'));
    QCOMPARE(json["reports"]["FKXX"].toInt(), 1);
    QCOMPARE(json["reports"]["DWXX"].toInt(), 0);   // there, and 0
    QCOMPARE(json["feedback"]["07"].toInt(), 1);
    QCOMPARE(json["feedback"]["00"].toInt(), 0);
    QCOMPARE(json["messages"]["crc_error"].toInt(), 1);
    QCOMPARE(json["messages"]["intact"].toInt(), 0);
    QCOMPARE(json["faults"]["corrupt"].toInt(), 1);
    QCOMPARE(json["faults"]["no_fix"].toInt(), 0);
    QCOMPARE(json["requests"]["DWSQ"].toInt(), 1);
    QCOMPARE(json["requests"]["bad_checksum"].toInt(), 0);
}

void TstSimParts::portLinkPublishesAndRemoves()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("corvane/ports"));
    QString error;
    {
        // The link lives as long as this object: leaving the block destroys it, and the checks
        // after the block look for what it left behind.
        CPortLink link;
        QVERIFY2(link.Publish(folder, QStringLiteral("COM3"), QStringLiteral("/dev/null"), &error), qPrintable(error));
        QCOMPARE(QFileInfo(folder + "/COM3").symLinkTarget(), QStringLiteral("/dev/null"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        // The mask drops the file type bits and keeps the permissions. Both folders were made by
        // Publish(), and each must be open to its owner only.
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QCOMPARE(::stat(QFile::encodeName(root.filePath(QStringLiteral("corvane"))).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }
    QVERIFY(!QFileInfo(folder + "/COM3").isSymLink());
    // Hidden entries are listed as well, so a leftover under a name with a leading dot would be
    // noticed.
    QVERIFY(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

void TstSimParts::portLinkTakesOverAStaleLink()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("corvane/ports"));
    // The folder has to exist before the old link can be put into it; here Publish() finds it
    // already made.
    QDir().mkpath(folder);
    // Left by a simulator that was killed: a link to a pty that is gone.
    QVERIFY(QFile::link(QStringLiteral("/dev/pts/no-such-pty"), folder + "/COM1"));
    CPortLink link;
    QString error;
    // The old link's target does not exist, so the name counts as free and the link is replaced
    // without an error.
    QVERIFY2(link.Publish(folder, QStringLiteral("COM1"), QStringLiteral("/dev/null"), &error), qPrintable(error));
    QCOMPARE(QFileInfo(folder + "/COM1").symLinkTarget(), QStringLiteral("/dev/null"));
}

void TstSimParts::portLinkRefusesALiveOne()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("corvane/ports"));
    QString error;
    // This object must stay alive through the checks below, since its end would remove the link
    // the second one is to be refused for.
    CPortLink first;
    QVERIFY(first.Publish(folder, QStringLiteral("COM1"), QStringLiteral("/dev/null"), &error));
    CPortLink second;
    QVERIFY(!second.Publish(folder, QStringLiteral("COM1"), QStringLiteral("/dev/zero"), &error));
    QVERIFY2(error.contains(QStringLiteral("in use")), qPrintable(error));
    // The refusal must leave the first link as it was, still pointing to its own target and not to
    // /dev/zero.
    QCOMPARE(QFileInfo(folder + "/COM1").symLinkTarget(), QStringLiteral("/dev/null"));
    // A file that is no link is not ours to replace.
    QFile plain(folder + "/COM2");
    // Opening for writing creates the empty file, an ordinary one under a port's name.
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(!second.Publish(folder, QStringLiteral("COM2"), QStringLiteral("/dev/zero"), &error));
}

QTEST_GUILESS_MAIN(TstSimParts)
#include "tst_simparts.moc"
