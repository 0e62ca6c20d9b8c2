#include "LinkTag.h"

QByteArray LinkTag(std::uint64_t sequence)
{
    return '#' + QByteArray::number(quint64(sequence));
}

std::optional<std::uint64_t> ReadLinkTag(const QByteArray &text)
{
    const qsizetype hash = text.lastIndexOf('#');
    if (hash < 0)
        return std::nullopt;
    const QByteArray digits = text.mid(hash + 1);
    // A number begins with a digit other than 0, so that one text has one tag.
    if (digits.isEmpty() || digits.size() > 19 || digits.front() == '0')
        return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return std::uint64_t(digits.toULongLong());
}
