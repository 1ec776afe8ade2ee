// What the page view takes from a drag. The offer is read from the drag's
// contents on every move, as another program may change what it carries;
// the drop lands at the character under the pointer.
#include "app/page/PageTextView.h"

#include "app/page/PageDrop.h"
#include "app/page/PageEditor.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace tf::app {
namespace {

std::optional<Qt::DropAction> offerFor(const QDropEvent& event)
{
    if (!event.mimeData())
        return std::nullopt;
    const PageDrop::Contents contents = PageDrop::contents(*event.mimeData());
    if (!contents.taskIDs.isEmpty())
        return Qt::LinkAction;
    if (!contents.isEmpty())
        return Qt::CopyAction;
    return std::nullopt;
}

void answer(QDropEvent& event, Qt::DropAction action)
{
    event.setDropAction(action);
    event.accept();
}

// Without an editor the platform's answer stands.
void offerOver(QDropEvent& event, bool hasEditor)
{
    if (!hasEditor)
        return;
    if (const std::optional<Qt::DropAction> offer = offerFor(event))
        answer(event, *offer);
}

} // namespace

// The platform moves the drop caret; the answer is the page's.
void PageTextView::dragEnterEvent(QDragEnterEvent* event)
{
    if (isLeftovers || isEnd) {
        event->ignore();
        return;
    }
    kit::TextView::dragEnterEvent(event);
    offerOver(*event, editor != nullptr);
}

void PageTextView::dragMoveEvent(QDragMoveEvent* event)
{
    if (isLeftovers || isEnd) {
        event->ignore();
        return;
    }
    kit::TextView::dragMoveEvent(event);
    offerOver(*event, editor != nullptr);
}

void PageTextView::dropEvent(QDropEvent* event)
{
    if (isLeftovers || isEnd) {
        event->ignore();
        return;
    }
    if (!editor || !offerFor(*event)) {
        kit::TextView::dropEvent(event);
        return;
    }
    const Qt::DropAction offer = *offerFor(*event);
    // The drop caret goes as the drag leaves; typed but uncommitted text
    // is committed first, so the drop lands after it.
    QDragLeaveEvent leave;
    kit::TextView::dragLeaveEvent(&leave);
    commitComposition();
    const int position = cursorForPosition(event->position().toPoint()).position();
    if (PageDrop::drop(*event->mimeData(), *editor, position))
        answer(*event, offer);
    else
        event->ignore();
}

bool PageTextView::canInsertFromMimeData(const QMimeData* source) const
{
    if (source && editor && !isLeftovers && !isEnd && !PageDrop::contents(*source).isEmpty())
        return true;
    return kit::TextView::canInsertFromMimeData(source);
}

} // namespace tf::app
