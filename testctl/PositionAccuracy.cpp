/*
 * Add folds each usable fix into one cell per distinct point, holding a count and an offset in
 * metres from the reference or, without one, from a stored fix. Figures and Scatter both go
 * through CentredCells, which weights the cells by count and takes the mean off when there is no
 * reference. The stored offsets are summed together, so they must all be about one centre;
 * SetReference therefore works them all out again. Add, Clear and SetReference each raise the
 * version.
 */
#include "PositionAccuracy.h"

#include <algorithm>
#include <cmath>

double NearestRank(const std::vector<std::pair<double, std::int64_t>> &sorted, int percent)
{
    std::int64_t total = 0;
    for (const auto &value : sorted)
        total += value.second;
    // An empty list ends here too, so back() below has an element to return.
    if (total == 0)
        return 0;
    // Rounds up in whole numbers: 3 fixes at 50 % give (150 + 99) / 100 = 2, the second smallest.
    const std::int64_t rank = std::max<std::int64_t>(1, (total * percent + 99) / 100);
    std::int64_t seen = 0;
    for (const auto &value : sorted) {
        seen += value.second;
        if (seen >= rank)
            return value.first;
    }
    return sorted.back().first;
}

void CPositionAccuracy::SetReference(const std::optional<GeodeticPoint> &reference)
{
    m_reference = reference;
    m_origin.reset();
    // The fixes already held need a common origin once the reference is gone. The map's first cell
    // serves, whichever fix that is, since CentredCells later measures from the mean.
    if (!m_reference && !m_cells.empty())
        m_origin = m_cells.begin()->second.point;
    // OffsetOf reads both centres, so they are settled before this loop.
    for (auto &entry : m_cells)
        entry.second.offset = OffsetOf(entry.second.point);
    m_horizontal = CTimeSeries();
    m_vertical = CTimeSeries();
    ++m_nVersion;
}

void CPositionAccuracy::Clear()
{
    m_cells.clear();
    // The next usable fix then becomes the origin in Add, unless a reference stands.
    m_origin.reset();
    m_nFixes = 0;
    m_unusable.fill(0);
    m_horizontal = CTimeSeries();
    m_vertical = CTimeSeries();
    ++m_nVersion;
}

// 23 bits of longitude and 22 of latitude in tenths of a second hold the
// whole globe; the height's 17 bits hold any H + h of two unsigned fields.
std::uint64_t CPositionAccuracy::KeyOf(const FixPoint &read)
{
    // Height fills the low 17 bits, latitude starts at bit 17 and longitude at bit 39: latitude 1
    // with height 5 gives 131072 + 5 = 131077. A value too wide for its share would run into its
    // neighbour and merge different points.
    return (std::uint64_t(read.longitudeTenths) << 39) | (std::uint64_t(read.latitudeTenths) << 17)
        | std::uint64_t(read.heightM);
}

LocalOffset CPositionAccuracy::OffsetOf(const GeodeticPoint &point) const
{
    if (m_reference)
        return OffsetAbout(*m_reference, point);
    return m_origin ? OffsetAbout(*m_origin, point) : LocalOffset{};
}

FixAccuracy CPositionAccuracy::Add(const PositionFix &fix, qint64 runMs)
{
    // Raised before the usable test, because an unusable fix changes the figures as well.
    ++m_nVersion;
    const FixPoint read = ReadFixPoint(fix);
    if (!read.point) {
        ++m_unusable[std::size_t(read.unusable)];
        return {read.unusable, std::nullopt};
    }
    if (!m_reference && !m_origin)
        m_origin = read.point;
    auto [it, added] = m_cells.try_emplace(KeyOf(read));
    Cell &cell = it->second;
    // A repeated fix keeps the offset worked out on its first arrival; just its count grows.
    if (added) {
        cell.point = *read.point;
        cell.offset = OffsetOf(cell.point);
    }
    ++cell.count;
    ++m_nFixes;
    if (!m_reference)
        return {};
    FixError error;
    error.eastM = cell.offset.eastM;
    error.northM = cell.offset.northM;
    error.horizontalM = std::hypot(error.eastM, error.northM);
    // Signed, positive above the reference; Figures takes the absolute value where it needs one.
    error.verticalM = cell.point.heightM - m_reference->heightM;
    m_horizontal.Add(runMs, error.horizontalM);
    m_vertical.Add(runMs, error.verticalM);
    return {FixUnusable::None, error};
}

