#pragma once

#include "core/handoff/SharedInbox.h"
#include "core/media/LinkPreview.h"

#include <QString>

#include <optional>

namespace tf {

// The site label and short description quick capture shows for what it
// grabbed, and whether the page's preview is worth fetching.
struct CapturePreview {
    // A symbol, one space and the site's name.
    QString site;
    std::optional<QString> description;
    bool fetches = false;

    // None when the item has no usable address.
    static std::optional<CapturePreview> of(const SharedInbox::Item& item,
        const std::optional<LinkPreview>& preview = std::nullopt);

    bool operator==(const CapturePreview&) const = default;
};

} // namespace tf
