#pragma once
// The simulator's command line.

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
    double durationS = 0;         // 0: until SIGINT or SIGTERM
    QList<Outage> outages;        // in turn, each timed from the end of the one before
};

enum class OptionsOutcome { Run, ShowHelp, ShowVersion, Error };

// `arguments` includes the program name first, as QCoreApplication gives it.
// On Error, *message says what is wrong; on ShowHelp or ShowVersion it holds
// the text to print.
OptionsOutcome ParseSimOptions(const QStringList &arguments, SimOptions *options, QString *message);
