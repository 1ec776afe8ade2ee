#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tf {

class Store;

// The settings' list of the people the signed-in user has blocked. Its
// texts are used as they stand, without a translation lookup.
namespace BlockedPeople {

struct Row {
    // The block's id, which unblocking works on (not the person's).
    QString id;
    // Never empty.
    QString name;
    // Absent when it would only repeat the name, or there is none.
    std::optional<QString> email;

    friend bool operator==(const Row&, const Row&) = default;
};

// In the order of the store's blocks (shown name, then id). An unreadable
// block table counts as no blocks.
std::vector<Row> rows(Store& store);

QString title();
QString empty();
QString explanation();
QString unblock();

} // namespace BlockedPeople
} // namespace tf
