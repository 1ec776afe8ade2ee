#pragma once

#include "app/shell/Selection.h"
#include "core/model/records/ListRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMimeData;

namespace tf {
class Store;
}

namespace tf::kit {
class ActionRouter;
}

namespace tf::app {

// What a script's names point at in the running program: lists and the
// selection by title, menu items by title or tag, windows, views and
// buttons. Exact texts, the first match wins; none when nothing matches,
// never an error. Reads only. Main thread only.
namespace ScriptFinders {

// A smart list by raw name; else the first list of that title in store
// order ("Inbox" also the inbox); else a pending invitation to a list, then
// to a shared folder, of that title.
std::optional<Selection> resolveSelection(const QString& name, const Store& store);
std::optional<ListRecord> list(const QString& title, const Store& store);

std::optional<QAction*> menuItem(const QString& title, const QList<QAction*>& items);
// The first item with that tag and a title.
std::optional<qsizetype> menuIndex(int tag, const QList<QAction*>& items);
std::optional<qsizetype> menuIndex(const QString& title, const QList<QAction*>& items);
QStringList menuTitles(const QList<QAction*>& items);
// A routed item as its responder answers it now (none answering: off); an
// item of its own, as it stands; a separator is never enabled.
bool isMenuItemEnabled(QAction* item, kit::ActionRouter& router, QWidget* window);
std::optional<bool> isEnabled(std::optional<QAction*> item, kit::ActionRouter& router, QWidget* window);

// The first window that shows and whose title begins with `prefix`.
QWidget* visibleWindow(const QString& prefix);

// Depth first in child order; a view of the class is taken and not searched
// further.
template <typename View>
QList<View*> views(QWidget* root)
{
    QList<View*> out;
    if (!root) {
        return out;
    }
    for (QObject* child : root->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow()) {
            continue;
        }
        if (auto* match = qobject_cast<View*>(widget)) {
            out << match;
        } else {
            out << views<View>(widget);
        }
    }
    return out;
}
QList<QWidget*> buttons(const QList<QWidget*>& among);

// One drag item per text, under the program's type of dragged to-dos.
std::vector<std::unique_ptr<QMimeData>> pasteboardItems(const QStringList& texts);

} // namespace ScriptFinders
} // namespace tf::app
