/*
 * Walks down a menu tree one title at a time, searching each match's submenu for the next title.
 */
#include "kit/actions/MenuPath.h"

#include "kit/actions/ActionRouter.h"

#include <QAction>
#include <QMenu>

namespace tf::kit {

QAction* menuItemAtPath(const QList<QAction*>& items, const QStringList& path)
{
    QList<QAction*> level = items;
    QAction* found = nullptr;
    for (const QString& title : path) {
        found = nullptr;
        for (QAction* item : level) {
            if (item && !item->isSeparator() && ActionRouter::title(item) == title) {
                found = item;
                break;
            }
        }
        if (!found) {
            return nullptr;
        }
        // Without a submenu the level is empty: a further title fails, but a path ending here
        // still returns the item.
        level = found->menu() ? found->menu()->actions() : QList<QAction*>();
    }
    return found;
}

} // namespace tf::kit
