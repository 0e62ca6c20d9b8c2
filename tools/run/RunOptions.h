#pragma once
// corvane-run's command line: which ports, which test, how long, and what
// makes the run pass. A run of several ports tests each terminal as a run
// of one port would, with the same test options, side by side.

#include "Geodesy.h"
#include "MessageType.h"
#include "ServeAddress.h"
#include "OperatorText.h"
#include "TestScheduler.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

enum class RunTest { Positioning, Messages, Mixed };

// One --port, with the serial number that names its files.
struct RunPort {
    QString port;                 // as given: COMn or a device path
    unsigned portNumber = 0;      // n of COMn; 0 for a device path
    COperatorText serialNo;
    std::optional<GeodeticPoint> reference;   // the surveyed point its antenna stands on
};

// One --link: the terminals by their place among the ports.
struct RunLink {
    int from = 0;
    int to = 0;
};

struct RunOptions {
    // The terminal's port; in a run of several, TerminalOptions() sets them.
    QString port;                 // as given: COMn or a device path
    unsigned portNumber = 0;      // n of COMn; 0 for a device path
    unsigned baud = 115200;
    RunTest test = RunTest::Positioning;
    std::uint32_t periodS = 0;    // 0: the service frequency plus one second
    std::int64_t count = 0;       // requests in all; 0 when the run is timed
    double durationS = 0;         // 0 when the run is counted
    COperatorText serialNo;       // names the result logs, as in the window
    // No --serial-no in a run of several ports: the address that the card
    // check returns names the terminal's files.
    bool serialNoFromAddress = false;
    // The terminal sends its messages on a link: they go to another
    // terminal and do not come back.
    bool sendsOnLink = false;
    MessageType messageType = MessageType::Mixed;
    COperatorText message;        // line breaks as CR LF; empty: mixed mode's test text
    QByteArray recipient;         // decimal; empty: the terminal itself
    std::optional<double> minSuccessRate;   // percent
    std::optional<qint64> maxResponseMs;    // each timed answer's 95th percentile
    // The terminal's surveyed point; in a run of several, TerminalOptions()
    // sets it. Accuracy criteria need one: precision is not accuracy.
    std::optional<GeodeticPoint> reference;
    std::optional<double> maxCep50M;
    std::optional<double> maxCep95M;
    std::optional<double> maxVertical95M;
    QString reportPath;           // empty: no HTML report
    QString junitPath;            // empty: no JUnit XML result
    bool journal = true;          // as the window's context menu has it by default
    bool json = false;
    unsigned cardTimeoutS = 5;    // wait for the card check's answer
    unsigned graceS = 5;          // wait for the last answers
    unsigned portWaitS = 60;      // wait for a lost port's device to return; 0: a loss ends the run

    QList<RunPort> ports;         // every --port, in the order given
    QList<RunLink> links;
    std::optional<double> minDeliveryRate;  // percent, of each link
    std::optional<qint64> maxLatencyMs;     // each link's 95th percentile

    // --serve: the bench served read-only over HTTP; none: not served.
    std::optional<ServeAddress> serve;
    QString serveTokenFile;       // empty: a token is made when the address needs one
    unsigned serveLingerS = 0;    // serving the final verdict after the run

    // Several ports (and so, maybe, links): a bench of terminals.
    bool IsBench() const { return ports.size() > 1; }
};

// The options of the terminal on ports[index]: its port and serial number.
RunOptions TerminalOptions(const RunOptions &options, int index);

enum class RunParse { Run, ShowHelp, ShowVersion, Error };

// `arguments` begins with the program name. On Error, *message says what is
// wrong; on ShowHelp or ShowVersion it holds the text to print.
RunParse ParseRunOptions(const QStringList &arguments, RunOptions *options, QString *message);

// The window's test method that runs the test.
TestMethod TestMethodOf(RunTest test);
// "positioning", "messages" or "mixed".
QString TestName(RunTest test);
