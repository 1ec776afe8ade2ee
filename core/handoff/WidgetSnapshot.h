#pragma once

#include "core/themes/Appearance.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tf {

class Clock;
class Store;

// What the desktop widgets show, kept in "widget.json" in the group
// container: the widgets never open the database. Days are day keys
// ("YYYY-MM-DD" of the device's zone), compared as text.
struct WidgetSnapshot {
    struct Item {
        QString id;
        QString title;
        // "Inbox" for the inbox, else the list's full title.
        QString list;
        bool overdue = false;
        bool starred = false;
        std::optional<QString> due;
        bool operator==(const Item&) const = default;
    };
    struct ListItems {
        QString id;
        // Without its leading emoji; "Inbox" for the inbox.
        QString title;
        std::optional<QString> emoji;
        // The first open to-dos, at most listItemLimit.
        std::vector<Item> items;
        // All open to-dos of the list.
        std::int64_t count = 0;
        bool operator==(const ListItems&) const = default;
    };

    static constexpr std::int64_t listLimit = 100;
    static constexpr std::int64_t listItemLimit = 12;
    // The limit of `items` that the main program publishes.
    static constexpr std::int64_t itemLimit = 60;

    QString date;
    std::vector<Item> items;
    // Open to-dos due on or before `date`, overdue ones included; not cut
    // to the length of `items`.
    std::int64_t count = 0;
    std::optional<QString> theme;
    std::optional<QString> appearance;
    std::optional<QString> font;
    std::optional<std::vector<ListItems>> lists;
    // Open to-dos per due day; overdue ones counted under `date`.
    std::optional<std::map<QString, std::int64_t>> due;

    bool operator==(const WidgetSnapshot&) const = default;

    // No date, items or count, every optional field absent.
    static const WidgetSnapshot& empty();

    // "widget.json" in `base`, else in the container; none without one.
    static std::optional<QString> file(const std::optional<QString>& base);
    // None without a location or file, or when the file does not decode.
    static std::optional<WidgetSnapshot> load(const std::optional<QString>& base);
    // Writes the file (atomically, owner-only) only when its content
    // differs from the stored one; true only when it wrote. Never fails.
    bool save(const std::optional<QString>& base) const;

    // Compact JSON; absent optional fields are left out.
    QByteArray encoded() const;
    // None for invalid JSON, a missing required key or a mistyped value.
    static std::optional<WidgetSnapshot> decoded(const QByteArray& bytes);

    // The built snapshot of the store for day key `today`: open to-dos due
    // up to a week after the clock's day, at most `limit` of them, the
    // per-day counts, an excerpt of each list and the user's look. Throws
    // the store's read errors and std::invalid_argument for a negative
    // limit.
    static WidgetSnapshot make(const Store& store, const QString& today, std::int64_t limit, const Clock& clock);

    // The user's look for drawing the widget; sounds off.
    Appearance look() const;
    // The list with that id, else the first; none without lists.
    std::optional<ListItems> list(const std::optional<QString>& id) const;
    // The snapshot as it reads on `day`: the items due by then, their
    // overdue flags and the count for that day.
    WidgetSnapshot on(const QString& day) const;
    // The sum of `due` up to and including `day`; none without `due`.
    std::optional<std::int64_t> dueCount(const QString& day) const;
    // Takes a ticked to-do out of the items, the lists and the counts; an
    // unknown id changes nothing. Counts never go below 0.
    void remove(const QString& taskID);

private:
    // The day an item counts under: its due day, or `date` when it has none
    // or it lies before `date`.
    QString countedDay(const Item& item) const;
};

} // namespace tf
