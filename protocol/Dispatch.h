#pragma once
// Which decoder an intact frame goes to: its first five bytes compared
// exactly with the received instructions, in this order.

#include <QByteArray>

enum class ReportKind { None, DWXX, ICXX, SJXX, TXXX, ZJXX, FKXX };

ReportKind ClassifyFrame(const QByteArray &frame);
