#pragma once

#include "core/handoff/WidgetSnapshot.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace tf::widget {

// One timeline entry of the Today and the Add a To-do widgets.
struct TodayEntry {
    QDateTime date;
    WidgetSnapshot snapshot;
    bool operator==(const TodayEntry&) const = default;
};

// One timeline entry of the List widget, with the list the widget shows.
struct ListEntry {
    QDateTime date;
    WidgetSnapshot snapshot;
    std::optional<QString> listID;
    bool operator==(const ListEntry&) const = default;
};

// Entries in date order; the file is read again once `reloadAfter` has
// passed, never without one.
template <class Entry>
struct Timeline {
    std::vector<Entry> entries;
    std::optional<QDateTime> reloadAfter;

    // The entry shown at `now`: the last one that has begun, else the first.
    const Entry& at(const QDateTime& now) const
    {
        const Entry* current = &entries.front();
        for (const Entry& entry : entries) {
            if (entry.date <= now)
                current = &entry;
        }
        return *current;
    }
};

} // namespace tf::widget
