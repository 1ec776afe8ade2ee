#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QAbstractButton;

namespace tf::kit {
class ActionRouter;
class Popover;
} // namespace tf::kit

namespace tf::app {
class AppModel;
}

namespace tf::app::detail {

class AssignRow;

// The assignee picker under the detail pane's who chip: a row per person
// the to-do can be assigned to with a checkmark on the current one,
// "Unassign" when someone is assigned, and a note to share the list when
// nobody else can be chosen. Built once from the store as it opens; a pick
// assigns through the model and closes the picker at once.
class AssignPopover : public QWidget {
    Q_OBJECT

public:
    AssignPopover(AppModel& model, const QString& taskID, QWidget* parent = nullptr);

    // Opens a new picker under `anchor` (over it without room below);
    // "Share…" sends shareList: along `router`'s chain of the anchor's window.
    static kit::Popover* open(QWidget* anchor, AppModel& model, const QString& taskID,
        kit::ActionRouter* router = nullptr);
    // The picker shown last, while it exists.
    static QPointer<kit::Popover>& shown();

    const std::vector<AssignRow*>& rows() const { return rows_; }
    // The sharing note, when nobody else can be chosen; null otherwise.
    QWidget* shareNote() const { return note_; }

    // Assigns the row's person, or clears the assignee for "Unassign".
    void pick(AssignRow* row);

    static constexpr int contentWidth = 240;

signals:
    // "Share…" was pressed.
    void shareRequested();

private:
    void addNote();

    AppModel& model_;
    QString taskID_;
    std::vector<AssignRow*> rows_;
    QWidget* note_ = nullptr;
};

} // namespace tf::app::detail
