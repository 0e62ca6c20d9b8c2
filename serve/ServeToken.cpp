/*
 * Makes, reads and compares the token of the served bench. NewServeToken yields only characters
 * that ReadServeToken accepts, so a made token can be kept in a file and read back. ReadServeToken
 * returns an empty array on failure, and SameToken matches nothing against an empty expected
 * token.
 */
#include "ServeToken.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace {

constexpr qsizetype kShortestToken = 16;
constexpr qsizetype kLongestToken = 256;

QString Tr(const char *text)
{
    return QCoreApplication::translate("ServeToken", text);
}

bool IsTokenCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || c == '.' || c == '~';
}

} // namespace

QByteArray NewServeToken()
{
    QByteArray bytes(32, '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    // 32 bytes make 44 Base64 characters, the last one padding; without it 43 remain.
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray ReadServeToken(const QString &path, QString *error)
{
    // A FIFO or a device would block the read, or never end it.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        *error = Tr("%1: no regular file").arg(path);
        return QByteArray();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = Tr("%1: %2").arg(path, file.errorString());
        return QByteArray();
    }
    // Two bytes past the longest token leave room for its CR LF, and let a longer token show as
    // 257 or 258 characters, which fails the size check instead of being cut to fit.
    const QByteArray token = file.read(kLongestToken + 2).split('\n').value(0).trimmed();
    const bool wellFormed = token.size() >= kShortestToken && token.size() <= kLongestToken
        && std::all_of(token.begin(), token.end(), IsTokenCharacter);
    if (!wellFormed) {
        *error = Tr("%1: the first line must be a token of %2 to %3 characters, letters, digits and - _ . ~")
                     .arg(path)
                     .arg(kShortestToken)
                     .arg(kLongestToken);
        return QByteArray();
    }
    return token;
}

bool SameToken(const QByteArray &given, const QByteArray &expected)
{
    // Both hashed first: equal lengths, whatever the client sent.
    const QByteArray a = QCryptographicHash::hash(given, QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(expected, QCryptographicHash::Sha256);
    unsigned char difference = 0;
    // Goes through the whole digest: stopping at the first difference would tell by its time how
    // far the two agree.
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0 && !expected.isEmpty();
}
