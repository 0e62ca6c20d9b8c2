/*
 * Turns each fix sent into its offset from the true point, and those offsets into accuracy
 * figures. Add keeps every horizontal distance and height error for the percentiles and maxima,
 * and running sums for the horizontal means. ToJson only reads them, so it may be called again as
 * more fixes come in.
 */
#include "SentPositions.h"

#include "EarthFrame.h"

#include <algorithm>
#include <cmath>

namespace {

// The smallest value that at least `percent` % of the values do not exceed.
double Percentile(std::vector<double> values, int percent)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // The rank is rounded up in whole numbers: for 5 values at 50 %, (250 + 99) / 100 = 3, the
    // third smallest.
    const std::size_t rank = (values.size() * std::size_t(percent) + 99) / 100;
    return values[std::max<std::size_t>(rank, 1) - 1];
}

double Millimetres(double metres)
{
    return std::round(metres * 1000) / 1000;
}

} // namespace

void CSentPositions::Add(const TerminalReports::Fix &fix)
{
    PositionTruth sent;
    // A degree holds 36000 tenths of an arc second, so 1436400 becomes 39.9.
    sent.latitudeDeg = double(fix.latitudeTenths) / 36000;
    sent.longitudeDeg = double(fix.longitudeTenths) / 36000;
    sent.heightM = double(fix.height) + double(fix.anomaly);
    const EarthFrame::Enu enu = EarthFrame::OffsetOf(sent, m_truth);
    m_horizontal.push_back(std::sqrt(enu.east * enu.east + enu.north * enu.north));
    m_vertical.push_back(sent.heightM - m_truth.heightM);
    m_sumEast += enu.east;
    m_sumNorth += enu.north;
    // Distances of 3 m and 4 m make this 25, and ToJson then gives 2 * sqrt(25 / 2) = 7.071 as
    // drms2_m.
    m_sumSquares += enu.east * enu.east + enu.north * enu.north;
}

QJsonObject CSentPositions::ToJson() const
{
    // At least 1, so that without fixes the means come out as 0, not as 0 / 0.
    const double n = double(std::max<std::size_t>(m_horizontal.size(), 1));
    std::vector<double> absolute;
    double verticalSum = 0;
    // Errors of +2 m and -2 m give a mean of 0 but a maximum of 2: the mean keeps the sign, the
    // other vertical figures drop it.
    for (double v : m_vertical) {
        absolute.push_back(std::fabs(v));
        verticalSum += v;
    }
    const auto largest = [](const std::vector<double> &values) {
        return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
    };
    return QJsonObject{
        {QStringLiteral("truth"),
         QJsonObject{{QStringLiteral("latitude"), m_truth.latitudeDeg},
                     {QStringLiteral("longitude"), m_truth.longitudeDeg},
                     {QStringLiteral("height_m"), m_truth.heightM}}},
        {QStringLiteral("fixes"), Count()},
        {QStringLiteral("cep50_m"), Millimetres(Percentile(m_horizontal, 50))},
        {QStringLiteral("cep95_m"), Millimetres(Percentile(m_horizontal, 95))},
        {QStringLiteral("drms2_m"), Millimetres(2 * std::sqrt(m_sumSquares / n))},
        {QStringLiteral("bias_east_m"), Millimetres(m_sumEast / n)},
        {QStringLiteral("bias_north_m"), Millimetres(m_sumNorth / n)},
        {QStringLiteral("max_horizontal_m"), Millimetres(largest(m_horizontal))},
        {QStringLiteral("vertical_mean_m"), Millimetres(verticalSum / n)},
        {QStringLiteral("vertical95_m"), Millimetres(Percentile(absolute, 95))},
        {QStringLiteral("max_vertical_m"), Millimetres(largest(absolute))},
    };
}
