#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

class Store;

// Which list opens first when a new account signs in for the first time.
namespace StartingPlace {

struct List {
    QString id;
    bool isInbox = false;
    std::int64_t open = 0; // to-dos not completed

    bool operator==(const List&) const = default;
};

// The inbox when it has open to-dos, else the first other list that has
// some, else the inbox; none without an inbox. `lists` are in sidebar order.
std::optional<QString> forNewAccount(const std::vector<List>& lists);

// The same from the store's visible lists and their open to-dos; a failed
// read counts as nothing read, so this never throws.
std::optional<QString> forNewAccount(const Store& store);

} // namespace StartingPlace
} // namespace tf
