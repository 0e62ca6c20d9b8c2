#pragma once
// One summary line per figure, so that runs can be compared:
//   BENCH <name> <value> <unit> ratio=<value/goal> goal=<goal>
// For figures where lower is better the ratio is goal/value.

#include <cstdio>

enum class Better { Higher, Lower };

inline void PrintBench(const char *name, double value, const char *unit, double goal,
                       Better better = Better::Higher)
{
    const double ratio = better == Better::Higher ? value / goal : (value > 0 ? goal / value : 0);
    std::printf("BENCH %s %.0f %s ratio=%.2f goal=%.0f\n", name, value, unit, ratio, goal);
    std::fflush(stdout);
}

constexpr double kLineRate = 92160;   // 921600 baud, 8N1: ten bits a byte
