#pragma once

// Test code only: a table's context menu opened at a point and handed over
// while it shows, and a menu's items read as short texts.

#include "kit/actions/ActionRouter.h"
#include "kit/tables/RowTable.h"
#include "testing/app/AppModelFixture.h"

#include <QAction>
#include <QMenu>

#include <functional>

namespace tf::testing {

// Opens the table's context menu at a point of its viewport and hands it
// over while it shows; it closes afterwards.
inline void withContextMenu(kit::RowTable& table, const QPoint& at, const std::function<void(QMenu&)>& use)
{
    table.setMenuRunner([use](QMenu& menu, const QPoint& where) {
        menu.popup(where);
        drainEvents();
        use(menu);
        menu.hide();
        drainEvents();
    });
    table.openContextMenu(at);
    drainEvents();
}

// Each item as its title, "—" for a separator, "Title >" for a submenu,
// with " (off)" when disabled and " ✓" when ticked; hidden ones left out.
inline QStringList menuItems(const QMenu& menu)
{
    QStringList out;
    for (const QAction* item : menu.actions()) {
        if (!item->isVisible()) {
            continue;
        }
        if (item->isSeparator()) {
            out.append(QStringLiteral("—"));
            continue;
        }
        QString text = kit::ActionRouter::title(item);
        if (text.isEmpty()) {
            text = item->text();
        }
        if (item->menu()) {
            text += QStringLiteral(" >");
        }
        if (!item->isEnabled()) {
            text += QStringLiteral(" (off)");
        }
        if (item->isChecked()) {
            text += QStringLiteral(" \u2713");
        }
        out.append(text);
    }
    return out;
}

inline QMenu* submenuTitled(const QMenu& menu, const QString& title)
{
    for (const QAction* item : menu.actions()) {
        if (item->menu() && item->text() == title) {
            return item->menu();
        }
    }
    return nullptr;
}

inline QAction* itemTitled(const QMenu& menu, const QString& title)
{
    for (QAction* item : menu.actions()) {
        if (kit::ActionRouter::title(item) == title) {
            return item;
        }
    }
    return nullptr;
}

// Chooses an item of an open menu (opening its menu first); false when
// there is no such item.
inline bool chooseItem(QMenu& menu, const QString& title)
{
    QAction* found = itemTitled(menu, title);
    if (!found) {
        return false;
    }
    emit menu.aboutToShow();
    found->trigger();
    drainEvents();
    return true;
}

} // namespace tf::testing
