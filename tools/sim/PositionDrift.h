#pragma once
// A receiver standing still never reports quite the same position twice:
// each fix wanders a few tenths of an arc-second around a home point, and
// the height by a metre or so.

#include "TerminalReports.h"

#include <cstdint>
#include <random>

class CPositionDrift {
public:
    explicit CPositionDrift(std::uint32_t seed);

    TerminalReports::Fix Next();

    // Home: 116°23'28.0" E, 39°54'27.0" N, 52 m, anomaly 8 m.
    static constexpr std::int64_t kHomeLongitude = ((116 * 60 + 23) * 60 + 28) * 10;
    static constexpr std::int64_t kHomeLatitude = ((39 * 60 + 54) * 60 + 27) * 10;
    static constexpr int kHomeHeight = 52;
    static constexpr int kAnomaly = 8;
    static constexpr int kMaxWander = 50;   // tenths of an arc-second from home
    static constexpr int kMaxHeightWander = 3;

private:
    int Step(int offset, int limit);

    std::mt19937 m_engine;
    int m_nLonOffset = 0;
    int m_nLatOffset = 0;
    int m_nHeightOffset = 0;
};
