#pragma once

#include "core/model/records/TaskRecord.h"

#include <QHashFunctions>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

struct FileRecord;
class ItemTally;
class Store;
namespace sql {
class Handle;
}

// What the bar above a mixed list narrows its items to: a kind, a file
// type or a hashtag. Pure apart from reading file items' files.
class ItemFilter {
public:
    enum class Case { all, allTypes, todos, pages, links, files, tag };

    // The facts of one item that the bar needs.
    struct Item {
        TaskRecord::Kind kind = TaskRecord::Kind::todo;
        QString title;
        // Only for a file item with at least one file.
        std::optional<QString> fileType;
        bool completed = false;

        Item() = default;
        Item(TaskRecord::Kind kind, QString title, std::optional<QString> fileType, bool completed);
        Item(const TaskRecord& task, const Store& store);

        bool operator==(const Item&) const = default;
    };

    struct Pill;
    struct Bar;

    ItemFilter() = default;
    static ItemFilter all() { return ItemFilter(Case::all); }
    static ItemFilter allTypes() { return ItemFilter(Case::allTypes); }
    static ItemFilter todos() { return ItemFilter(Case::todos); }
    static ItemFilter pages() { return ItemFilter(Case::pages); }
    static ItemFilter links() { return ItemFilter(Case::links); }
    static ItemFilter files(QString type) { return ItemFilter(Case::files, std::move(type)); }
    static ItemFilter tag(QString tag) { return ItemFilter(Case::tag, std::move(tag)); }

    // "types", "todos", "pages" (also "notes"), "links", "file:" and a type
    // as written, "tag:" and a tag lower-cased; anything else is all.
    static ItemFilter fromID(const QString& id);

    Case kind() const { return case_; }
    // The file type or the tag; empty for the other cases.
    const QString& text() const { return text_; }
    QString id() const;
    QString label() const;

    // A file item's type; none for any other item, or when its files cannot
    // be read or it has none.
    static std::optional<QString> fileType(const TaskRecord& task, const Store& store);
    // The same through a read's handle (a read apart's).
    static std::optional<QString> fileType(const TaskRecord& task, sql::Handle& h);

    // Completion plays no part.
    bool matches(const Item& item) const;
    // Reads the item's files only under a files filter.
    bool matches(const TaskRecord& task, const Store& store) const;

    static Bar bar(const std::vector<Item>& items, const ItemFilter& chosen);
    static Bar bar(const ItemTally& tally, const ItemFilter& chosen);
    static Bar bar(const std::vector<TaskRecord>& tasks, const ItemFilter& chosen, const Store& store);
    // The filter in force: the bar's selected pill, at once all for all.
    // Reads no further than the answer needs, and a file item's files only
    // while it depends on them.
    static ItemFilter applied(const ItemFilter& chosen, const std::vector<Item>& items);
    static ItemFilter applied(const ItemFilter& chosen, const std::vector<TaskRecord>& tasks, const Store& store);

    bool operator==(const ItemFilter&) const = default;
    friend size_t qHash(const ItemFilter& filter, size_t seed = 0)
    {
        return qHashMulti(seed, static_cast<int>(filter.case_), filter.text_);
    }

private:
    explicit ItemFilter(Case c, QString text = QString()) : case_(c), text_(std::move(text)) {}
    // The type of the first of a file item's files.
    static std::optional<QString> typeOfFiles(const std::vector<FileRecord>& files);

    Case case_ = Case::all;
    QString text_;
};

struct ItemFilter::Pill {
    ItemFilter filter;
    QString label;
    // Open items the pill stands for.
    std::int64_t count = 0;
    bool operator==(const Pill&) const = default;
};

struct ItemFilter::Bar {
    // Empty when the list needs no bar.
    std::vector<Pill> pills;
    ItemFilter selected;
    // Tags and at least two type pills: the first pill switches sides.
    bool switchable = false;
    // The tags side is shown.
    bool tags = false;
    bool operator==(const Bar&) const = default;
};

} // namespace tf
