/*
 * Answers the engine's preview requests from the preview store, copying the title, description and
 * image address out of the entry it returns.
 */
#include "core/media/PagePreviewSource.h"

namespace tf {

QCoro::Task<LinkPreviewSource::Preview> PagePreviewSource::preview(QString url, bool fresh, QDateTime now)
{
    if (!previews_)
        previews_ = LinkPreviews::shared();
    // This copy keeps the store alive during the wait, and nothing after the wait touches a
    // member.
    const std::shared_ptr<LinkPreviews> previews = previews_;
    // Held in a local: GCC 12 mishandles temporaries inside a co_await.
    QCoro::Task<LinkPreviews::Entry> loading = previews->preview(url, fresh, now);
    const LinkPreviews::Entry entry = co_await std::move(loading);
    Preview preview;
    preview.title = entry.preview.title;
    preview.description = entry.preview.description;
    if (entry.preview.image)
        preview.image = entry.preview.image->toString(QUrl::FullyEncoded);
    co_return preview;
}

} // namespace tf
