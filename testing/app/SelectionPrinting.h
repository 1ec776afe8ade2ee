#pragma once

// Test code only: a selection as a failed expectation shows it, by its
// place key ("list:…", "smart:…") or as "search:…" and "invitation:…".

#include "app/shell/Selection.h"

#include <ostream>

namespace tf::app {

inline void PrintTo(const Selection& selection, std::ostream* os)
{
    if (const std::optional<QString> key = selection.key()) {
        *os << key->toStdString();
        return;
    }
    *os << (selection.kind() == Selection::Case::search ? "search:" : "invitation:") << selection.text().toStdString();
}

} // namespace tf::app
