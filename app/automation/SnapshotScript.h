#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>

namespace tf::app {

// How a script's text becomes steps and a step's argument becomes values.
// Texts are compared exactly everywhere: nothing here folds case.
namespace SnapshotScript {

// Whether `c` is trimmed off a step: a tab or a Unicode space separator.
// Line breaks are not.
bool isTrimmedSpace(QChar c);
QString trimSpaces(const QString& text);

// The steps of a script: split at every ";", pieces of length zero dropped,
// each piece trimmed. A piece of blanks stays as an empty step, which the
// step loop skips.
QStringList steps(const QString& script);

// A step's name (up to its first ":") and argument (the rest, further
// colons included; empty without a colon). A space before the colon
// belongs to the name.
std::pair<QString, QString> splitStep(const QString& step);

// A decimal integer with an optional sign and nothing else; none for any
// other text, or one that does not fit.
std::optional<std::int64_t> number(const QString& text);

// A decimal number: an optional sign, digits, and optionally a point and
// more digits ("248", "-3.5", "0.25"); none for any other text.
std::optional<double> decimal(const QString& text);

// The argument split at `separator` with empty pieces dropped.
QStringList pieces(const QString& argument, QChar separator = QLatin1Char('|'));

// Typed text of a step: each backslash-s is a space, then the text is
// split into lines at each backslash-n (a step cannot hold a ";").
QStringList typedLines(const QString& argument);

} // namespace SnapshotScript
} // namespace tf::app
