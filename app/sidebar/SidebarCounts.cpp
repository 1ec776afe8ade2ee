#include "app/sidebar/SidebarCounts.h"

#include "core/store/Store.h"
#include "platform/error/TfError.h"

#include <QtGlobal>

#include <algorithm>

namespace tf::app {

namespace {

// The to-dos of a change of records that names no user (none for a change
// naming nothing, which stands for any change).
std::optional<QSet<QString>> toDosOf(const StoreChange& change)
{
    if (change.ids.empty() || change.ids.count(EntityType::Case::user))
        return std::nullopt;
    const auto tasks = change.ids.find(EntityType::Case::task);
    return tasks == change.ids.end() ? QSet<QString>() : tasks->second;
}

QSet<QString> idsOf(const std::vector<ListRecord>& lists)
{
    QSet<QString> ids;
    for (const ListRecord& list : lists)
        ids.insert(list.id);
    return ids;
}

QSet<QString> countedLists(const Store& store)
{
    return idsOf(store.lists());
}

std::int64_t openToDos(const SidebarTree::TaskCounts& counts)
{
    std::int64_t n = 0;
    for (const auto& [list, open] : counts.open)
        n += open;
    return n;
}

} // namespace

void SidebarCounts::forget()
{
    counts_.reset();
    wanted_.reset();
    forgetShares();
}

void SidebarCounts::forgetShares()
{
    today_.clear();
    lists_.clear();
    shares_.clear();
}

void SidebarCounts::recount(const Store& store, const QString& today)
{
    forgetShares();
    countAfresh({}, store, today);
}

SidebarCounts::Fresh SidebarCounts::countApart(const Store& store, const Request& request)
{
    return store.readApart([&](sql::Handle& h) {
        return Fresh{idsOf(Store::lists(h)), TaskShare::count(h, request.ids, request.today)};
    });
}

bool SidebarCounts::take(Request request, Fresh fresh)
{
    if (!wanted_ || wanted_->changes != request.changes)
        return false;
    wanted_.reset();
    // Only the shares read with the count are known: a change told late, of
    // a commit the count already saw, moves no other share twice.
    shares_.clear();
    adopt(request.ids, request.today, std::move(fresh));
    return true;
}

bool SidebarCounts::follow(const StoreChange& change, const Store& store, const QString& today)
{
    const std::optional<QSet<QString>> toDos = toDosOf(change);
    if (wanted_) {
        // The count under way may or may not hold this change.
        ask(toDos.value_or(QSet<QString>()), today);
        return false;
    }
    if (!toDos || !counts_ || today != today_ || !sameListsCounted(change, store)) {
        forgetShares();
    } else if (known(*toDos)) {
        try {
            adjust(*toDos, store, today);
            return true;
        } catch (const TfError& error) {
            qWarning("the sidebar counts its to-dos afresh: %s", error.what());
            forgetShares();
        }
    }
    countAfresh(toDos.value_or(QSet<QString>()), store, today);
    return false;
}

// A change of to-dos alone leaves the lists as they were, unread.
bool SidebarCounts::sameListsCounted(const StoreChange& change, const Store& store) const
{
    if (change.ids.size() == 1 && change.ids.count(EntityType::Case::task))
        return true;
    try {
        return countedLists(store) == lists_;
    } catch (const TfError& error) {
        qWarning("the sidebar counts its to-dos afresh: %s", error.what());
        return false;
    }
}

bool SidebarCounts::known(const QSet<QString>& ids) const
{
    return std::all_of(ids.begin(), ids.end(), [&](const QString& id) { return shares_.contains(id); });
}

void SidebarCounts::adjust(const QSet<QString>& ids, const Store& store, const QString& today)
{
    const QHash<QString, TaskShare> now = TaskShare::read(store, ids, today);
    for (const QString& id : ids) {
        if (const std::optional<TaskShare>& before = shares_.value(id))
            add(*before, -1);
        if (const auto after = now.constFind(id); after != now.cend())
            add(*after, 1);
    }
    keep(ids, now);
}

// The to-dos a change named keep their shares across the count: no other
// to-do's share moved with a change of to-dos alone.
void SidebarCounts::countAfresh(const QSet<QString>& ids, const Store& store, const QString& today)
{
    if (counts_ && openToDos(*counts_) > countAtOnce) {
        ask(ids, today);
    } else {
        countNow(ids, store, today);
    }
}

void SidebarCounts::countNow(const QSet<QString>& ids, const Store& store, const QString& today)
{
    try {
        // Read first: a commit landing between the two reads is a change of
        // its own, which the next follow compares against these lists.
        QSet<QString> lists = countedLists(store);
        adopt(ids, today, Fresh{std::move(lists), TaskShare::count(store, ids, today)});
    } catch (const TfError& error) {
        qWarning("the sidebar could not count its to-dos: %s", error.what());
        forget();
    }
}

void SidebarCounts::ask(const QSet<QString>& ids, const QString& today)
{
    if (!wanted_)
        wanted_ = Request{};
    wanted_->ids.unite(ids);
    wanted_->today = today;
    wanted_->changes = ++changes_;
}

void SidebarCounts::adopt(const QSet<QString>& ids, const QString& today, Fresh fresh)
{
    lists_ = std::move(fresh.lists);
    counts_ = SidebarTree::TaskCounts{std::move(fresh.counts.open), std::move(fresh.counts.smart)};
    today_ = today;
    keep(ids, fresh.counts.shares);
}

void SidebarCounts::keep(const QSet<QString>& ids, const QHash<QString, TaskShare>& shares)
{
    for (const QString& id : ids) {
        const auto found = shares.constFind(id);
        shares_.insert(id, found == shares.cend() ? std::nullopt : std::optional(*found));
    }
}

void SidebarCounts::add(const TaskShare& share, std::int64_t by)
{
    if (share.open) {
        // A list without open to-dos has no entry, as in a fresh count.
        std::int64_t& open = counts_->open[share.listID];
        open += by;
        if (open == 0)
            counts_->open.erase(share.listID);
    }
    for (SmartList list : Store::allSmartLists()) {
        if (share.counts(list))
            counts_->smart[list] += by;
    }
}

} // namespace tf::app
