#pragma once

#include "core/model/records/TaskRecord.h"

#include <QString>

#include <vector>

namespace tf::kit {
class AppPasteboard;
}

namespace tf::app {

class AppModel;

// Links to to-dos on the pasteboard: what "Copy Link" writes and says.
// Main thread only.
namespace TaskLinks {

// The display name of a copied address.
inline const QString urlNameType = QStringLiteral("public.url-name");
inline const QString uriListType = QStringLiteral("text/uri-list");

// Replaces the pasteboard's contents with one item: the links as plain
// text, and for exactly one to-do also its link as an address and its
// title as the address's name.
void writeTaskLinks(const std::vector<TaskRecord>& tasks, kit::AppPasteboard& pasteboard);

// Writes the links to the program's pasteboard and confirms in the model's
// window with a toast (no Undo); an empty list does nothing.
void copyTaskLinks(const std::vector<TaskRecord>& tasks, AppModel& model);

} // namespace TaskLinks
} // namespace tf::app
