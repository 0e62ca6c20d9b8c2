#pragma once
// One summary line per figure, so that runs can be compared:
//   BENCH <name> <value> <unit> ratio=<value/goal> goal=<goal>
// For figures where lower is better the ratio is goal/value (inf for a
// value of 0 or below: a growth that did not happen).

#include <cstdio>

enum class Better { Higher, Lower };

// Whole numbers for large figures, two decimals for small ones (a share of
// a core, megabytes).
inline void PrintBenchNumber(double x)
{
    std::printf(x >= 100 || x <= -100 ? "%.0f" : "%.2f", x);
}

inline void PrintBench(const char *name, double value, const char *unit, double goal,
                       Better better = Better::Higher)
{
    std::printf("BENCH %s ", name);
    PrintBenchNumber(value);
    std::printf(" %s ratio=", unit);
    if (better == Better::Lower && value <= 0)
        std::printf("inf");
    else
        std::printf("%.2f", better == Better::Higher ? value / goal : goal / value);
    std::printf(" goal=");
    PrintBenchNumber(goal);
    std::printf("\n");
    std::fflush(stdout);
}

constexpr double kLineRate = 92160;   // 921600 baud, 8N1: ten bits a byte
