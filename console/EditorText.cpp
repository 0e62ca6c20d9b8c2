/*
 * Converts between an edit box's Unicode text with LF and GBK bytes with CR LF.
 */
#include "EditorText.h"

#include "Gbk.h"

namespace {

QString WithCrLf(QString text)
{
    // Expects bare LF, since each one gains a CR: "a\nb" becomes "a\r\nb".
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

} // namespace

QString ToEditorText(const QByteArray &gbkText)
{
    return Gbk::ToUnicode(gbkText).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QByteArray FromEditorText(QString text)
{
    return Gbk::FromUnicode(WithCrLf(std::move(text)));
}

COperatorText TypedEditorText(QString text)
{
    return COperatorText::FromUnicode(WithCrLf(std::move(text)));
}
