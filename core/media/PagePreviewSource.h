#pragma once

#include "core/media/LinkPreviews.h"
#include "core/sync/LinkPreviewSource.h"

#include <memory>

namespace tf {

// The link preview store as the engine's source of page previews, so that a
// web link is described from its page.
class PagePreviewSource final : public LinkPreviewSource {
public:
    // Without a store, LinkPreviews::shared(), made on the first preview.
    explicit PagePreviewSource(std::shared_ptr<LinkPreviews> previews = nullptr) : previews_(std::move(previews)) {}

    QCoro::Task<Preview> preview(QString url, bool fresh, QDateTime now) override;

private:
    std::shared_ptr<LinkPreviews> previews_;
};

} // namespace tf
