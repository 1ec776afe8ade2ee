#include "core/present/ItemTally.h"

#include "core/model/values/Text.h"
#include "core/present/QuickAdd.h"

namespace tf {

namespace {

void step(ItemTally::Counts& counts, const QString& key, std::int64_t by)
{
    const auto found = counts.try_emplace(key, 0).first;
    found->second += by;
    if (found->second == 0)
        counts.erase(found);
}

} // namespace

bool ItemTally::CodePointLess::operator()(const QString& a, const QString& b) const
{
    return Text::compareCodePoints(a, b) < 0;
}

ItemTally::ItemTally(const std::vector<ItemFilter::Item>& items)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        put(QString::number(i), items[i]);
}

// A completed item adds nothing: it is kept by id without its title, and
// a completed file item's files are not read.
ItemTally::ItemTally(const std::vector<TaskRecord>& tasks, const Store& store)
{
    shares_.reserve(qsizetype(tasks.size()));
    for (const TaskRecord& task : tasks) {
        if (task.completed)
            put(task.id, ItemFilter::Item(task.kind(), QString(), std::nullopt, true));
        else
            put(task.id, ItemFilter::Item(task, store));
    }
}

// One look-up of the id, whether it was counted before or not.
void ItemTally::put(const QString& id, const ItemFilter::Item& item)
{
    const qsizetype before = shares_.size();
    // A completed item is kept by id all the same, so that contains()
    // answers for it.
    std::optional<Share>& share = shares_[id];
    if (shares_.size() == before && share)
        count(*share, -1);
    share.reset();
    if (item.completed)
        return;
    share = Share{item.kind, item.fileType, QuickAdd::hashtags(item.title)};
    count(*share, 1);
}

void ItemTally::remove(const QString& id)
{
    const auto found = shares_.constFind(id);
    if (found == shares_.cend())
        return;
    if (found->has_value())
        count(**found, -1);
    shares_.erase(found);
}

void ItemTally::count(const Share& share, std::int64_t by)
{
    open_ += by;
    for (const QString& tag : share.tags)
        step(tags_, tag, by);
    switch (share.kind) {
    case TaskRecord::Kind::todo:
        todos_ += by;
        break;
    case TaskRecord::Kind::page:
        pages_ += by;
        break;
    case TaskRecord::Kind::link:
        links_ += by;
        break;
    case TaskRecord::Kind::file:
        break;
    }
    if (share.fileType)
        step(fileTypes_, *share.fileType, by);
}

bool ItemTally::operator==(const ItemTally& other) const
{
    return open_ == other.open_ && todos_ == other.todos_ && pages_ == other.pages_ && links_ == other.links_
        && fileTypes_ == other.fileTypes_ && tags_ == other.tags_;
}

} // namespace tf
