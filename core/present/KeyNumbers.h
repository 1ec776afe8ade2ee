#pragma once

#include <QChar>
#include <QString>

#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace tf::KeyNumbers {

// The base-10 integers of a day key or a wall time: the text split at the
// separator with empty pieces dropped, pieces that are no integer (or too
// large to hold) skipped. A leading "+" or "-" is allowed.
// A whole text of ASCII digits after an optional sign; nothing otherwise.
std::optional<std::int64_t> integer(QStringView text);

std::vector<std::int64_t> read(const QString& text, QChar separator);

} // namespace tf::KeyNumbers
