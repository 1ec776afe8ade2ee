#pragma once

#include <QString>

#include <cstdint>

namespace tf {

// Numbers that follow from a name or an id, the same on every launch and device.
namespace StableHash {

// 64-bit FNV-1a over the text's UTF-8 bytes; empty text gives the offset basis.
std::uint64_t fnv1a(const QString& text);
// A whole number of degrees over 360, in [0, 1).
double hue(const QString& text);

} // namespace StableHash
} // namespace tf
