#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QAction;
class QMenu;

namespace tf::kit {

// A text colour for one menu item. Qt's menus colour every item alike, so
// the menus that show such an item draw through a style of ours that looks
// the item's colour up.
namespace MenuInk {

// Gives the action its colour and makes every menu that shows it draw it,
// also a menu it is added to later.
void set(QAction& action, const QColor& color);
std::optional<QColor> of(const QAction& action);
// Draws the end of the action's text, `tail` (as the title ends, after a
// space), in its own colour: an agent's owner after the agent's name. A
// selected item draws whole in the highlight's colour.
void setTail(QAction& action, const QString& tail, const QColor& color);
std::optional<QString> tailOf(const QAction& action);
// Makes a menu draw its items' colours; set does this for every menu that
// gets an inked action.
void install(QMenu& menu);

} // namespace MenuInk
} // namespace tf::kit
