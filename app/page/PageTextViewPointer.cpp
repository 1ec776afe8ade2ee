// How a page text view hands the pointer to its editor: the press
// dispatch, the hover and cursor, and the block drag's moves and release.
#include "app/page/PageTextView.h"

#include "app/page/PageEditor.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextLayout>

namespace tf::app {

void PageTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !editor) {
        kit::TextView::mousePressEvent(event);
        return;
    }
    commitComposition();
    if (routePress(*event)) {
        event->accept();
        return;
    }
    keepSelectionFromDragging(*event);
    kit::TextView::mousePressEvent(event);
}

// A second press is a press like the first on the page's items.
void PageTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && editor) {
        commitComposition();
        if (routePress(*event)) {
            event->accept();
            return;
        }
    }
    kit::TextView::mouseDoubleClickEvent(event);
}

// Each step in turn; the first that takes the press ends it.
bool PageTextView::routePress(const QMouseEvent& event)
{
    const QPointF at = event.position();
    const bool mainView = !isLeftovers && !isEnd;
    if (mainView && editor->clickRemoveButton(at, *this))
        return true;
    if (this == editor->textView()) {
        const std::optional<PageEditor::ItemHit> hit = editor->itemHit(at, *this);
        if (hit && hit->blockID && (hit->kind != PageBlock::Kind::subtask || hit->offset < subtaskBoxWidth)) {
            editor->startBlockDrag(*hit->blockID, event.scenePosition(), at);
            return true;
        }
    }
    if (!isEnd && editor->handleItemClick(at, *this))
        return true;
    if (isLeftovers) {
        if (!editor->clickLeftover(at))
            editor->focusAtEnd();
        return true;
    }
    return false;
}

void PageTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (editor && editor->isDraggingBlock()) {
        // The button came up where this view never heard of it.
        if (!(event->buttons() & Qt::LeftButton))
            editor->cancelBlockDrag();
        else
            editor->dragBlockTo(event->scenePosition());
        event->accept();
        return;
    }
    kit::TextView::mouseMoveEvent(event);
    if (editor && event->buttons() == Qt::NoButton && isActiveWindow())
        pointerMoved(event->position());
}

void PageTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (editor && editor->isDraggingBlock() && event->button() == Qt::LeftButton) {
        event->accept();
        editor->endBlockDrag();
        return;
    }
    kit::TextView::mouseReleaseEvent(event);
}

void PageTextView::leaveEvent(QEvent* event)
{
    kit::TextView::leaveEvent(event);
    if (showsArrow) {
        showsArrow = false;
        viewport()->setCursor(Qt::IBeamCursor);
    }
    if (editor && this == editor->textView())
        editor->clearHover();
}

// A grab taken away (a menu or another window) ends a drag.
bool PageTextView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::UngrabMouse && editor)
        editor->cancelBlockDrag();
    return kit::TextView::viewportEvent(event);
}

// The window going inactive ends a drag and the hover.
void PageTextView::windowDeactivated()
{
    if (!editor)
        return;
    editor->cancelBlockDrag();
    if (this == editor->textView())
        editor->clearHover();
}

// The page view shows the hover of its cards; every view shows the arrow
// over a subtask's box, and the leftovers the I-beam over a title.
void PageTextView::pointerMoved(QPointF at)
{
    if (this == editor->textView())
        editor->updateHover(at, *this);
    const std::optional<PageEditor::ItemHit> hit = editor->itemHit(at, *this);
    const bool subtask = hit && hit->kind == PageBlock::Kind::subtask;
    if (subtask && hit->offset < subtaskBoxWidth) {
        viewport()->setCursor(Qt::ArrowCursor);
        showsArrow = true;
        return;
    }
    if (showsArrow || (isLeftovers && subtask)) {
        showsArrow = false;
        viewport()->setCursor(Qt::IBeamCursor);
    }
}

// What an input method still composes is typed before the press acts.
void PageTextView::commitComposition()
{
    if (!isComposing())
        return;
    QGuiApplication::inputMethod()->commit();
    if (!isComposing())
        return;
    const QTextLayout* layout = textCursor().block().layout();
    QInputMethodEvent commit;
    commit.setCommitString(layout ? layout->preeditAreaText() : QString());
    inputMethodEvent(&commit);
}

// A press inside the selection would drag the selected text out of the
// page: it places the caret there instead.
void PageTextView::keepSelectionFromDragging(const QMouseEvent& event)
{
    const kit::TextRange selection = selectedRange();
    if (selection.length == 0 || event.modifiers() != Qt::NoModifier)
        return;
    const int position = cursorForPosition(event.position().toPoint()).position();
    if (position >= selection.location && position <= selection.end())
        setSelectedRange({position, 0});
}

} // namespace tf::app
