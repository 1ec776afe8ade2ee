/*
 * Works out one action from what a drag carries and gives that same answer on entry and on each
 * move. The drop takes another path: it goes to the handler through perform, and the handler's
 * answer decides whether the event is accepted.
 */
#include "app/detail/card/DropView.h"

#include "app/page/PageDrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace tf::app::detail {
namespace {

// The answer of the entry holds for the whole drag.
void offer(QDropEvent* event)
{
    const Qt::DropAction action = event->mimeData() ? DropView::operationFor(*event->mimeData()) : Qt::IgnoreAction;
    // A source that doesn't allow the wanted action is refused too, for instance a file drag that
    // permits only moving.
    if (action == Qt::IgnoreAction || !(event->possibleActions() & action)) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

} // namespace

DropView::DropView(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
}

Qt::DropAction DropView::operationFor(const QMimeData& data)
{
    const PageDrop::Contents contents = PageDrop::contents(data);
    // To-dos are looked at first, so a drag that carries both to-dos and files is a link.
    if (!contents.taskIDs.isEmpty()) {
        return Qt::LinkAction;
    }
    if (!contents.files.empty() || !contents.addresses.empty()) {
        return Qt::CopyAction;
    }
    return Qt::IgnoreAction;
}

void DropView::dragEnterEvent(QDragEnterEvent* event)
{
    offer(event);
}

void DropView::dragMoveEvent(QDragMoveEvent* event)
{
    offer(event);
}

bool DropView::perform(const QMimeData& data)
{
    return onDrop && onDrop(data);
}

void DropView::dropEvent(QDropEvent* event)
{
    const bool taken = event->mimeData() && perform(*event->mimeData());
    if (taken) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

} // namespace tf::app::detail
