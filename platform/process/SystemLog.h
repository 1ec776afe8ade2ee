#pragma once

#include <QString>

namespace tf {

// The desktop's system log (syslog, which the journal collects): lines
// that must not reach standard output or error.
namespace SystemLog {

// One line at the notice level, under the program's name.
void write(const QString& line);

} // namespace SystemLog

} // namespace tf
