#pragma once

#include <QLoggingCategory>

namespace tf {

// Failures of the server connection that no caller is told about (ignored
// by design) still go here. Never put a token, a socket address or a reply
// body into it unredacted.
Q_DECLARE_LOGGING_CATEGORY(netLog)

} // namespace tf
