#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tf {
class Store;
}

namespace tf::SharedInbox {

// A list the extensions offer for a captured item, kept in "lists.json"
// beside the inbox folder.
struct ListChoice {
    QString id;
    // "Inbox" for an inbox list.
    QString title;

    bool operator==(const ListChoice&) const = default;
};

// The inbox lists first, as "Inbox", then the rest in sidebar order. Store
// read failures reach the caller.
std::vector<ListChoice> choices(const Store& store);
// Writes the file only when its choices differ; true when it wrote.
bool saveLists(const std::vector<ListChoice>& choices, const std::optional<QString>& base);
// A missing or damaged file reads as no choices.
std::vector<ListChoice> lists(const std::optional<QString>& base);

} // namespace tf::SharedInbox
