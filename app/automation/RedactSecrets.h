#pragma once

#include <QString>

namespace tf::app {

// A reported text with what looks like a token replaced: a whole text of
// 20 or more token characters becomes "<token>"; otherwise every
// "--token " argument keeps its flag and loses its value, and every
// "/mcp/" identifier becomes "<secret>". Pure.
QString redactSecrets(const QString& text);

} // namespace tf::app
