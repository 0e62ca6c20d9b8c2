#pragma once
// Texts travel and are stored as GBK (code page 936) bytes; QString exists
// only where a widget shows or returns text.

#include <QByteArray>
#include <QString>

namespace Gbk {

// Both abort with a clear message when the platform has no GBK codec.
QByteArray FromUnicode(const QString &text);
QString ToUnicode(const QByteArray &bytes);

} // namespace Gbk
