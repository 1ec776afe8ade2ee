#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/present/ItemFilter.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tf {

class Store;

// The counts behind a list's filter bar, kept item by item so that a change
// of a few items recounts only those: each item's share, and the sums. A
// tally counted whole finds its items by id only from the first change on,
// so that a list shown and left again never indexes its items.
class ItemTally {
public:
    // Ordered by code point, not by locale.
    struct CodePointLess {
        bool operator()(const QString& a, const QString& b) const;
    };
    using Counts = std::map<QString, std::int64_t, CodePointLess>;

    ItemTally() = default;
    // Items named by their place.
    explicit ItemTally(const std::vector<ItemFilter::Item>& items);
    // What an open file item's type is; asked of those alone.
    using FileTypeOf = std::function<std::optional<QString>(const TaskRecord& task)>;
    // Reads file items' files. The ids are distinct, as a list's are.
    ItemTally(const std::vector<TaskRecord>& tasks, const Store& store);
    ItemTally(const std::vector<TaskRecord>& tasks, const FileTypeOf& fileType);

    // Counts the item under `id`, in place of what was counted under it.
    void put(const QString& id, const ItemFilter::Item& item);
    void remove(const QString& id);
    bool contains(const QString& id) const { return places().contains(id); }
    // Finds its items by id from now on, as after a first change: a tally
    // counted on a worker for a pane that amends it costs the pane nothing.
    void index() const { places(); }

    // Open items, and among them each kind, file type and hashtag.
    std::int64_t open() const { return open_; }
    std::int64_t todos() const { return todos_; }
    std::int64_t pages() const { return pages_; }
    std::int64_t links() const { return links_; }
    const Counts& fileTypes() const { return fileTypes_; }
    const Counts& tags() const { return tags_; }

    // The sums alone.
    bool operator==(const ItemTally& other) const;

private:
    // What one open item adds; a completed one adds nothing.
    struct Share {
        TaskRecord::Kind kind = TaskRecord::Kind::todo;
        std::optional<QString> fileType;
        QStringList tags;
    };

    // An item as counted; no share for a completed one.
    struct Entry {
        QString id;
        std::optional<Share> share;
    };

    void add(QString id, const ItemFilter::Item& item);
    void count(const Share& share, std::int64_t step);
    // Each entry's place by id, made at the first look-up.
    QHash<QString, std::size_t>& places() const;

    std::vector<Entry> entries_;
    mutable QHash<QString, std::size_t> places_;
    mutable bool indexed_ = false;
    std::int64_t open_ = 0;
    std::int64_t todos_ = 0;
    std::int64_t pages_ = 0;
    std::int64_t links_ = 0;
    Counts fileTypes_;
    Counts tags_;
};

} // namespace tf
