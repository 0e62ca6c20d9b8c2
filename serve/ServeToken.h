#pragma once
// The token a client of the served bench shows: made afresh (shown once to
// the operator) or read from a file the operator keeps, and compared in
// constant time so that its bytes cannot be guessed from how long a
// refusal takes.

#include <QByteArray>
#include <QString>

// 32 random bytes from the system's source, as 43 URL-safe characters: it
// goes into a query string as it stands.
QByteArray NewServeToken();

// The file's first line, without surrounding blanks. Empty, with *error
// saying why, when it is not a regular file, cannot be read, or holds no
// token of 16 to 256 characters from A-Z a-z 0-9 - _ . ~.
QByteArray ReadServeToken(const QString &path, QString *error);

// True when both are the same token; its time depends on neither's bytes.
bool SameToken(const QByteArray &given, const QByteArray &expected);
