#pragma once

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

} // namespace tf
