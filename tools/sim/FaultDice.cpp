/*
 * Turns fault rates into yes-or-no answers and damage positions drawn from one seeded engine, so a
 * seed repeats its results when the same calls come in the same order.
 */
#include "FaultDice.h"

const char *FaultName(Fault fault)
{
    switch (fault) {
    case Fault::CrcError: return "crc_error";
    case Fault::Fail: return "fail";
    case Fault::Suppress: return "suppress";
    case Fault::NoFix: return "no_fix";
    case Fault::Corrupt: return "corrupt";
    case Fault::Drop: return "drop";
    }
    return "unknown";
}

CFaultDice::CFaultDice(const FaultRates &rates, std::uint32_t seed) : m_rates(rates), m_engine(seed) {}

bool CFaultDice::Roll(Fault fault)
{
    const double rate = Rate(fault);
    if (rate <= 0)
        return false;
    if (rate >= 1)
        return true;
    // With a rate of 0.25, a draw of 0.2 is a hit and a draw of 0.25 is not.
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine) < rate;
}

int CFaultDice::Pick(int n)
{
    // One choice or none gives 0 without a draw, which also keeps an inverted range away from the
    // distribution.
    if (n <= 1)
        return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(m_engine);
}

double CFaultDice::Rate(Fault fault) const
{
    switch (fault) {
    case Fault::CrcError: return m_rates.crcError;
    case Fault::Fail: return m_rates.fail;
    case Fault::Suppress: return m_rates.suppress;
    case Fault::NoFix: return m_rates.noFix;
    case Fault::Corrupt: return m_rates.corrupt;
    case Fault::Drop: return m_rates.drop;
    }
    return 0;
}
