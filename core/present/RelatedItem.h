#pragma once

#include "core/model/records/ItemLinkRecord.h"
#include "core/model/records/ListRecord.h"
#include "core/model/records/TaskRecord.h"

#include <QString>

#include <optional>

namespace tf {

// One item linked with the item asked about, as far as the user may see it:
// an item in a list the user cannot see is only a state, never the item.
struct RelatedItem {
    enum class State { linked, unavailable, gone };
    static QString rawValue(State state);
    static std::optional<State> stateFromRawValue(const QString& raw);

    ItemLinkRecord link;
    // The item at the other end; only when linked.
    std::optional<TaskRecord> item;
    // That item's list when it is not the list of the item asked about.
    std::optional<ListRecord> list;
    State state = State::linked;
    // A link that an item of another list made to the item asked about.
    bool isFrom = false;

    static QString unavailableText();
    static QString goneText();

    // The item's title when linked, else the state's text.
    QString title() const;

    bool operator==(const RelatedItem&) const = default;
};

} // namespace tf
