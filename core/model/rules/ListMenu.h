#pragma once

#include "core/model/rules/ListLeaving.h"
#include "core/model/values/SmartList.h"

#include <QString>

#include <optional>
#include <vector>

namespace tf {

// The menu that a list's title offers, and the list's sort choices.
namespace ListMenu {

// What the menu is for: a list (the inbox or another, with what leaving it
// means) or a smart list.
struct Subject {
    enum class Kind { List, Smart };

    Kind kind = Kind::List;
    bool inbox = false;
    std::optional<ListLeaving> leaving;
    SmartList smart = SmartList::Assigned;

    static Subject list(bool inbox, const std::optional<ListLeaving>& leaving);
    static Subject smartList(SmartList smart);

    friend bool operator==(const Subject&, const Subject&) = default;
};

struct Item {
    enum class Kind { Leave, GroupBy, SortBy, ShowHistory, Share, CopyAsText, ShareAsText };

    Kind kind = Kind::GroupBy;
    std::optional<ListLeaving> leaving; // Leave only

    static Item leave(const ListLeaving& leaving);
    static Item of(Kind kind);

    QString title() const;
    QString symbol() const;
    bool destructive() const;

    friend bool operator==(const Item&, const Item&) = default;
};

using Section = std::vector<Item>;

struct SortChoice {
    QString value;
    QString title;
    friend bool operator==(const SortChoice&, const SortChoice&) = default;
};

// Sections in menu order, none empty; the interface puts a separator
// between them.
std::vector<Section> sections(const Subject& subject);
std::vector<SortChoice> sortChoices(bool inbox);
// The stored value whose choice carries the check mark.
QString checkedSort(const std::optional<QString>& value, bool inbox);

} // namespace ListMenu

} // namespace tf
