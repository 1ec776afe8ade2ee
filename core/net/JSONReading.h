#pragma once

#include "core/model/values/JSONValue.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tf {

// Reads the JSON of a reply or a channel frame. A large text (a walk's page,
// a burst of live changes) is read on a worker thread, so that the window's
// thread goes on drawing while it waits; a small one is read at once, where
// the hop would cost more than the reading. None for a text that is not
// JSON, as JSONValue::tryParse gives.
namespace JSONReading {

// Texts from this size on are read apart.
constexpr qsizetype apartBytes = 32 * 1024;

QCoro::Task<std::optional<JSONValue>> read(QByteArray utf8);
// A frame's text, its conversion to UTF-8 made on the worker as well.
QCoro::Task<std::optional<JSONValue>> read(QString text);

} // namespace JSONReading

} // namespace tf
