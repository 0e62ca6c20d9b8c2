#pragma once
// The surveyed point of each terminal, remembered by its serial number
// between runs (reference/<serial number> in the console's settings), so
// that a terminal back on its bench is judged about its point again.

#include "Geodesy.h"

#include <QByteArray>
#include <optional>

std::optional<GeodeticPoint> RememberedReference(const QByteArray &serialNoGbk);
// None forgets it.
void RememberReference(const QByteArray &serialNoGbk, const std::optional<GeodeticPoint> &reference);
