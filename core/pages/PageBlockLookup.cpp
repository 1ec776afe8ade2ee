#include "core/pages/PageBlockLookup.h"

#include "core/model/Text.h"

namespace tf::PageBlockLookup {

std::optional<qsizetype> indexOf(const std::vector<PageBlock>& blocks, const QString& id)
{
    // The wanted id is composed once; a block id composes in place unless it
    // holds a combining mark.
    const QString wanted = Text::composedForm(id);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].id == id || Text::composedForm(blocks[i].id) == wanted) {
            return static_cast<qsizetype>(i);
        }
    }
    return std::nullopt;
}

} // namespace tf::PageBlockLookup
