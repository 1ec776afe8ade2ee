// What a click on a card or a subtask's box does, the card under the
// pointer that shows the remove button, and that button.
#include "app/page/PageEditor.h"

#include "app/page/PageEmbedCell.h"
#include "app/page/PageTextView.h"
#include "kit/actions/UndoManager.h"
#include "app/shell/Palette.h"

#include <QFontMetricsF>

#include <cmath>

namespace tf::app {

namespace {

// Agrees with pictureHeight in PageEditorHooks.cpp, where embedCenter aims at the middle of this
// same box; change both together.
constexpr double tileHeight = 190;

bool showsRemoveButton(PageBlock::Kind kind)
{
    return kind == PageBlock::Kind::file || kind == PageBlock::Kind::link;
}

// The picture box of a tile card.
QRectF tileRect(const QRectF& card)
{
    return {card.left(), card.top() + 1, card.width(), tileHeight};
}

} // namespace

// Gives the distance from the card's left edge at which a click stops counting as on the title. A
// title 100 wide on a card 300 wide ends at 142; one 400 wide is held to 250 and ends at 292. A
// card narrower than 50 leaves the title no width, so the zone ends at 42.
double PageEditor::titleZoneEnd(const EmbedLook& look, double cardWidth) const
{
    const kit::TextDisplay title = look.attributedTitle(palette());
    const double width = std::ceil(QFontMetricsF(title.font).horizontalAdvance(look.title));
    return 42 + std::min(width, cardWidth < 50 ? 0.0 : cardWidth - 50);
}

bool PageEditor::handleItemClick(QPointF point, PageTextView& view)
{
    const std::optional<ItemHit> hit = itemHit(point, view);
    if (!hit)
        return false;
    // A divider needs no key: it has nothing to open, so a click on it goes straight to selecting
    // its block.
    if (hit->kind != PageBlock::Kind::divider) {
        if (!hit->key)
            return false;
        if (hit->kind == PageBlock::Kind::subtask) {
            // A click past the box is on the subtask's words and is left to the caller by
            // returning false.
            if (hit->offset >= PageTextView::subtaskBoxWidth)
                return false;
            toggleSubtask(*hit->key);
            return true;
        }
        if (const std::optional<EmbedLook> shown = lookForKey(*hit->key); shown && openFromCard(*hit, *shown, point))
            return true;
    }
    // Only blocks in the main text view are selected. In another view the click is still taken,
    // with no change of selection.
    if (&view == textView_) {
        textView_->setFocus(Qt::MouseFocusReason);
        selectBlock(hit->blockID);
    }
    return true;
}

// A video's poster starts it, a link's tile or title opens the link, a
// file's title previews the file.
bool PageEditor::openFromCard(const ItemHit& hit, const EmbedLook& shown, QPointF point)
{
    const QString& key = *hit.key;
    // A poster can start its video only while that video isn't already playing and its picture has
    // arrived.
    const bool poster = shown.video && playingVideo_ != key && pictures_.count(key) > 0;
    if (shown.tile && tileRect(hit.rect).contains(point)) {
        if (hit.kind == PageBlock::Kind::file && poster) {
            playVideo(key);
            return true;
        }
        if (hit.kind == PageBlock::Kind::link) {
            openLink(key);
            return true;
        }
    }
    // A file's tile without a startable poster comes down here too, where only the distance from
    // the left edge decides.
    if (hit.offset >= titleZoneEnd(shown, hit.rect.width()))
        return false;
    if (hit.kind == PageBlock::Kind::link)
        openLink(key);
    else if (hit.kind == PageBlock::Kind::file)
        quickLook(key);
    // Kinds other than link and file open nothing here but still take the click, so
    // handleItemClick doesn't go on to select the block.
    return true;
}

void PageEditor::updateHover(QPointF point, const PageTextView& view)
{
    // Stays empty over another view or a kind without a remove button, which clears an earlier
    // hover.
    std::optional<QString> hovered;
    if (&view == textView_)
        if (const std::optional<ItemHit> hit = itemHit(point, view); hit && showsRemoveButton(hit->kind))
            hovered = hit->blockID;
    setHoveredBlock(hovered);
}

void PageEditor::clearHover()
{
    setHoveredBlock(std::nullopt);
}

void PageEditor::setHoveredBlock(const std::optional<QString>& block)
{
    // Without this check each pointer move within one card would repaint the view.
    if (hoveredBlock_ == block)
        return;
    hoveredBlock_ = block;
    textView_->viewport()->update();
}

bool PageEditor::clickRemoveButton(QPointF point, const PageTextView& view)
{
    if (!hoveredBlock_ || &view != textView_)
        return false;
    const std::optional<ItemHit> hit = itemHit(point, view);
    // The card is looked up again, so a hover set earlier counts only if the same block is still
    // under the pointer.
    if (!hit || hit->blockID != hoveredBlock_ || !showsRemoveButton(hit->kind))
        return false;
    // The mark takes clicks up to 2 points outside its drawn rectangle.
    if (!PageEmbedCell::closeMarkRect(hit->rect).adjusted(-2, -2, 2, 2).contains(point))
        return false;
    // Copied first, because clearHover empties hoveredBlock_ before removeBlock needs the id.
    const QString block = *hoveredBlock_;
    clearHover();
    removeBlock(block);
    return true;
}

} // namespace tf::app
