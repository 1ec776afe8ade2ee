#pragma once

#include <QColor>

#include <optional>

class QAction;
class QMenu;

namespace tf::kit {

// A text colour for one menu item. Qt's menus colour every item alike, so
// the menus that show such an item draw through a style of ours that looks
// the item's colour up.
namespace MenuInk {

// Gives the action its colour and makes every menu it is in now draw it.
void set(QAction& action, const QColor& color);
std::optional<QColor> of(const QAction& action);
// Makes a menu draw its items' colours (done by set for the menus the
// action is in already; a menu that gets the action later calls this).
void install(QMenu& menu);

} // namespace MenuInk
} // namespace tf::kit
