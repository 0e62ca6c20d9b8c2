#pragma once
// A text the operator typed, as GBK bytes, and where GBK could not hold it:
// such a text is never sent or used as a name, since "?" would stand in for
// what the operator wrote.

#include "Gbk.h"

#include <QByteArray>
#include <QString>

struct COperatorText {
    QByteArray gbk;
    Gbk::Unencodable unencodable;
    QString typed;   // as typed, for telling the operator what could not be used

    COperatorText() = default;
    COperatorText(const char *ascii) : gbk(ascii) {}
    COperatorText(const QByteArray &gbkText) : gbk(gbkText) {}
    static COperatorText FromUnicode(const QString &text)
    {
        COperatorText result(Gbk::FromUnicode(text));
        result.unencodable = Gbk::FirstUnencodable(text);
        result.typed = text;
        return result;
    }
    bool Encodable() const { return unencodable.position == 0; }
};
