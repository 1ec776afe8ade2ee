#pragma once

#include "app/sidebar/SidebarTree.h"
#include "core/store/StoreChange.h"
#include "core/store/TaskShare.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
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
// read. A fresh count of a large account (more open to-dos than
// countAtOnce) is not read here but wanted: the caller reads it apart
// (countApart) and gives it back (take), the last counts shown meanwhile;
// a change told before it is given back leaves it out of date, to be read
// again.
class SidebarCounts {
public:
    // More open to-dos than a frame counts with room to spare.
    static constexpr std::int64_t countAtOnce = 2000;

    // A fresh count asked for: the to-dos whose shares it reads, the day.
    struct Request {
        QSet<QString> ids;
        QString today;
        // Which asking this is: a change told since asks again.
        std::uint64_t changes = 0;
    };
    struct Fresh {
        QSet<QString> lists;
        TaskShare::Counts counts;
    };

    // The next change counts afresh.
    void forget();
    // Counts afresh, at once or wanted, keeping what is shown meanwhile.
    void recount(const Store& store, const QString& today);
    // True when the counts were adjusted rather than counted afresh.
    bool follow(const StoreChange& change, const Store& store, const QString& today);
    // None before the first count or after a failed one; the last counts
    // while a fresh one is wanted.
    const std::optional<SidebarTree::TaskCounts>& counts() const { return counts_; }
    // The fresh count to read apart, if any.
    const std::optional<Request>& wanted() const { return wanted_; }
    // Any thread: one read apart from the store's own connection.
    static Fresh countApart(const Store& store, const Request& request);
    // True when the count answers what is wanted now, and is shown.
    bool take(Request request, Fresh fresh);

private:
    bool known(const QSet<QString>& ids) const;
    bool sameListsCounted(const StoreChange& change, const Store& store) const;
    void adjust(const QSet<QString>& ids, const Store& store, const QString& today);
    void countAfresh(const QSet<QString>& ids, const Store& store, const QString& today);
    void countNow(const QSet<QString>& ids, const Store& store, const QString& today);
    void ask(const QSet<QString>& ids, const QString& today);
    void adopt(const QSet<QString>& ids, const QString& today, Fresh fresh);
    void forgetShares();
    void keep(const QSet<QString>& ids, const QHash<QString, TaskShare>& shares);
    void add(const TaskShare& share, std::int64_t by);

    std::optional<SidebarTree::TaskCounts> counts_;
    QString today_;
    // The ids of the lists the last fresh count counted in.
    QSet<QString> lists_;
    // None for a to-do that is no longer stored.
    QHash<QString, std::optional<TaskShare>> shares_;
    std::optional<Request> wanted_;
    std::uint64_t changes_ = 0;
};

} // namespace tf::app
