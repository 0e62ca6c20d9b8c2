#pragma once
// The sequence tag that a linked message carries at the end of its text:
// "#" and the message's number in decimal, from 1.

#include <QByteArray>
#include <cstdint>
#include <optional>

QByteArray LinkTag(std::uint64_t sequence);
// The number of the tag that ends `text`; none when it ends in no tag.
std::optional<std::uint64_t> ReadLinkTag(const QByteArray &text);
