#pragma once
// Edit boxes of the original platform hold CR LF between lines, and the
// console reads and writes their texts that way; Qt's boxes hold LF.

#include "OperatorText.h"

#include <QByteArray>
#include <QString>

QString ToEditorText(const QByteArray &gbkText);
QByteArray FromEditorText(QString text);
// The same, keeping where GBK could not hold what the operator typed.
COperatorText TypedEditorText(QString text);
