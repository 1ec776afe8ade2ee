#pragma once

#include "core/model/values/SmartList.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>

namespace tf {

class Store;

// What one to-do adds to the sidebar's counts on a day: one to its list's
// open count (Store::openCounts) and one to each smart list that counts it.
// Read from the very conditions the counts use, so that the shares of every
// to-do sum to the same counts.
struct TaskShare {
    QString listID;
    bool open = false;
    // A bit per smart list, by its value.
    std::uint8_t smartLists = 0;

    bool counts(SmartList list) const;
    bool operator==(const TaskShare&) const = default;

    // Every stored to-do's, by id.
    static QHash<QString, TaskShare> read(const Store& store, const QString& today);
    // Only these to-dos'; one that is not stored has no entry.
    static QHash<QString, TaskShare> read(const Store& store, const QSet<QString>& ids, const QString& today);
};

} // namespace tf
