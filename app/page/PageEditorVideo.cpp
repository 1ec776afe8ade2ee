// A video file's card played in place: one player per editor, kept over
// its card as the text around it changes, following the card into the
// leftovers, and stopped when the card leaves both views.
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/PageTextView.h"
#include "app/shell/AppModel.h"
#include "app/views/video/InlineVideoView.h"
#include "core/media/FileCache.h"
#include "core/net/DiagnosticLog.h"
#include "core/present/Videos.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>

namespace tf::app {

namespace {

// The playing box covers the upper 190 of the 222 pixels a tile takes, which leaves the rest of
// the card, with its text, in view below it.
constexpr double tileHeight = 190;
constexpr double playerRadius = 12;

} // namespace

std::optional<EmbedLook> PageEditor::lookForKey(const QString& key) const
{
    // What looks_ holds under the key wins, and a draft answers only for a key that is not there.
    if (const auto found = looks_.find(key); found != looks_.end())
        return found->second;
    if (const auto draft = drafts_.find(key); draft != drafts_.end())
        return draft->second.look();
    return std::nullopt;
}

std::optional<PageEditor::EmbedFrame> PageEditor::embedFrame(const QString& key) const
{
    // The page view is searched first, so a key present in both views puts the player over the
    // page's card.
    for (PageTextView* view : {textView_, leftovers_}) {
        const kit::TextStorage& text = view->storage();
        for (const auto& [position, attachment] : text.attachments({0, text.length()})) {
            const std::optional<QString> ref = PageAttachment::is(attachment) ? PageAttachment::ref(*attachment)
                                                                              : std::nullopt;
            if (!ref || PageAttachment::key(*attachment, *ref) != key)
                continue;
            // The box starts one pixel below the top of the glyph, so a glyph at y 40 gives a box
            // from 41 to 231.
            const QRectF glyph = view->characterRect(position);
            return EmbedFrame{view, QRectF(glyph.x(), glyph.y() + 1, glyph.width(), tileHeight)};
        }
    }
    return std::nullopt;
}

InlineVideoView* PageEditor::videoView() const
{
    return videoView_.data();
}

void PageEditor::playVideo(const QString& key)
{
    // Keys carry the id in lower case, so the record's id is lowered before comparing.
    const auto file = std::find_if(children_.files.begin(), children_.files.end(),
        [&](const FileRecord& f) { return QStringLiteral("file:") + f.id.toLower() == key; });
    // Returning here, before stopVideo, leaves a video that already plays untouched.
    if (file == children_.files.end() || file->state != QStringLiteral("ready") || !Videos::isVideo(*file))
        return;
    // This has to come before the new key is set, because stopVideo clears playingVideo_.
    stopVideo();
    playingVideo_ = key;
    static_cast<void>(openVideo(QPointer<PageEditor>(this), *file, key));
    redrawCards();
}

// A copy that cannot be had leaves the video marked as playing without a
// player, until it is stopped.
QCoro::Task<void> PageEditor::openVideo(QPointer<PageEditor> editor, FileRecord file, QString key)
{
    // Both handles are taken before the wait, so the fetch does not depend on the editor living
    // on.
    const std::shared_ptr<FileCache> files = editor->fileCache();
    const std::shared_ptr<SyncEngine> engine = editor->model_.engineHandle();
    try {
        const QString path = co_await files->file(file, *engine);
        // During the wait the editor may have gone, or the video may have been stopped or replaced
        // by another; the file is then dropped.
        if (!editor || editor->playingVideo_ != key)
            co_return;
        editor->videoView_ = new InlineVideoView(QUrl::fromLocalFile(path), playerRadius);
        editor->placeVideo();
        // placeVideo deletes the player when it finds no card for the key, hence the second check.
        if (editor->videoView_)
            editor->videoView_->play();
        editor->redrawCards();
    } catch (const std::exception& error) {
        DiagnosticLog::shared().record(QStringLiteral("page"), error, QDateTime::currentDateTimeUtc());
    }
}

void PageEditor::stopVideo()
{
    // Either one alone is enough to go on: a key without a player means the file is still being
    // fetched or could not be had.
    if (!playingVideo_ && !videoView_)
        return;
    if (videoView_) {
        videoView_->pause();
        delete videoView_.data();
    }
    videoView_.clear();
    playingVideo_.reset();
    redrawCards();
}

void PageEditor::placeVideo()
{
    if (!playingVideo_ || !videoView_)
        return;
    const std::optional<EmbedLook> shown = lookForKey(*playingVideo_);
    const std::optional<EmbedFrame> card = shown && shown->video ? embedFrame(*playingVideo_) : std::nullopt;
    if (!card) {
        stopVideo();
        return;
    }
    QWidget* surface = card->view->viewport();
    if (videoView_->parentWidget() != surface) {
        // Setting a parent hides a widget in Qt, so the player has to be shown again after each
        // move between the views.
        videoView_->setParent(surface);
        videoView_->show();
    }
    // Rounds outwards to whole pixels: a box from 10.5 to 200.5 becomes 10 to 201.
    const QRect frame = card->frame.toAlignedRect();
    if (videoView_->geometry() != frame)
        videoView_->setGeometry(frame);
}

} // namespace tf::app
