#pragma once
// The truth the simulator hid, told at the end: the statistics of the fixes
// it actually sent intact, about the point it stands on, as it reckons them
// (its own geodesy, its own arithmetic), so that a test can hold the
// console's figures against them. Percentiles are the nearest rank.

#include "PositionModel.h"
#include "TerminalReports.h"

#include <QJsonObject>
#include <vector>

class CSentPositions {
public:
    explicit CSentPositions(const PositionTruth &truth) : m_truth(truth) {}

    void Add(const TerminalReports::Fix &fix);
    int Count() const { return int(m_horizontal.size()); }
    // {"truth":{..},"fixes":n,"cep50_m":..,"cep95_m":..,"drms2_m":..,"bias_east_m":..,
    //  "bias_north_m":..,"max_horizontal_m":..,"vertical_mean_m":..,"vertical95_m":..,"max_vertical_m":..}
    QJsonObject ToJson() const;

private:
    PositionTruth m_truth;
    std::vector<double> m_horizontal;
    std::vector<double> m_vertical;
    double m_sumEast = 0;
    double m_sumNorth = 0;
    double m_sumSquares = 0;
};
