#pragma once
// Texts travel and are stored as GBK (code page 936) bytes; QString exists
// only where a widget shows or returns text.

#include <QByteArray>
#include <QString>

namespace Gbk {

// Both abort with a clear message when the platform has no GBK codec.
QByteArray FromUnicode(const QString &text);
QString ToUnicode(const QByteArray &bytes);
// ToUnicode(bytes).toUtf8(), byte for byte, for texts written as UTF-8
// (the journal): the characters met before are not converted again.
QByteArray ToUtf8(const QByteArray &bytes);

// The first character of `text` that GBK cannot hold, which FromUnicode
// would turn into "?": its position counted in characters from 1, and the
// character itself. Position 0 when every character fits.
struct Unencodable {
    int position = 0;
    QString character;
};
Unencodable FirstUnencodable(const QString &text);

} // namespace Gbk
