#pragma once
// A terminal whose antenna stands on a known point and whose fixes scatter
// about it as a receiver's do: Gaussian error on each horizontal axis and on
// the height, a constant offset (the bias), and now and then an outlier
// thrown a fixed distance in a random direction. Each fix is quantised as
// the frame carries it: a tenth of an arc-second and a whole metre.

#include "TerminalReports.h"

#include <cstdint>
#include <optional>
#include <random>

// Degrees east and north (the frame has no hemisphere) and the height above
// the WGS-84 ellipsoid.
struct PositionTruth {
    double latitudeDeg = 0;
    double longitudeDeg = 0;
    double heightM = 0;
};

struct PositionModelOptions {
    std::optional<PositionTruth> truth;   // none: the drifting home point
    double horizontalSigmaM = 0;
    double verticalSigmaM = 0;
    double biasEastM = 0;
    double biasNorthM = 0;
    double outlierRate = 0;
    double outlierM = 0;
};

class CPositionModel {
public:
    CPositionModel(const PositionModelOptions &options, std::uint32_t seed);

    TerminalReports::Fix Next();

    // The elevation anomaly every fix carries; the height field holds the
    // ellipsoidal height less it.
    static constexpr int kAnomaly = 8;

private:
    PositionModelOptions m_options;
    PositionTruth m_truth;
    std::mt19937 m_engine;
};
