#pragma once
// The position model's options: --position LAT,LON,HEIGHT (the truth),
// --horizontal-sigma-m, --vertical-sigma-m, --bias-m EAST,NORTH,
// --outlier-rate and --outlier-m. Only those given change the options read
// over, as every terminal option of the simulator does.

#include "PositionModel.h"

#include <QString>

class QCommandLineParser;

void AddPositionOptions(QCommandLineParser &parser);
// False, with *message saying what is wrong.
bool ReadPositionOptions(const QCommandLineParser &parser, PositionModelOptions *options, QString *message);
