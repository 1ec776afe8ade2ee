#pragma once

class QObject;
class QWidget;

namespace tf {
struct ListRecord;
} // namespace tf

namespace tf::kit {
class UndoManager;
} // namespace tf::kit

namespace tf::app {

class AppModel;

// What a pane asks of the window it sits in: the window's undo steps and the
// few requests another pane answers. Panes reach one another only through
// this, the window's actions and the model, never through another pane's
// controller. The main window is the one host; a pane on its own (in a test)
// finds none. Main thread only.
class PaneHost {
public:
    // Makes `host`, a QObject that is a PaneHost, the host of `window`.
    static void attach(QWidget* window, QObject* host);
    // The object attached to `window`, if any.
    static QObject* hostObject(const QWidget* window);
    // The host of `window`, if it has one.
    static PaneHost* of(const QWidget* window);

    virtual kit::UndoManager& undoManager() = 0;
    // The window's model (the main window's own model() answers it), by
    // which the sharing window finds the main windows of its model.
    virtual AppModel& model() const = 0;
    // Opens the sharing of the selected list.
    virtual void shareList() = 0;
    // Deletes or leaves `list` as the sidebar's menu does, confirmations
    // included.
    virtual void deleteOrLeaveList(const ListRecord& list) = 0;
    // Gives the keyboard to the to-do list's table; false when the window
    // has none.
    virtual bool focusTaskList() = 0;

protected:
    PaneHost() = default;
    ~PaneHost() = default;
    PaneHost(const PaneHost&) = default;
    PaneHost& operator=(const PaneHost&) = default;
};

} // namespace tf::app
