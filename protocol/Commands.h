#pragma once
// The five device commands. Each returns the whole frame, checksum included.

#include <QByteArray>
#include <cstdint>

QByteArray BuildCardCheck();                                            // ICJC, 12 bytes
QByteArray BuildSignalCheck(std::uint32_t address, std::uint32_t freq); // XTZJ, 13 bytes
QByteArray BuildTimeOutput(std::uint32_t address, std::uint32_t freq);  // SJSC, 13 bytes
QByteArray BuildBeamSetting(const QByteArray &beamText);                // BSSZ, 15 bytes
QByteArray BuildBaudSetting(const QByteArray &baudText);                // CKSC, 12 bytes

// "0", "2".."6" map to themselves; anything else, "1" included, to 1.
std::uint8_t BeamByte(const QByteArray &beamText);
// "1200".."115200" map to 1..7 with "19200" left out; anything else gives 0.
std::uint8_t RateCode(const QByteArray &baudText);
