#pragma once

#include "core/handoff/WidgetSnapshot.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tf::widget {

// One list the List widget can be set to show.
struct WidgetListEntity {
    QString id;
    // The emoji and the title joined by a blank, or the title alone.
    QString title;
    bool operator==(const WidgetListEntity&) const = default;
};

// The lists offered by "Pick a List", read from the snapshot file in
// `base` (none: the group container) on every call.
class WidgetListQuery {
public:
    explicit WidgetListQuery(std::optional<QString> base = std::nullopt) : base_(std::move(base)) {}

    // In file order; none without a file or lists.
    std::vector<WidgetListEntity> allLists() const;
    // Those with one of the ids, in file order.
    std::vector<WidgetListEntity> entities(const QStringList& ids) const;
    std::vector<WidgetListEntity> suggestedEntities() const { return allLists(); }
    // The list a new List widget starts with: the first, if any.
    std::optional<WidgetListEntity> defaultResult() const;

    static std::vector<WidgetListEntity> of(const std::optional<WidgetSnapshot>& snapshot);

private:
    std::optional<QString> base_;
};

} // namespace tf::widget
