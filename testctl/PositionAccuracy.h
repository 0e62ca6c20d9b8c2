#pragma once
// How far a terminal's fixes lie from the truth: one more value the terminal
// keeps, beside its request ledger. It takes every intact $DWXX the session
// decoded, asked for or not (a fix's error does not depend on whether a
// request waited for it), and judges it against the surveyed reference
// point; without one, against the mean of the fixes, which is precision
// rather than accuracy, and every figure says which of the two it is.
//
// The frame quantises a fix to a tenth of an arc-second and a metre, so a
// terminal standing still reports few distinct fixes: they are kept once
// each with their count, and a day-long flood costs no more memory than an
// hour of it. Percentiles are the nearest rank: the smallest error that at
// least p % of the fixes do not exceed.

#include "ChartSeries.h"
#include "FixPoint.h"
#include "Geodesy.h"

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

enum class AccuracyCentre { Reference, Mean };

// Statistics of fewer fixes than this are shown, marked as few.
constexpr std::int64_t kFewFixes = 10;

struct AccuracyFigures {
    AccuracyCentre about = AccuracyCentre::Mean;
    std::optional<GeodeticPoint> reference;
    std::int64_t fixes = 0;                  // usable fixes
    std::int64_t unusable = 0;
    std::array<std::int64_t, kFixUnusableKinds> unusableBy{};
    // Metres; meaningful once there is a fix. The bias is the mean offset
    // about the centre (none about the mean, by definition); 2DRMS is
    // 2·√(σE² + σN²) with σ the root mean square about the centre.
    double cep50M = 0;
    double cep95M = 0;
    double drms2M = 0;
    double biasEastM = 0;
    double biasNorthM = 0;
    double biasM = 0;
    double maxHorizontalM = 0;
    // H + h less the centre's height; the 95th percentile and the largest
    // are of its absolute value.
    double verticalMeanM = 0;
    double vertical95M = 0;
    double maxVerticalM = 0;

    bool HasFixes() const { return fixes > 0; }
    bool Few() const { return fixes < kFewFixes; }
    bool AboutReference() const { return about == AccuracyCentre::Reference; }
};

// A fix's error about the reference.
struct FixError {
    double eastM = 0;
    double northM = 0;
    double horizontalM = 0;
    double verticalM = 0;
};

// What one fix was to the accuracy.
struct FixAccuracy {
    FixUnusable unusable = FixUnusable::None;
    std::optional<FixError> error;          // with a reference only
};

// A distinct fix, east and north of the centre, with how often it came.
struct ScatterPoint {
    double eastM = 0;
    double northM = 0;
    std::int64_t count = 0;
};

class CPositionAccuracy {
public:
    // Taking another reference (or none) judges the fixes so far anew; the
    // error series start again, as they were drawn about the old one.
    void SetReference(const std::optional<GeodeticPoint> &reference);
    const std::optional<GeodeticPoint> &Reference() const { return m_reference; }

    FixAccuracy Add(const PositionFix &fix, qint64 runMs);
    // The clear button: the statistics start again; the reference stays.
    void Clear();

    AccuracyFigures Figures() const;
    // Every distinct fix about the centre (the reference, or the mean).
    std::vector<ScatterPoint> Scatter() const;
    // Each fix's horizontal and vertical error over the run's time, with a
    // reference only.
    const CTimeSeries &HorizontalErrors() const { return m_horizontal; }
    const CTimeSeries &VerticalErrors() const { return m_vertical; }
    quint64 Version() const { return m_nVersion; }

private:
    struct Cell {
        GeodeticPoint point;
        LocalOffset offset;      // about the reference, else the first fix
        std::int64_t count = 0;
    };
    struct Centred {
        double eastM, northM, horizontalM, verticalM;
        std::int64_t count;
    };
    static std::uint64_t KeyOf(const FixPoint &read);
    LocalOffset OffsetOf(const GeodeticPoint &point) const;
    std::vector<Centred> CentredCells(double *meanEast, double *meanNorth, double *meanUp) const;

    std::optional<GeodeticPoint> m_reference;
    std::optional<GeodeticPoint> m_origin;   // the first fix, without a reference
    std::unordered_map<std::uint64_t, Cell> m_cells;
    std::int64_t m_nFixes = 0;
    std::array<std::int64_t, kFixUnusableKinds> m_unusable{};
    CTimeSeries m_horizontal;
    CTimeSeries m_vertical;
    quint64 m_nVersion = 0;
};

// The nearest-rank percentile of weighted values sorted ascending: the
// smallest value that at least `percent` % of the weight does not exceed.
double NearestRank(const std::vector<std::pair<double, std::int64_t>> &sorted, int percent);
