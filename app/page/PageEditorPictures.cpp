// Pictures of the page's tiles: an image file's thumbnail, a video's poster
// frame and length, a web link's preview picture. Each version of an item
// (a file's state, a link's address) is fetched once; what arrives after
// the editor is gone is dropped, and a failure leaves the card without a
// picture. Only the two file fetches count as deferred work.
#include "app/page/PageEditor.h"

#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "app/views/video/VideoStill.h"
#include "core/media/FileCache.h"
#include "core/media/LinkPreviews.h"
#include "core/net/DiagnosticLog.h"
#include "core/present/Thumbnail.h"
#include "core/present/Videos.h"
#include "platform/async/WorkPool.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QtConcurrent>

namespace tf::app {

namespace {

// The longest side of a picture kept for a tile.
constexpr int pictureSide = 1200;

void report(const std::exception& error)
{
    DiagnosticLog::shared().record(QStringLiteral("page"), error, QDateTime::currentDateTimeUtc());
}

// Decoded beside the event loop, within Qt's allocation limit.
QCoro::Task<std::optional<QImage>> decode(QString path)
{
    QFuture<std::optional<QImage>> decoding = QtConcurrent::run(&workPool(), [path] { return Thumbnail::image(path, pictureSide); });
    std::optional<QImage> picture = co_await decoding;
    co_return picture;
}

} // namespace

std::shared_ptr<FileCache> PageEditor::fileCache() const
{
    return files_ ? files_ : FileCache::shared();
}

std::shared_ptr<LinkPreviews> PageEditor::linkPreviews() const
{
    return previews_ ? previews_ : LinkPreviews::shared();
}

std::optional<QString> PageEditor::videoLength(const QString& key) const
{
    const auto found = videoLengths_.find(key);
    return found == videoLengths_.end() ? std::nullopt : std::optional<QString>(found->second);
}

std::optional<QImage> PageEditor::picture(const QString& key)
{
    if (const auto found = pictures_.find(key); found != pictures_.end())
        return found->second;
    for (const FileRecord& file : children_.files) {
        if (QStringLiteral("file:") + file.id.toLower() != key)
            continue;
        const QString version = key + u'|' + file.state;
        if (askedPictures_.contains(version))
            return std::nullopt;
        askedPictures_.insert(version);
        if (file.state != QStringLiteral("ready"))
            return std::nullopt;
        const bool video = Videos::isVideo(file.contentType, file.name);
        if (!video && !file.contentType.startsWith(QStringLiteral("image/")))
            return std::nullopt;
        work_->begin();
        if (video)
            static_cast<void>(fetchVideoStill(QPointer<PageEditor>(this), file, key));
        else
            static_cast<void>(fetchThumbnail(QPointer<PageEditor>(this), file, key));
        return std::nullopt;
    }
    for (const LinkRecord& link : children_.links) {
        if (QStringLiteral("link:") + link.id.toLower() != key)
            continue;
        const QString version = key + u'|' + link.url;
        if (askedPictures_.contains(version))
            return std::nullopt;
        askedPictures_.insert(version);
        if (link.isWeb())
            static_cast<void>(fetchLinkPicture(QPointer<PageEditor>(this), link.url, key));
        return std::nullopt;
    }
    return std::nullopt;
}

void PageEditor::pictureArrived(const QString& key, const QImage& picture)
{
    pictures_[key] = picture;
    // Pictures take no room of their own: the cards are drawn again, the
    // text keeps its layout.
    redrawCards();
}

QCoro::Task<void> PageEditor::fetchThumbnail(QPointer<PageEditor> editor, FileRecord file, QString key)
{
    const QPointer<DeferredWork> work = editor->work_;
    const std::shared_ptr<FileCache> files = editor->fileCache();
    const std::shared_ptr<SyncEngine> engine = editor->model_.engineHandle();
    std::optional<QImage> picture;
    try {
        const QString path = co_await files->file(file, *engine);
        picture = co_await decode(path);
    } catch (const std::exception& error) {
        report(error);
    }
    if (editor && picture)
        editor->pictureArrived(key, *picture);
    if (work)
        work->finish();
}

QCoro::Task<void> PageEditor::fetchVideoStill(QPointer<PageEditor> editor, FileRecord file, QString key)
{
    const QPointer<DeferredWork> work = editor->work_;
    const std::shared_ptr<FileCache> files = editor->fileCache();
    const std::shared_ptr<SyncEngine> engine = editor->model_.engineHandle();
    QString path;
    try {
        path = co_await files->file(file, *engine);
    } catch (const std::exception& error) {
        report(error);
    }
    if (path.isEmpty() || !work) {
        if (work)
            work->finish();
        co_return;
    }
    // Answered on the counter, which outlives any editor, so that it falls
    // even when the editor is gone.
    VideoStill::load(path, pictureSide, work.data(), [editor, work, key](VideoStill still) {
        if (editor) {
            if (still.length)
                editor->videoLengths_[key] = *still.length;
            else
                editor->videoLengths_.erase(key);
            if (still.picture)
                editor->pictureArrived(key, *still.picture);
            else
                editor->redrawCards();
        }
        if (work)
            work->finish();
    });
}

QCoro::Task<void> PageEditor::fetchLinkPicture(QPointer<PageEditor> editor, QString address, QString key)
{
    const std::shared_ptr<LinkPreviews> previews = editor->linkPreviews();
    const QDateTime now = editor->model_.clock().now();
    try {
        std::optional<LinkPreviews::Entry> entry = previews->cached(address, now);
        if (!entry)
            entry = co_await previews->preview(address, false, now);
        // Only the preview cache's own copy is read, never an address the
        // page named.
        if (!entry->pictureFile)
            co_return;
        const std::optional<QImage> picture = co_await decode(*entry->pictureFile);
        if (editor && picture)
            editor->pictureArrived(key, *picture);
    } catch (const std::exception& error) {
        report(error);
    }
}

} // namespace tf::app
