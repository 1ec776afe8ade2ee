#pragma once

#include "platform/error/TfError.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace tf::kit {

// Misuse of the grouping calls (ending a group that was never begun,
// undoing inside an open group).
class UndoError : public TfError {
public:
    using TfError::TfError;
};

// Undo of one window or editor, with the semantics the commands rely on:
// closures registered against a target, grouped (by default everything
// registered in one turn of the event loop is one step), named ("Complete"
// gives the menu title "Undo Complete"), redo registered by the undo closure
// itself while it runs, removal by target and a limit on the steps kept.
// A step whose targets are all gone is dropped rather than offered.
class UndoManager : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void()>;

    explicit UndoManager(QObject* parent = nullptr);
    ~UndoManager() override;

    // Registers `action` against `target` (which may be null: kept until
    // removeAllActions()). While undoing it becomes part of the redo step;
    // otherwise it joins the open group, or opens one for this turn of the
    // event loop, and clears the redo steps unless redoing.
    void registerUndo(QObject* target, Action action);
    // Names the step being built (or the newest step when none is open).
    void setActionName(const QString& name);

    // Ends the step this event turn is building, so that what is
    // registered next in the same turn undoes on its own. Explicit groups
    // must be ended first.
    void closeStep();

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return groupingLevel_; }
    bool groupsByEvent() const { return groupsByEvent_; }
    void setGroupsByEvent(bool on);

    bool canUndo() const;
    bool canRedo() const;
    // Closes the group opened for this event turn, then undoes one step.
    void undo();
    void redo();
    bool isUndoing() const { return undoing_; }
    bool isRedoing() const { return redoing_; }

    QString undoActionName() const;
    QString redoActionName() const;
    // "Undo", or "Undo " and the action name; likewise for redo.
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;

    void removeAllActions();
    void removeAllActions(QObject* target);

    // Steps kept on each side; 0 keeps all.
    int levelsOfUndo() const { return levels_; }
    void setLevelsOfUndo(int levels);

    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return disabled_ == 0; }

signals:
    // Undo or redo availability or a name changed (menu titles follow it).
    void changed();
    // A new undo step began from an ordinary registration (not from undo
    // or redo).
    void stepOpened();

private:
    struct Entry {
        QPointer<QObject> target;
        bool hasTarget = false;
        Action action;
        bool alive() const { return !hasTarget || target; }
    };
    struct Group {
        std::vector<Entry> entries;
        QString name;
        bool alive() const;
    };

    enum class Side { undo, redo };
    std::deque<Group>& stack(Side side) { return side == Side::undo ? undoStack_ : redoStack_; }
    Group* openGroup();
    void closeTopGroup();
    void closeEventGroup(int serial);
    void run(Side from);
    void push(Side side, Group group);
    void prune() const;
    void trim(std::deque<Group>& steps) const;

    mutable std::deque<Group> undoStack_;
    mutable std::deque<Group> redoStack_;
    // The groups being built, outermost first (nested groups merge into
    // their parent when they end).
    std::vector<Group> building_;
    int groupingLevel_ = 0;
    bool eventGroupOpen_ = false;
    // Tells the queued close of a turn's group from a later group's.
    int eventGroupSerial_ = 0;
    bool closeWhenOuterEnds_ = false;
    bool groupsByEvent_ = true;
    bool undoing_ = false;
    bool redoing_ = false;
    int levels_ = 0;
    int disabled_ = 0;
    // The group that undo or redo fills with the opposite side's actions.
    Group* replay_ = nullptr;
};

} // namespace tf::kit
