#pragma once
// Decides, reproducibly from a seed, which answers go wrong.

#include "SimOptions.h"

#include <cstdint>
#include <random>

enum class Fault { CrcError, Fail, Suppress, NoFix, Corrupt, Drop };
constexpr int kFaultKinds = 6;

// The name used in the simulator's counts ("crc_error", "no_fix", ...).
const char *FaultName(Fault fault);

class CFaultDice {
public:
    CFaultDice(const FaultRates &rates, std::uint32_t seed);

    // True with the fault's probability. A rate of 0 never draws, so a run
    // without a kind of fault keeps the same draws for the others.
    bool Roll(Fault fault);
    // A number from 0 to n - 1, for choosing which byte to damage.
    int Pick(int n);

private:
    double Rate(Fault fault) const;

    FaultRates m_rates;
    std::mt19937 m_engine;
};
