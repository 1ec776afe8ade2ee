#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

namespace tf::ByteCount {

// A file's size as a file browser words it, in decimal units (1 KB is 1000
// bytes): "Zero KB", "1 byte", "999 bytes", "2 KB", "1.2 MB", "3.45 GB".
// Kilobytes are whole, megabytes carry one decimal and larger units two,
// without trailing zeros; a value that rounds to 1000 of a unit is written
// as 1 of the next.
QString file(std::int64_t bytes, const QLocale& locale = QLocale());

} // namespace tf::ByteCount
