#pragma once

// Test code only: a search index that records each call in order.

#include "platform/spotlight/SearchIndex.h"

#include <variant>
#include <vector>

namespace tf::testing {

class RecordingSearchIndex final : public SearchIndex {
public:
    struct DeleteAll {
        bool operator==(const DeleteAll&) const = default;
    };
    using Call = std::variant<std::vector<SearchableItem>, QStringList, DeleteAll>;
    std::vector<Call> calls;

    void indexItems(std::vector<SearchableItem> items) override { calls.emplace_back(std::move(items)); }
    void deleteItems(QStringList ids) override { calls.emplace_back(std::move(ids)); }
    void deleteAll() override { calls.emplace_back(DeleteAll{}); }

    // The ids of the items the call indexed, or the ids it deleted.
    static QStringList ids(const Call& call)
    {
        if (const auto* items = std::get_if<std::vector<SearchableItem>>(&call)) {
            QStringList out;
            for (const auto& item : *items)
                out << item.id;
            return out;
        }
        if (const auto* deleted = std::get_if<QStringList>(&call))
            return *deleted;
        return {};
    }
};

} // namespace tf::testing
