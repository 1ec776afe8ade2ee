// How the editor's views draw the page: the embed cards through the text's
// attachments (sized by the width of the text), the decorations behind the
// text, and the frames of a tick motion while one runs.
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/PageEmbedCell.h"
#include "app/page/PageLayoutManager.h"
#include "app/page/PageTextView.h"
#include "app/shell/AppModel.h"
#include "core/present/ActionMotion.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QTimer>

#include <algorithm>

namespace tf::app {

namespace {

// A frame of the tick motion every 16 ms while one runs.
constexpr int frameMs = 16;

} // namespace

void PageEditor::installDrawing(PageTextView& view)
{
    const PageEmbedCell cell{QPointer<PageEditor>(this)};
    PageTextView* shown = &view;
    view.setAttachmentSizer([cell](const kit::TextAttachment& attachment, double width) -> std::optional<QSizeF> {
        if (attachment.type() != PageAttachment::type)
            return std::nullopt;
        return cell.cellFrame(width, attachment).size();
    });
    view.setAttachmentPainter([cell, shown](QPainter& painter, const QRectF& rect, const kit::TextAttachment& attachment) {
        if (attachment.type() != PageAttachment::type)
            return false;
        cell.drawCard(painter, rect, shown, attachment);
        return true;
    });
    const PageLayoutManager decorations{QPointer<PageEditor>(this), view};
    view.setBackgroundPainter(
        [decorations](QPainter& painter, const QRect& exposed) { decorations.drawBlockBackgrounds(painter, exposed); });
}

double PageEditor::cardWidth() const
{
    return std::max(40.0, textView_->viewport()->width() - 9.0);
}

// Only the cards' own sizes change: the view lays them out by its width
// already, so the text, its keys and its undo stay as they are, and a
// refresh finds its fresh cards alike to the shown ones.
void PageEditor::fitCards()
{
    const double width = cardWidth();
    const auto fit = [width](const kit::TextAttachmentPtr& attachment) {
        if (PageAttachment::is(attachment) && attachment->size().width() != width)
            attachment->setSize({width, attachment->size().height()});
    };
    for (kit::TextStorage* text : {storage_.get(), leftoverStorage_.get(), endStorage_.get()}) {
        if (!text->hasAttachments())
            continue;
        for (const auto& [position, attachment] : text->attachments({0, text->length()}))
            fit(attachment);
    }
    // The rows a refresh compares with hold cards of their own.
    if (shownRows_) {
        for (const RowPtr& row : shownRows_->rows) {
            for (const kit::AttributedText::Run& run : row->text.runs())
                fit(run.attachment);
        }
    }
}

void PageEditor::redrawCards()
{
    for (PageTextView* view : {textView_, leftovers_, endView_})
        view->viewport()->update();
}

double PageEditor::checkProgress(const std::optional<QString>& key)
{
    if (!key || model_.reduceMotion())
        return ActionMotion::settled.ms;
    const std::optional<QDateTime> start = model_.checkMotion(key->toLower());
    if (!start)
        return ActionMotion::settled.ms;
    const double elapsed = double(start->msecsTo(model_.clock().now()));
    if (elapsed < ActionMotion::settled.ms && !motionFrameQueued_) {
        motionFrameQueued_ = true;
        QTimer::singleShot(frameMs, this, [this] {
            motionFrameQueued_ = false;
            redrawCards();
        });
    }
    return elapsed;
}

} // namespace tf::app
