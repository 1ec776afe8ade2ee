#pragma once

#include "core/pages/PageBlock.h"

#include <QString>

#include <optional>

namespace tf::app {

// What an embedded card on a page shows.
struct EmbedLook {
    PageBlock::Kind kind = PageBlock::Kind::text;
    QString title;
    std::optional<QString> detail;
    bool completed = false;
    QString symbol;
    // Drawn as a tall picture card instead of a one-line card.
    bool tile = false;
    bool video = false;

    // The fixed look of every divider.
    static EmbedLook divider();

    bool operator==(const EmbedLook&) const = default;
};

} // namespace tf::app
