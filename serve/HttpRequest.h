#pragma once
// The head of an HTTP/1.x request, as far as a read-only server needs it:
// the method, the path, the query and the headers. A body is never read:
// every method that could carry one is refused.

#include <QByteArray>
#include <QMap>

struct HttpRequest {
    QByteArray method;
    QByteArray path;     // percent-encoded, as sent
    QByteArray query;    // after "?", percent-encoded
    QMap<QByteArray, QByteArray> headers;   // names in lower case

    QByteArray Header(const char *name) const { return headers.value(QByteArray(name)); }
    // A query parameter, decoded; empty when it is absent.
    QByteArray QueryValue(const char *name) const;
};

enum class HeadParse { Incomplete, Complete, Malformed, TooLarge };

// The longest head taken: a browser's is well under it.
constexpr qsizetype kLongestRequestHead = 8192;

// Parses the head at the start of `bytes` once its blank line has come.
HeadParse ParseRequestHead(const QByteArray &bytes, HttpRequest *request);
