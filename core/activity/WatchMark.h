#pragma once

#include "core/activity/IDOrder.h"
#include "core/activity/WatchSnapshot.h"
#include "core/model/records/FieldList.h"
#include "core/model/records/RecordCoding.h"
#include "core/model/values/JSONValue.h"

#include <QString>

#include <map>
#include <optional>
#include <set>

namespace tf {

// What a watcher has already seen; the one piece of watch state, kept by the
// caller between looks (its JSON form serves for that).
struct WatchMark {
    // The seen state of one to-do.
    struct Item {
        QString title;
        std::optional<QString> assigneeID;
        bool completed = false;

        // The JSON keys of the mark's item objects.
        static constexpr auto fields()
        {
            return FieldList{
                Field{"title", &Item::title},
                Field{"assigneeID", &Item::assigneeID},
                Field{"completed", &Item::completed},
            };
        }

        bool operator==(const Item&) const = default;
    };

    std::map<QString, Item, IDOrder> tasks;
    std::set<QString, IDOrder> comments;
    std::set<QString, IDOrder> invitations;

    WatchMark() = default;
    explicit WatchMark(const WatchSnapshot& snapshot);

    // {"tasks": {id: item}, "comments": [ids], "invitations": [ids]}; an
    // item leaves "assigneeID" out when the to-do has no assignee.
    JSONValue toJSON() const;
    // Strict: a value that is not an object, a missing key or one of the
    // wrong type throws RecordDecodeError naming where ("tasks.t1.title");
    // a missing "assigneeID" is no assignee.
    static WatchMark fromJSON(const JSONValue& json);

    bool operator==(const WatchMark&) const = default;
};

} // namespace tf
