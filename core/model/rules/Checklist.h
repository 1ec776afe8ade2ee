#pragma once

#include "core/model/records/ChecklistItem.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

// The checklist lines of a note's text: optional white space, "-" or "*",
// a space, a box "[ ]", "[x]" or "[X]", a space, and the item's text.
namespace Checklist {

std::optional<ChecklistItem> readLine(const QString& line);
// One item per matching line; lines are split at line feeds only.
std::vector<ChecklistItem> read(const QString& text);
int64_t ticked(const std::vector<ChecklistItem>& items);

} // namespace Checklist

} // namespace tf
