#pragma once

#include "core/model/records/FileRecord.h"

#include <QString>

#include <optional>

namespace tf {

// Facts about attached videos.
namespace Videos {

// A "video/" type is a video; any other real type is not; without a type
// (or with the generic binary one) the name's extension decides.
bool isVideo(const QString& contentType, const QString& name);
bool isVideo(const FileRecord& file);
// "m:ss", or "h:mm:ss" from an hour on; nothing under half a second or
// for a value that is not a finite number of seconds we can count.
std::optional<QString> lengthLabel(double seconds);

} // namespace Videos
} // namespace tf
