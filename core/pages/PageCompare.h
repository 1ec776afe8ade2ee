#pragma once

#include "core/model/values/Text.h"

#include <QString>

#include <optional>

// Ids, texts and refs of pages are equal under canonical equivalence: a
// letter typed precomposed on one device and decomposed on another is the
// same letter.
namespace tf::PageCompare {

inline bool sameText(const QString& a, const QString& b)
{
    return Text::canonicallyEqual(a, b);
}

inline bool sameText(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (!a || !b) {
        return a.has_value() == b.has_value();
    }
    return Text::canonicallyEqual(*a, *b);
}

} // namespace tf::PageCompare
