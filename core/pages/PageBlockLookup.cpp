#include "core/pages/PageBlockLookup.h"

#include "core/model/values/Text.h"

#include <algorithm>

namespace tf::PageBlockLookup {

namespace {

// Below U+0300 no code unit composes with another, so two such texts are
// canonically equal only when they are equal.
bool composesAsIs(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x300; });
}

} // namespace

std::optional<qsizetype> indexOf(const std::vector<PageBlock>& blocks, const QString& id)
{
    // The scan runs once per edit and lookup, so it avoids composing ids
    // that cannot compose.
    const bool plain = composesAsIs(id);
    const QString wanted = Text::composedForm(id);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const QString& candidate = blocks[i].id;
        if (candidate == id || candidate == wanted) {
            return static_cast<qsizetype>(i);
        }
        if ((!plain || !composesAsIs(candidate)) && Text::composedForm(candidate) == wanted) {
            return static_cast<qsizetype>(i);
        }
    }
    return std::nullopt;
}

} // namespace tf::PageBlockLookup
