#pragma once

#include "core/pages/PageBlock.h"
#include "kit/text/TextDisplay.h"

#include <QString>

#include <optional>

namespace tf::app {

struct Palette;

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

    // How the card's title is drawn: 14 pixels regular, in the link colour
    // for a link, struck through and secondary for a done subtask.
    kit::TextDisplay attributedTitle(const Palette& palette) const;

    bool operator==(const EmbedLook&) const = default;
};

} // namespace tf::app
