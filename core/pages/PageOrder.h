#pragma once

#include "core/pages/PageBlock.h"

#include "crdt/ObjId.h"

#include <functional>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tf {

// The blocks of a page document in page order, with what placing them needs
// and no texts: kept while one list of edits is applied, so that an insert,
// a move or a removal finds its neighbours without reading the page again.
// Each change the document makes to its blocks' keys or positions is made
// here too, in the same order.
class PageOrder {
public:
    struct Entry {
        std::string key;
        std::string position;
        crdt::ObjId object;
        PageBlock::Kind kind = PageBlock::Kind::text;
    };

    // The positions either side of a new place: absent past an end.
    struct Gap {
        std::optional<std::string> before;
        std::optional<std::string> after;
    };

    // The entries ordered by position, then key.
    explicit PageOrder(std::vector<Entry> entries);
    // The index points into the list: a copy would point into the original.
    PageOrder(const PageOrder&) = delete;
    PageOrder& operator=(const PageOrder&) = delete;
    PageOrder(PageOrder&&) = default;
    PageOrder& operator=(PageOrder&&) = default;

    bool repaired() const { return repaired_; }
    // Gives every entry whose position is not a valid key above the one
    // before it a key between its neighbours; `rewritten` is told of each,
    // first to last.
    void repair(const std::function<void(const Entry&)>& rewritten);

    const Entry* last() const;
    // Right after `after` (absent: at the top; not found: at the end),
    // with `excluding` left out of the page.
    Gap gap(const std::optional<std::string>& after, const std::optional<std::string>& excluding) const;

    // Puts the entry right after `after` (absent: at the top; not found: at the end).
    void place(Entry entry, const std::optional<std::string>& after);
    // Removes the entry; what stood before it (absent at the top).
    std::optional<std::string> remove(const std::string& key);
    // The run of text entries around the gap right after `before` (absent:
    // at the top), in order; empty when it is shorter than two.
    std::vector<Entry> textRunAround(const std::optional<std::string>& before) const;

private:
    using Entries = std::list<Entry>;
    using At = Entries::const_iterator;

    At skipping(At at, const std::optional<std::string>& excluding) const;
    At rightAfter(const std::optional<std::string>& key) const;

    Entries entries_;
    std::unordered_map<std::string, Entries::iterator> byKey_;
    bool repaired_ = false;
};

} // namespace tf
