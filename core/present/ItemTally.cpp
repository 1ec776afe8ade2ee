/*
 * Keeps running sums over a list's open items, so that a changed item can be taken out and counted
 * anew without touching the rest. Whole lists come in through the constructors and single items
 * through put(); either way an open item's Share is stored and passed to count() with +1. When the
 * item changes or leaves, the same stored Share is passed with -1, so exactly what was added is
 * taken off. entries_ holds the items and places_ maps ids to positions in it; once places() has
 * filled that map, put() and remove() must keep the two in step.
 */
#include "core/present/ItemTally.h"

#include "core/model/values/Text.h"
#include "core/present/QuickAdd.h"

namespace tf {

namespace {

// A missing key starts at 0. A key that falls back to 0 is erased, so that operator== sees no
// difference between a tag that went away and one never counted.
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
    entries_.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        add(QString::number(i), items[i]);
}

// A completed item adds nothing: it is kept by id without its title, and
// a completed file item's files are not read.
ItemTally::ItemTally(const std::vector<TaskRecord>& tasks, const Store& store)
    : ItemTally(tasks, [&](const TaskRecord& task) { return ItemFilter::fileType(task, store); })
{
}

ItemTally::ItemTally(const std::vector<TaskRecord>& tasks, const FileTypeOf& fileType)
{
    entries_.reserve(tasks.size());
    for (const TaskRecord& task : tasks) {
        if (task.completed)
            add(task.id, ItemFilter::Item(task.kind(), QString(), std::nullopt, true));
        else
            add(task.id, ItemFilter::Item(task.kind(), task.title, fileType(task), false));
    }
}

// Appended without a look-up: the constructors' items are distinct.
void ItemTally::add(QString id, const ItemFilter::Item& item)
{
    // places_ is left alone here: only constructors call this, while indexed_ is still false, and
    // places() later indexes whatever entries_ holds.
    Entry& entry = entries_.emplace_back(Entry{std::move(id), std::nullopt});
    if (item.completed)
        return;
    entry.share = Share{item.kind, item.fileType, QuickAdd::hashtags(item.title)};
    count(*entry.share, 1);
}

QHash<QString, std::size_t>& ItemTally::places() const
{
    // The first call writes the mutable members although the method is const, so even contains()
    // changes the object once.
    if (!indexed_) {
        places_.reserve(qsizetype(entries_.size()));
        for (std::size_t i = 0; i < entries_.size(); ++i)
            places_.insert(entries_[i].id, i);
        indexed_ = true;
    }
    return places_;
}

// One look-up of the id, whether it was counted before or not.
void ItemTally::put(const QString& id, const ItemFilter::Item& item)
{
    QHash<QString, std::size_t>& places = this->places();
    const qsizetype before = places.size();
    // operator[] inserts a missing id, so a grown size is what marks it as new.
    std::size_t& place = places[id];
    if (places.size() != before) {
        // A completed item is kept by id all the same, so that contains()
        // answers for it.
        place = entries_.size();
        entries_.push_back(Entry{id, std::nullopt});
    }
    Entry& entry = entries_[place];
    if (entry.share)
        count(*entry.share, -1);
    // Cleared before the completed check; a share left behind would be subtracted a second time at
    // the next put() or remove().
    entry.share.reset();
    if (item.completed)
        return;
    entry.share = Share{item.kind, item.fileType, QuickAdd::hashtags(item.title)};
    count(*entry.share, 1);
}

// The last entry takes the removed one's place.
void ItemTally::remove(const QString& id)
{
    QHash<QString, std::size_t>& places = this->places();
    const auto found = places.constFind(id);
    if (found == places.cend())
        return;
    // Copied out first, since erasing ends the iterator's validity.
    const std::size_t at = *found;
    places.erase(found);
    if (entries_[at].share)
        count(*entries_[at].share, -1);
    // With entries a, b, c, removing a moves c to place 0 and records that. For the last entry
    // this must be skipped, or the id just erased would be put back into places_.
    if (at + 1 != entries_.size()) {
        entries_[at] = std::move(entries_.back());
        places[entries_[at].id] = at;
    }
    entries_.pop_back();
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
    // File items have no sum of their own; they show in open_ and, when the type is known, in
    // fileTypes_.
    case TaskRecord::Kind::file:
        break;
    }
    if (share.fileType)
        step(fileTypes_, *share.fileType, by);
}

bool ItemTally::operator==(const ItemTally& other) const
{
    // Ids and entries are not compared, so tallies of the same items under different ids are
    // equal.
    return open_ == other.open_ && todos_ == other.todos_ && pages_ == other.pages_ && links_ == other.links_
        && fileTypes_ == other.fileTypes_ && tags_ == other.tags_;
}

} // namespace tf
