/*
 * Sizes and paints the embed cards of a page, with the editor as the source of all state.
 * Measuring and painting both begin by asking for the attachment's look, and without one the room
 * shrinks to a single pixel and nothing is painted. Painting then gathers the selection, hover,
 * picture and badge for the card and hands them to EmbedCardDrawing, with the close mark laid on
 * top.
 */
#include "app/page/PageEmbedCell.h"

#include "app/page/EmbedCardDrawing.h"
#include "app/page/PageAttachment.h"
#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"

#include <QPainter>

#include <algorithm>

namespace tf::app {

namespace {

// An attachment without a reference has no key, and so gets neither picture nor badge.
std::optional<QString> keyOf(const kit::TextAttachment& attachment)
{
    const std::optional<QString> ref = PageAttachment::ref(attachment);
    return ref ? std::optional<QString>(PageAttachment::key(attachment, *ref)) : std::nullopt;
}

} // namespace

std::optional<EmbedLook> PageEmbedCell::look(const kit::TextAttachment& attachment) const
{
    if (!editor_ || attachment.type() != PageAttachment::type)
        return std::nullopt;
    return editor_->look(attachment);
}

QRectF PageEmbedCell::cellFrame(double width, const kit::TextAttachment& attachment) const
{
    const std::optional<EmbedLook> shown = look(attachment);
    if (!shown)
        return {0, 0, 1, 1};
    // The divider is tested first, so its height holds whatever its look says about tiles.
    const double height = shown->kind == PageBlock::Kind::divider ? 25 : shown->tile ? 222 : 38;
    return {0, -4, std::max(width, 60.0), height};
}

QRectF PageEmbedCell::closeMarkRect(const QRectF& frame)
{
    const QRectF r = frame.adjusted(0, 1, 0, -1);
    // Centres the 24 pixel mark in a low card but keeps it at most 8 from the top of a high one:
    // 38 high gives (36 - 24) / 2 = 6, while 222 gives 98, cut to 8.
    const double down = std::clamp((r.height() - 24) / 2, 0.0, 8.0);
    return {r.right() - 8 - 24, r.top() + down, 24, 24};
}

void PageEmbedCell::drawCard(QPainter& painter, const QRectF& frame, const PageTextView* view,
    const kit::TextAttachment& attachment) const
{
    const std::optional<EmbedLook> shown = look(attachment);
    if (!shown)
        return;
    const std::optional<QString> block = PageAttachment::blockID(attachment);
    // editor_ can be used unchecked from here on, since look() gives nothing without an editor.
    const bool mainView = view && view == editor_->textView();
    const bool selected = block && mainView && editor_->selectedBlock() == block;
    const bool hovered = block && mainView && editor_->hoveredBlock() == block;
    const std::optional<QString> key = keyOf(attachment);
    painter.save();
    // A subtask card reaches 3 pixels past its line on both sides.
    if (shown->kind == PageBlock::Kind::subtask && !shown->tile && view)
        painter.setClipping(false);
    std::optional<QImage> picture;
    std::optional<EmbedCardDrawing::Badge> badge;
    if (shown->tile && key) {
        picture = editor_->picture(*key);
        // The badge waits for the still and goes away while this very video plays.
        if (shown->video && picture && editor_->playingVideo() != key)
            badge = EmbedCardDrawing::Badge{editor_->videoLength(*key)};
    }
    EmbedCardDrawing::drawEmbedCard(painter, *shown, selected, editor_->palette(), picture ? &*picture : nullptr, badge,
        frame, editor_->checkProgress(key));
    if (hovered)
        EmbedCardDrawing::drawCloseMark(painter, closeMarkRect(frame));
    painter.restore();
}

} // namespace tf::app
