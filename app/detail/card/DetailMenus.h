#pragma once

class QMenu;
class QWidget;

namespace tf::kit {
class ActionRouter;
}

namespace tf::app {
class TaskDetailViewController;
}

namespace tf::app::detail {

// The detail pane's plus and options menus, built afresh from the shown
// to-do on each click. Titles taken from data show as plain text.
class DetailMenus {
public:
    // Items of one section of the "Link an Item" submenu.
    static constexpr int candidateCap = 40;

    static QMenu* plusMenu(TaskDetailViewController& pane);
    // "Delete" is sent up `router`'s chain of the pane's window and is
    // disabled when nobody there deletes to-dos (or without a router).
    static QMenu* optionsMenu(TaskDetailViewController& pane, kit::ActionRouter* router);
    // Shows `menu` without waiting, 4 px under `anchor`'s bottom edge;
    // the menu deletes itself once closed.
    static void popUp(QMenu* menu, QWidget* anchor);
};

} // namespace tf::app::detail
