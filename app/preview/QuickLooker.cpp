/*
 * Fetches copies of files through the shared cache and shows them in one preview window for the
 * whole process. A preview collects the local addresses first and opens the window once all
 * fetches are over, reusing a window that exists. The list kept here is emptied when the window
 * closes, while the window holds its own copy.
 */
#include "app/preview/QuickLooker.h"

#include "app/preview/PreviewPanel.h"
#include "core/media/FileCache.h"
#include "core/sync/SyncEngine.h"
#include "platform/error/TfError.h"

#include <QFile>

namespace tf::app::detail {

namespace {

// Other people's files open with their handlers; none may become a program.
void dropExecutable(const QString& path)
{
    constexpr QFile::Permissions executable =
        QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    const QFile::Permissions now = QFile::permissions(path);
    // Permissions are written only when an executable bit is set; the read and write bits stay as
    // they were.
    if (now & executable) {
        QFile::setPermissions(path, now & ~executable);
    }
}

} // namespace

QuickLooker& QuickLooker::shared()
{
    // Never deleted, so no destructor runs at exit, when the application object may already be
    // gone.
    static QuickLooker* looker = new QuickLooker();
    return *looker;
}

QUrl QuickLooker::item(int index) const
{
    return index >= 0 && index < urls_.size() ? urls_[index] : QUrl();
}

void QuickLooker::reload()
{
    if (!panel_) {
        return;
    }
    // Read before setFiles, which goes back to the first file. An index the new list no longer has
    // leaves the first one showing.
    const int shown = panel_->current();
    panel_->setFiles(urls_);
    if (shown > 0 && shown < urls_.size()) {
        panel_->showFile(shown);
    }
}

// The parameters are taken by value because the coroutine outlives the call's expression when it
// suspends; references could dangle by then.
QCoro::Task<void> QuickLooker::preview(std::vector<FileRecord> files, std::weak_ptr<SyncEngine> engine)
{
    QList<QUrl> copies;
    const std::shared_ptr<FileCache> cache = FileCache::shared();
    for (const FileRecord& file : files) {
        if (file.state != FileRecord::ready) {
            continue;
        }
        // The strong pointer holds the engine through the fetch of one file and is let go before
        // the next. If the engine has gone in between, the preview ends without showing the copies
        // already fetched.
        const std::shared_ptr<SyncEngine> alive = engine.lock();
        if (!alive) {
            co_return;
        }
        try {
            const QString path = co_await cache->file(file, *alive);
            dropExecutable(path);
            copies.push_back(QUrl::fromLocalFile(path));
        } catch (const TfError&) {
            // Skipped: a preview shows what could be fetched.
            continue;
        }
    }
    if (!copies.isEmpty()) {
        show(std::move(copies));
    }
}

void QuickLooker::show(QList<QUrl> urls)
{
    urls_ = std::move(urls);
    if (!panel_) {
        panel_ = new PreviewPanel();
    }
    if (!closing_) {
        closing_ = true;
        connect(panel_, &PreviewPanel::closed, this, [this] { urls_.clear(); });
    }
    panel_->setFiles(urls_);
    panel_->show();
    panel_->raise();
    panel_->activateWindow();
}

} // namespace tf::app::detail
