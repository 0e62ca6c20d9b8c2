#include "PositionModel.h"

#include "EarthFrame.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

std::int64_t Tenths(double degrees)
{
    return std::llround(degrees * 36000);
}

} // namespace

CPositionModel::CPositionModel(const PositionModelOptions &options, std::uint32_t seed)
    : m_options(options), m_truth(options.truth.value_or(PositionTruth())), m_engine(seed ^ 0x5EED0D15u)
{
}

TerminalReports::Fix CPositionModel::Next()
{
    std::normal_distribution<double> horizontal(0, m_options.horizontalSigmaM);
    std::normal_distribution<double> vertical(0, m_options.verticalSigmaM);
    double east = m_options.biasEastM + (m_options.horizontalSigmaM > 0 ? horizontal(m_engine) : 0);
    double north = m_options.biasNorthM + (m_options.horizontalSigmaM > 0 ? horizontal(m_engine) : 0);
    const double up = m_options.verticalSigmaM > 0 ? vertical(m_engine) : 0;
    if (m_options.outlierRate > 0 && std::uniform_real_distribution<double>(0, 1)(m_engine) < m_options.outlierRate) {
        const double direction = std::uniform_real_distribution<double>(0, 2 * kPi)(m_engine);
        east += m_options.outlierM * std::sin(direction);
        north += m_options.outlierM * std::cos(direction);
    }
    const PositionTruth at = EarthFrame::Displaced(m_truth, east, north);
    TerminalReports::Fix fix;
    fix.latitudeTenths = std::clamp<std::int64_t>(Tenths(at.latitudeDeg), 0, 90 * 36000);
    fix.longitudeTenths = std::clamp<std::int64_t>(Tenths(at.longitudeDeg), 0, 180 * 36000);
    const long long height = std::llround(m_truth.heightM + up) - kAnomaly;
    fix.height = std::uint16_t(std::clamp<long long>(height, 0, 65535));
    fix.anomaly = kAnomaly;
    return fix;
}
