#pragma once

#include "core/model/values/SmartList.h"

#include <QString>

#include <optional>

namespace tf {

// The sentences shown when a list or a smart list has no to-dos.
namespace EmptyState {

QString inbox();
QString text(SmartList list);
// The inbox's sentence; other lists show none.
std::optional<QString> text(bool isInbox);

} // namespace EmptyState
} // namespace tf
