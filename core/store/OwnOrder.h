#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/model/values/Text.h"
#include "core/store/ListSort.h"

#include <QString>

#include <optional>

namespace tf {

// Whether a list shows in its own order (position, then id): no preference,
// or a sort word other than by title, by hand or newest first.
inline bool inOwnOrder(const std::optional<ListSort>& sort)
{
    const QString word = sort ? sort->sort : QString();
    return word != QStringLiteral("alpha") && word != QStringLiteral("manual") && word != QStringLiteral("recent");
}

// Whether a list's order places its to-dos by their keys alone (position
// and id): every order but by title.
inline bool inOrderOfKeys(const std::optional<ListSort>& sort)
{
    return !sort || sort->sort != QStringLiteral("alpha");
}

// Whether a list shows in the order its user set by hand.
inline bool inManualOrder(const std::optional<ListSort>& sort)
{
    return sort && sort->sort == QStringLiteral("manual");
}

// The own order as the database compares texts: by their code points.
inline bool inStoreOrder(const TaskRecord& a, const TaskRecord& b)
{
    if (const int positions = Text::compareCodePoints(a.position, b.position))
        return positions < 0;
    return Text::compareCodePoints(a.id, b.id) < 0;
}

} // namespace tf
