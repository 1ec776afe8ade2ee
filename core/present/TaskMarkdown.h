#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tf {

// To-dos on the pasteboard as Markdown task-list text, subtasks indented
// two spaces per level beneath their to-do.
namespace TaskMarkdown {

struct Item {
    QString title;
    bool completed = false;
    std::vector<Item> subtasks;
    bool operator==(const Item&) const = default;
};

// One "- [ ] title" or "- [x] title" line per item, depth first.
QString text(const std::vector<Item>& items);
// The title a written line, a bulleted line or a plain line carries; one
// bullet and one box are dropped, the box's state and the indentation are
// not read. Nothing for a line without a title.
std::optional<QString> title(const QString& line);

} // namespace TaskMarkdown
} // namespace tf
