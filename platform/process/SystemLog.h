#pragma once

#include <QString>

namespace tf {

// The desktop's system log (syslog, which the journal collects): lines
// that must not reach standard output or error.
namespace SystemLog {

// One line at the notice level, under the program's name.
void write(const QString& line);

enum class Level { info, notice, error };
// One line at that level.
void write(const QString& line, Level level);

} // namespace SystemLog

} // namespace tf
