#pragma once

#include <QString>
#include <QUrl>

namespace tf {

// Session tokens travel in the socket address's query. Every address or
// error text that may reach a log, a report or the screen goes through
// here first.
namespace Redaction {

// The text with the value of every "…token=" item replaced by "…".
QString redactTokens(const QString& text);

// The address as text, its "token" query value redacted.
QString describe(const QUrl& url);

} // namespace Redaction
} // namespace tf
