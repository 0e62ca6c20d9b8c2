/*
 * Produces a bounded random walk around the home point, with all three offsets drawn from one
 * engine, so a seed repeats its sequence of fixes.
 */
#include "PositionDrift.h"

CPositionDrift::CPositionDrift(std::uint32_t seed) : m_engine(seed) {}

TerminalReports::Fix CPositionDrift::Next()
{
    m_nLonOffset = Step(m_nLonOffset, kMaxWander);
    m_nLatOffset = Step(m_nLatOffset, kMaxWander);
    m_nHeightOffset = Step(m_nHeightOffset, kMaxHeightWander);
    TerminalReports::Fix fix;
    fix.longitudeTenths = kHomeLongitude + m_nLonOffset;
    fix.latitudeTenths = kHomeLatitude + m_nLatOffset;
    fix.height = std::uint16_t(kHomeHeight + m_nHeightOffset);
    fix.anomaly = kAnomaly;
    return fix;
}

// One step of -2..2, kept within the limit by stepping back towards home.
int CPositionDrift::Step(int offset, int limit)
{
    const int next = offset + std::uniform_int_distribution<int>(-2, 2)(m_engine);
    // With a limit of 50, a step of 2 from 49 would reach 51, so the result is 48.
    if (next > limit || next < -limit)
        return offset - (offset > 0 ? 1 : -1);
    return next;
}
