#pragma once

#include <QString>

namespace tf {

// A server timestamp worded for the user's locale and time zone: month
// abbreviated, day, hour and minute. Only a full internet date-time with its
// zone is read (with or without a fraction); any other text shows as its
// first 16 characters.
QString shortTimestamp(const QString& text);

} // namespace tf
