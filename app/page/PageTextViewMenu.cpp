/*
 * Shows the secondary click's menu: the editor's item menu if there is one, otherwise the standard
 * text menu.
 */
#include "app/page/PageTextView.h"

#include "app/page/PageEditor.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>

namespace tf::app {

void PageTextView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    std::unique_ptr<QMenu> menu;
    if (editor && !isEnd)
        menu = editor->itemMenu(event->pos(), *this);
    if (!menu && !isLeftovers) {
        // The standard menu expects a document position, so the scroll offset is added.
        const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
        menu.reset(createStandardContextMenu(event->pos() + scrolled));
    }
    if (!menu)
        return;
    // popup() returns at once, so the menu must outlive this call; it is deleted after hiding or
    // with the view.
    QMenu* shown = menu.release();
    connect(shown, &QMenu::aboutToHide, shown, &QObject::deleteLater);
    connect(this, &QObject::destroyed, shown, &QObject::deleteLater);
    shown->popup(event->globalPos());
}

} // namespace tf::app
