#pragma once

#include "app/sidebar/SidebarTree.h"
#include "core/store/StoreChange.h"
#include "core/store/TaskShare.h"

#include <QHash>
#include <QString>

namespace tf {
class Store;
}

namespace tf::app {

// The counts beside the sidebar's rows, with each to-do's share of them, so
// that a change that names only to-dos takes their old shares out and puts
// their new ones in. Anything else (lists, memberships or users, which decide
// whose to-dos count and where; another day; a failed read) counts every
// to-do again.
class SidebarCounts {
public:
    void recount(const Store& store, const QString& today);
    // True when the change was followed by its to-dos alone.
    bool follow(const StoreChange& change, const Store& store, const QString& today);
    const SidebarTree::TaskCounts& counts() const { return counts_; }

private:
    bool adjust(const StoreChange& change, const Store& store, const QString& today);
    void add(const TaskShare& share, std::int64_t by);

    bool counted_ = false;
    QString today_;
    QHash<QString, TaskShare> shares_;
    SidebarTree::TaskCounts counts_;
};

} // namespace tf::app
