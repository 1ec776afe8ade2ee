/*
 * Fills the preview box of the detail pane for a task's link or file, and opens, plays or shows
 * that item on a click. showItemPreview() picks the kind, draws at once from what is cached, and
 * starts a coroutine when something still has to be fetched. When the fetch ends, the result is
 * stored and the pane is drawn again, which then finds the cached data. The pane may be gone or
 * show another task by that time, so the continuations test the QPointer and the task or its id
 * before they touch the view.
 */
#include "app/detail/card/TaskDetailViewController.h"

#include "app/detail/previews/ItemPreview.h"
#include "app/preview/FileThumbnail.h"
#include "app/preview/PreviewPanel.h"
#include "app/preview/QuickLooker.h"
#include "app/shell/AppModel.h"
#include "core/media/FileCache.h"
#include "core/media/LinkPreviews.h"
#include "core/present/ByteCount.h"
#include "core/present/ForgivingRead.h"
#include "core/present/Videos.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "kit/text/PlainToolTip.h"

#include <QUrl>

namespace tf::app {

namespace {

constexpr int stillSize = 1200;

// No path and a file that Qt cannot decode both give nullopt, so callers have one case for "no
// picture".
std::optional<QImage> readImage(const std::optional<QString>& path)
{
    if (!path) {
        return std::nullopt;
    }
    QImage image(*path);
    return image.isNull() ? std::nullopt : std::optional<QImage>(image);
}

bool isPicture(const FileRecord& file)
{
    return file.contentType.startsWith(QLatin1String("image/"));
}

// Failures are caught and logged here because the caller drops the returned task and could not see
// them. The weak handle means that an open look does not keep the engine alive.
QCoro::Task<void> lookAtOne(FileRecord file, std::weak_ptr<SyncEngine> engine)
{
    try {
        QCoro::Task<void> showing = detail::QuickLooker::shared().preview({std::move(file)}, std::move(engine));
        co_await std::move(showing);
    } catch (const std::exception& error) {
        qWarning("Quick Look failed: %s", error.what());
    }
}

} // namespace

QString TaskDetailViewController::siteOf(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString host = url.isValid() ? url.host() : QString();
    if (host.isEmpty()) {
        return address;
    }
    return host.startsWith(QLatin1String("www.")) ? host.mid(4) : host;
}

void TaskDetailViewController::showItemPreview(const TaskRecord& task, const std::optional<FileRecord>& file)
{
    if (!model_) {
        return;
    }
    const Palette& palette = model_->palette();
    // A link task with an address wins over a file passed along with it; a link task without one
    // falls through to the file.
    if (task.kind() == TaskRecord::Kind::link && task.url) {
        showLinkPreview(task, palette);
    } else if (file) {
        showFilePreview(*file, task.id, palette);
    } else {
        // The box may still be playing a video and hold the click action of the task shown before,
        // so both are cleared as it is hidden.
        itemPreview_->stopVideo();
        itemPreview_->hide();
        itemPreview_->onClick = nullptr;
    }
}

void TaskDetailViewController::showLinkPreview(const TaskRecord& task, const Palette& palette)
{
    itemPreview_->setVisible(true);
    itemPreview_->opensLink = true;
    itemPreview_->onClick = [pane = QPointer(this)] {
        if (pane) {
            pane->openLink();
        }
    };
    itemPreview_->setToolTip(kit::plainToolTip(*task.url));
    loadLinkPreview(QPointer(this), *task.url, task.id, siteOf(*task.url), palette);
}

// The arguments are taken by value because the coroutine can outlive its caller's variables; a
// reference to the address or palette could dangle after the first wait.
QCoro::Task<void> TaskDetailViewController::loadLinkPreview(QPointer<TaskDetailViewController> pane, QString address,
                                                            QString taskID, QString site, Palette palette)
{
    const std::shared_ptr<LinkPreviews> previews = pane->outside_.linkPreviews();
    const std::optional<LinkPreviews::Entry> cached = previews->cached(address, QDateTime::currentDateTimeUtc());
    if (!pane || !pane->showsTask(taskID)) {
        co_return;
    }
    std::optional<QImage> picture = cached ? readImage(cached->pictureFile) : std::nullopt;
    if (picture) {
        const QString named = cached->preview.title.value_or(address);
        picture->setText(QStringLiteral("Description"), QStringLiteral("Preview: ") + named);
    }
    QStringList meta;
    for (const std::optional<QString>& part : {std::optional<QString>(site),
                                               cached ? cached->preview.description : std::nullopt}) {
        if (part && !part->isEmpty()) {
            meta << *part;
        }
    }
    detail::ItemPreview::Fill fill;
    fill.picture = picture;
    // The arrow and site stand in for a missing picture; with a picture the mark stays unset.
    fill.mark = picture ? std::nullopt : std::optional<QString>(QStringLiteral("\u2197 ") + site);
    fill.meta = meta.join(QStringLiteral(" \u00b7 "));
    pane->itemPreview_->show(fill, palette);
    // A cached entry ends the work even if it has no picture. This also stops the cycle, as the
    // redraw after a fetch comes back through here.
    if (cached) {
        co_return;
    }
    try {
        co_await previews->preview(address, false, QDateTime::currentDateTimeUtc());
    } catch (const std::exception& error) {
        qWarning("The link's preview was not fetched: %s", error.what());
        co_return;
    }
    if (!pane || !pane->showsTask(taskID) || !pane->model_) {
        co_return;
    }
    // The record is read again because the task may have been edited during the fetch. If it is no
    // longer a link, passing no file makes showItemPreview() hide the box.
    const std::optional<TaskRecord> fresh = present::orNeutral(
        [&] { return pane->model_->store().fetch<TaskRecord>(taskID); }, std::optional<TaskRecord>{});
    if (fresh) {
        pane->showItemPreview(*fresh, std::nullopt);
    }
}

void TaskDetailViewController::showFilePreview(const FileRecord& file, const QString& taskID, const Palette& palette)
{
    itemPreview_->setVisible(true);
    itemPreview_->opensLink = false;
    const bool video = Videos::isVideo(file);
    const auto still = videoStills_.find(file.id);
    // A video plays in place only once a still picture is held for it; before that a click opens
    // Quick Look. The click action keeps the value from this call, so it changes when the box is
    // next filled.
    const bool playable = video && still != videoStills_.end() && still->second.picture;
    itemPreview_->onClick = [pane = QPointer(this), file, playable] {
        if (pane && playable) {
            pane->playVideo(file);
        } else if (pane) {
            pane->quickLookOwnFile();
        }
    };
    itemPreview_->setToolTip(kit::plainToolTip(file.name));
    detail::ItemPreview::Fill fill;
    fill.meta = file.name + QStringLiteral(" \u00b7 ") + ByteCount::file(file.byteSize);
    // Image files are read from the file cache and do not consult the stills; the other kinds use
    // a video still if there is one.
    fill.picture = isPicture(file) ? readImage(FileCache::shared()->cachedFile(file))
                   : still != videoStills_.end() ? still->second.picture : std::nullopt;
    if (fill.picture) {
        fill.picture->setText(QStringLiteral("Description"), QStringLiteral("Preview: ") + file.name);
    } else if (const auto page = documentPages_.find(file.id); page != documentPages_.end()) {
        fill.document = page->second;
    }
    if (video) {
        fill.videoKey = file.id;
        fill.length = still != videoStills_.end() ? still->second.length : std::nullopt;
    }
    itemPreview_->show(fill, palette);
    // Nothing is fetched when there is something to draw, when the file is not ready, or when this
    // pane has already asked for it.
    if (fill.picture || fill.document || file.state != FileRecord::ready || fetchingPreview_.contains(file.id)) {
        return;
    }
    // Recorded before the coroutine starts. A picture that arrives but cannot be decoded leads to
    // a reload with nothing to draw, and without this entry that would fetch it again, round after
    // round.
    fetchingPreview_.insert(file.id);
    fetchFilePreview(QPointer(this), file, model_->engineHandle(), video, taskID);
}

// Holding the engine as a shared_ptr keeps it alive while the file is awaited.
QCoro::Task<void> TaskDetailViewController::fetchFilePreview(QPointer<TaskDetailViewController> pane, FileRecord file,
                                                             std::shared_ptr<SyncEngine> engine, bool isVideo,
                                                             QString taskID)
{
    QString path;
    try {
        path = co_await FileCache::shared()->file(file, *engine);
    } catch (const std::exception& error) {
        qWarning("The file's preview was not fetched: %s", error.what());
        co_return;
    }
    if (!pane) {
        co_return;
    }
    const QString fileID = file.id;
    // Shared by two paths: files that are neither video nor image, and videos from which no still
    // could be taken.
    const auto thumbnail = [pane, path, fileID, taskID] {
        detail::requestFileThumbnail(path, pane, [pane, fileID, taskID](QImage image) {
            if (pane) {
                pane->storeDocumentPage(image.isNull() ? std::nullopt : std::optional<QImage>(image), fileID, taskID);
            }
        });
    };
    if (isVideo) {
        VideoStill::load(path, stillSize, pane, [pane, fileID, taskID, thumbnail](VideoStill still) {
            if (!pane) {
                return;
            }
            if (!still.picture) {
                thumbnail();
                return;
            }
            // Stored even if the user has moved to another task, so the still is there on return;
            // only the reload depends on the task being shown.
            pane->videoStills_[fileID] = std::move(still);
            if (pane->showsTask(taskID)) {
                pane->reload();
            }
        });
    } else if (isPicture(file)) {
        // Nothing is stored for an image, because showFilePreview() reads it straight from the
        // file cache on the reload.
        if (pane->showsTask(taskID)) {
            pane->reload();
        }
    } else {
        thumbnail();
    }
}

void TaskDetailViewController::storeDocumentPage(const std::optional<QImage>& image, const QString& fileID,
                                                 const QString& taskID)
{
    if (image) {
        documentPages_[fileID] = *image;
    } else {
        // A failed thumbnail removes an older page, so the box does not go on showing it.
        documentPages_.erase(fileID);
    }
    if (showsTask(taskID)) {
        reload();
    }
}

void TaskDetailViewController::playVideo(const FileRecord& file)
{
    if (model_) {
        playCopy(QPointer(this), file, model_->engineHandle(),
                 task_ ? std::optional<QString>(task_->id) : std::nullopt);
    }
}

QCoro::Task<void> TaskDetailViewController::playCopy(QPointer<TaskDetailViewController> pane, FileRecord file,
                                                     std::shared_ptr<SyncEngine> engine,
                                                     std::optional<QString> shownID)
{
    QString path;
    try {
        path = co_await FileCache::shared()->file(file, *engine);
    } catch (const std::exception& error) {
        qWarning("The video was not fetched: %s", error.what());
        co_return;
    }
    if (!pane) {
        co_return;
    }
    const std::optional<QString> now = pane->task_ ? std::optional<QString>(pane->task_->id) : std::nullopt;
    // Plays only if the pane still shows what it showed at the click: with task A then and task B
    // now, the video is fetched but not started. Two empty ids count as equal.
    if (now == shownID) {
        pane->itemPreview_->play(QUrl::fromLocalFile(path), file.id);
    }
}

void TaskDetailViewController::quickLookOwnFile()
{
    if (!task_ || !model_) {
        return;
    }
    // The file is looked up at the moment of the click, so this opens the task's present file and
    // not the one the box was filled with.
    const std::optional<FileRecord> own = present::orNeutral(
        [&] { return model_->store().ownFile(*task_); }, std::optional<FileRecord>{});
    if (own) {
        lookAtOne(*own, model_->engine().weak_from_this());
    }
}

} // namespace tf::app
