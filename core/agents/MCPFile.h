#pragma once

#include "core/model/records/FileRecord.h"
#include "core/model/values/JSONValue.h"

#include <QByteArray>

#include <cstdint>

// An attached file as MCP content: its fields, then its bytes as an image,
// text or resource block, or an address instead when it is too big to embed
// (the address is the caller's to fetch).
namespace tf::MCPFile {

inline constexpr std::int64_t embedBytes = 10'000'000;
inline constexpr std::int64_t imageBytes = 5'000'000;

// The content type is one of the picture types (matched exactly).
bool isImage(const FileRecord& file);
// Bigger than embedBytes, or a picture bigger than imageBytes.
bool linksInstead(const FileRecord& file);
// id, name, bytes, type, task_id, list_id.
JSONValue value(const FileRecord& file);
// A picture as an image block; a text type whose bytes are UTF-8 as a text
// block; anything else as a resource block. The size is not looked at.
JSONValue block(const FileRecord& file, const QByteArray& bytes);

} // namespace tf::MCPFile
