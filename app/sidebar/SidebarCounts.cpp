#include "app/sidebar/SidebarCounts.h"

#include "core/store/Store.h"

#include <QtGlobal>

#include <exception>

namespace tf::app {

void SidebarCounts::recount(const Store& store, const QString& today)
{
    counted_ = false;
    today_ = today;
    counts_ = {};
    try {
        shares_ = TaskShare::read(store, today);
    } catch (const std::exception& error) {
        // Shown as no counts, as a failed count always was.
        qWarning("the sidebar could not count its to-dos: %s", error.what());
        shares_.clear();
        return;
    }
    for (SmartList list : Store::allSmartLists())
        counts_.smart[list] = 0;
    for (const TaskShare& share : std::as_const(shares_))
        add(share, 1);
    counted_ = true;
}

bool SidebarCounts::follow(const StoreChange& change, const Store& store, const QString& today)
{
    if (adjust(change, store, today))
        return true;
    recount(store, today);
    return false;
}

bool SidebarCounts::adjust(const StoreChange& change, const Store& store, const QString& today)
{
    if (!counted_ || today != today_ || change.ids.size() != 1 || change.ids.begin()->first != EntityType::Case::task)
        return false;
    const QSet<QString>& ids = change.ids.begin()->second;
    QHash<QString, TaskShare> now;
    try {
        now = TaskShare::read(store, ids, today);
    } catch (const std::exception& error) {
        qWarning("the sidebar counts every to-do again: %s", error.what());
        return false;
    }
    for (const QString& id : ids) {
        if (const auto before = shares_.constFind(id); before != shares_.cend()) {
            add(*before, -1);
            shares_.erase(before);
        }
        if (const auto after = now.constFind(id); after != now.cend()) {
            add(*after, 1);
            shares_.insert(id, *after);
        }
    }
    return true;
}

void SidebarCounts::add(const TaskShare& share, std::int64_t by)
{
    if (share.open) {
        // A list without open to-dos has no entry, as in a fresh count.
        std::int64_t& open = counts_.open[share.listID];
        open += by;
        if (open == 0)
            counts_.open.erase(share.listID);
    }
    for (SmartList list : Store::allSmartLists()) {
        if (share.counts(list))
            counts_.smart[list] += by;
    }
}

} // namespace tf::app
