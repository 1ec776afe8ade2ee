#pragma once

#include "app/sidebar/SidebarTree.h"
#include "core/store/StoreChange.h"
#include "core/store/TaskShare.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace tf {
class Store;
}

namespace tf::app {

// The counts beside the sidebar's rows, followed change by change. Each
// to-do a change names leaves its share behind; a later change whose to-dos
// all have known shares takes those out and puts the new ones in, when the
// lists it may name leave the same lists counted (a push's answer names
// the list and its membership beside the to-do). Anything else counts
// afresh: a to-do not seen before, a change of users or of the lists counted
// (which decide whose to-dos count and where), another day, or a failed
// read.
class SidebarCounts {
public:
    // The next change counts afresh.
    void forget();
    // True when the counts were adjusted rather than counted afresh.
    bool follow(const StoreChange& change, const Store& store, const QString& today);
    // None before the first count or after a failed one.
    const std::optional<SidebarTree::TaskCounts>& counts() const { return counts_; }

private:
    bool known(const QSet<QString>& ids) const;
    bool sameListsCounted(const StoreChange& change, const Store& store) const;
    void adjust(const QSet<QString>& ids, const Store& store, const QString& today);
    void countAfresh(const QSet<QString>& ids, const Store& store, const QString& today);
    void keep(const QSet<QString>& ids, const QHash<QString, TaskShare>& shares);
    void add(const TaskShare& share, std::int64_t by);

    std::optional<SidebarTree::TaskCounts> counts_;
    QString today_;
    // The ids of the lists the last fresh count counted in.
    QSet<QString> lists_;
    // None for a to-do that is no longer stored.
    QHash<QString, std::optional<TaskShare>> shares_;
};

} // namespace tf::app
