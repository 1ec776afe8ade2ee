#pragma once

#include <QString>

namespace tf {

namespace TaskTitle {

// The title the engine writes: cut to its first `TaskRecord::maxTitle`
// characters when longer; nothing trimmed, nothing appended.
QString fit(const QString& title);

} // namespace TaskTitle

} // namespace tf
