#pragma once
// corvane-run's command line: which port, which test, how long, and what
// makes the run pass.

#include "MessageType.h"
#include "OperatorText.h"
#include "TestScheduler.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

enum class RunTest { Positioning, Messages, Mixed };

struct RunOptions {
    QString port;                 // as given: COMn or a device path
    unsigned portNumber = 0;      // n of COMn; 0 for a device path
    unsigned baud = 115200;
    RunTest test = RunTest::Positioning;
    std::uint32_t periodS = 0;    // 0: the service frequency plus one second
    std::int64_t count = 0;       // requests in all; 0 when the run is timed
    double durationS = 0;         // 0 when the run is counted
    COperatorText serialNo;       // names the result logs, as in the window
    MessageType messageType = MessageType::Mixed;
    COperatorText message;        // line breaks as CR LF; empty: mixed mode's test text
    QByteArray recipient;         // decimal; empty: the terminal itself
    std::optional<double> minSuccessRate;   // percent
    std::optional<qint64> maxResponseMs;    // each timed answer's 95th percentile
    QString reportPath;           // empty: no HTML report
    QString junitPath;            // empty: no JUnit XML result
    bool journal = true;          // as the window's context menu has it by default
    bool json = false;
    unsigned cardTimeoutS = 5;    // wait for the card check's answer
    unsigned graceS = 5;          // wait for the last answers
    unsigned portWaitS = 60;      // wait for a lost port's device to return; 0: a loss ends the run
};

enum class RunParse { Run, ShowHelp, ShowVersion, Error };

// `arguments` begins with the program name. On Error, *message says what is
// wrong; on ShowHelp or ShowVersion it holds the text to print.
RunParse ParseRunOptions(const QStringList &arguments, RunOptions *options, QString *message);

// The window's test method that runs the test.
TestMethod TestMethodOf(RunTest test);
// "positioning", "messages" or "mixed".
QString TestName(RunTest test);
