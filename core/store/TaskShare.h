#pragma once

#include "core/model/values/SmartList.h"
#include "platform/sql/Handle.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <map>

namespace tf {

class Store;

// What one to-do adds to the sidebar's counts on a day: one to its list's
// open count (Store::openCounts) and one to each smart list that counts it.
// Read from the very conditions the counts use, so that the counts move by
// exactly the shares of the to-dos that changed.
struct TaskShare {
    QString listID;
    bool open = false;
    // A bit per smart list, by its value.
    std::uint8_t smartLists = 0;

    bool counts(SmartList list) const;
    bool operator==(const TaskShare&) const = default;

    // These to-dos' shares, by id; one that is not stored has no entry.
    static QHash<QString, TaskShare> read(const Store& store, const QSet<QString>& ids, const QString& today);

    // Every count, with the shares of some to-dos, read at one moment.
    struct Counts {
        std::map<QString, std::int64_t> open;
        std::map<SmartList, std::int64_t> smart;
        QHash<QString, TaskShare> shares;
    };
    static Counts count(const Store& store, const QSet<QString>& ids, const QString& today);
    // The same on a given handle, as a read apart may run it.
    static Counts count(sql::Handle& h, const QSet<QString>& ids, const QString& today);
};

} // namespace tf