// Each distinct fix about the centre. About the reference the means are the
// bias; about the mean they are what is taken away.
std::vector<CPositionAccuracy::Centred> CPositionAccuracy::CentredCells(double *meanEast, double *meanNorth,
                                                                         double *meanUp) const
{
    double east = 0, north = 0, up = 0;
    const double height = m_reference ? m_reference->heightM : 0;
    for (const auto &entry : m_cells) {
        const Cell &c = entry.second;
        east += c.offset.eastM * double(c.count);
        north += c.offset.northM * double(c.count);
        up += (c.point.heightM - height) * double(c.count);
    }
    // With no fixes a divisor of 1 leaves the means at 0 instead of dividing 0 by 0.
    const double n = m_nFixes > 0 ? double(m_nFixes) : 1;
    *meanEast = east / n;
    *meanNorth = north / n;
    *meanUp = up / n;
    // Without a reference, an east offset of 0 m seen three times and one of 4 m seen once have
    // the mean 1 m, and become -1 m and 3 m.
    const double shiftEast = m_reference ? 0 : *meanEast;
    const double shiftNorth = m_reference ? 0 : *meanNorth;
    const double shiftUp = m_reference ? 0 : *meanUp;
    std::vector<Centred> cells;
    cells.reserve(m_cells.size());
    for (const auto &entry : m_cells) {
        const Cell &c = entry.second;
        const double e = c.offset.eastM - shiftEast;
        const double no = c.offset.northM - shiftNorth;
        cells.push_back({e, no, std::hypot(e, no), c.point.heightM - height - shiftUp, c.count});
    }
    return cells;
}

AccuracyFigures CPositionAccuracy::Figures() const
{
    AccuracyFigures f;
    f.about = m_reference ? AccuracyCentre::Reference : AccuracyCentre::Mean;
    f.reference = m_reference;
    f.fixes = m_nFixes;
    f.unusableBy = m_unusable;
    for (std::int64_t n : m_unusable)
        f.unusable += n;
    // Returns before back() is called on lists that would be empty.
    if (m_nFixes == 0)
        return f;
    double meanEast = 0, meanNorth = 0, meanUp = 0;
    const std::vector<Centred> cells = CentredCells(&meanEast, &meanNorth, &meanUp);
    std::vector<std::pair<double, std::int64_t>> horizontal, vertical;
    double squares = 0;
    for (const Centred &c : cells) {
        horizontal.emplace_back(c.horizontalM, c.count);
        vertical.emplace_back(std::fabs(c.verticalM), c.count);
        squares += (c.eastM * c.eastM + c.northM * c.northM) * double(c.count);
    }
    // NearestRank and back() both need ascending order; the pairs sort by error first.
    std::sort(horizontal.begin(), horizontal.end());
    std::sort(vertical.begin(), vertical.end());
    f.cep50M = NearestRank(horizontal, 50);
    f.cep95M = NearestRank(horizontal, 95);
    f.maxHorizontalM = horizontal.back().first;
    // Two fixes, each 3 m east and 4 m north, sum to 50; 50 / 2 = 25, whose root doubled is 10 m.
    f.drms2M = 2 * std::sqrt(squares / double(m_nFixes));
    if (m_reference) {
        f.biasEastM = meanEast;
        f.biasNorthM = meanNorth;
        f.biasM = std::hypot(meanEast, meanNorth);
        f.verticalMeanM = meanUp;
    }
    f.vertical95M = NearestRank(vertical, 95);
    f.maxVerticalM = vertical.back().first;
    return f;
}

std::vector<ScatterPoint> CPositionAccuracy::Scatter() const
{
    double meanEast = 0, meanNorth = 0, meanUp = 0;
    std::vector<ScatterPoint> points;
    // The means are needed just as outputs of the call; the points come in the map's order, which
    // is unspecified.
    for (const Centred &c : CentredCells(&meanEast, &meanNorth, &meanUp))
        points.push_back({c.eastM, c.northM, c.count});
    return points;
}
