/*
 * Turns the bytes a client has sent so far into an HttpRequest, and looks up single query
 * parameters in it. ParseRequestHead can be called again as bytes gather: it answers Incomplete
 * until the blank line has come, and writes *request only on Complete. Path and query stay
 * percent-encoded; QueryValue decodes names and values on demand.
 */
#include "HttpRequest.h"

#include <QList>

namespace {

bool IsToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (c <= ' ' || c >= 127 || QByteArrayView("()<>@,;:\\\"/[]?={}").contains(c))
            return false;
    }
    return true;
}

} // namespace

QByteArray HttpRequest::QueryValue(const char *name) const
{
    // Split before decoding, so an encoded separator stays in its value: "a=1%26b=2" gives "1&b=2"
    // for a. The first match wins.
    for (const QByteArray &pair : query.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        const QByteArray key = QByteArray::fromPercentEncoding(pair.left(equals < 0 ? pair.size() : equals));
        // Plus signs become blanks before percent-decoding, so "%2B" survives as a plus.
        if (key == name)
            return equals < 0 ? QByteArray()
                              : QByteArray::fromPercentEncoding(QByteArray(pair.mid(equals + 1)).replace('+', ' '));
    }
    return QByteArray();
}

HeadParse ParseRequestHead(const QByteArray &bytes, HttpRequest *request)
{
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return bytes.size() > kLongestRequestHead ? HeadParse::TooLarge : HeadParse::Incomplete;
    if (end > kLongestRequestHead)
        return HeadParse::TooLarge;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !IsToken(requestLine[0]) || !requestLine[2].startsWith("HTTP/1.")
        || !requestLine[1].startsWith('/'))
        return HeadParse::Malformed;
    HttpRequest parsed;
    parsed.method = requestLine[0];
    const QByteArray &target = requestLine[1];
    const qsizetype question = target.indexOf('?');
    parsed.path = question < 0 ? target : target.left(question);
    parsed.query = question < 0 ? QByteArray() : target.mid(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        // Refuses an empty name and a folded line, whose leading blank is no token character.
        if (colon <= 0 || !IsToken(line.left(colon)))
            return HeadParse::Malformed;
        // A repeated header keeps its last value.
        parsed.headers.insert(line.left(colon).toLower(), line.mid(colon + 1).trimmed());
    }
    *request = parsed;
    return HeadParse::Complete;
}
