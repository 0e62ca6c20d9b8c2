#pragma once
// The simulator's command line. It plays one terminal, or several: the line
// is then cut at each --port, options before the first --port apply to every
// terminal and those after a --port to that terminal alone.

#include "PositionModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// Probabilities from 0 to 1, one per kind of fault.
struct FaultRates {
    double crcError = 0;   // a message delivered with CRC flag 0x01
    double fail = 0;       // feedback 0x01 instead of a service
    double suppress = 0;   // feedback 0x07 instead of a service
    double noFix = 0;      // positioning accepted, but no $DWXX
    double corrupt = 0;    // one byte of an outgoing frame changed
    double drop = 0;       // no answer at all
};

// The line goes away `afterS` seconds after it came (back) and returns
// `forS` seconds later on the same COM name.
struct Outage {
    double afterS = 0;
    double forS = 0;
};

struct SimOptions {
    QString portName = QStringLiteral("COM1");
    std::uint32_t address = 173041;
    unsigned serviceFreq = 5;     // seconds between two served requests
    FaultRates faults;
    std::uint32_t seed = 1;
    unsigned baud = 0;            // 0: no pacing
    bool flood = false;
    double durationS = 0;         // 0: until SIGINT or SIGTERM; the same for every terminal
    QList<Outage> outages;        // in turn, each timed from the end of the one before
    PositionModelOptions position;
};

// How a message travels from one simulated terminal to another: each takes
// `delayMs` give or take up to `jitterMs` (evenly spread, never below 0),
// and is lost with probability `loss`.
struct NetworkRules {
    unsigned delayMs = 500;
    unsigned jitterMs = 100;
    double loss = 0;
    std::uint32_t seed = 1;
};

// A whole run: its terminals in command-line order and the network between
// them.
struct SimPlan {
    QList<SimOptions> terminals;
    NetworkRules network;
    double durationS = 0;
};

enum class OptionsOutcome { Run, ShowHelp, ShowVersion, Error };

// `arguments` includes the program name first, as QCoreApplication gives it.
// On Error, *message says what is wrong; on ShowHelp or ShowVersion it holds
// the text to print. Two terminals with one COM name or one address are an
// error. ParseSimOptions gives the first terminal of the plan.
OptionsOutcome ParseSimPlan(const QStringList &arguments, SimPlan *plan, QString *message);
OptionsOutcome ParseSimOptions(const QStringList &arguments, SimOptions *options, QString *message);
