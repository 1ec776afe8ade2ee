#pragma once

#include <QString>

#include <cstdint>

namespace tf {

// Numbers that follow from a name or an id, the same on every launch and
// device and in every program (the server picks agent colours with it too).
namespace StableHash {

// 64-bit FNV-1a over the text's UTF-8 bytes; empty text gives the offset basis.
std::uint64_t fnv1a(const QString& text);

} // namespace StableHash
} // namespace tf
