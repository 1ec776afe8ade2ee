#pragma once

#include "app/shell/Place.h"
#include "app/shell/Selection.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSettings;

namespace tf {
class Store;
}

namespace tf::app {

// A window's selection and its back and forward history over the session's
// store. It posts nothing itself: the window model turns the hooks into its
// signals and runs its own steps (the item filter, presence) from them.
// Main thread only.
class SelectionHistory {
public:
    struct Hooks {
        // The selection changed, or a history step finished.
        std::function<void()> selectionDidChange;
        // The selected to-dos took a different value.
        std::function<void()> taskSelectionDidChange;
        // A new selection puts the item filter back to all.
        std::function<void()> resetItemFilter;
        // Runs after each change of the selection or the selected to-dos.
        std::function<void()> updatePresence;
    };

    // Places kept on the back stack; the oldest goes first.
    static constexpr std::size_t backLimit = 100;
    // The user default that remembers the last list or smart list.
    static inline const QString lastSelectionKey = QStringLiteral("lastSelection");

    SelectionHistory(const Store& store, QSettings& settings, Hooks hooks);
    ~SelectionHistory();

    const std::optional<Selection>& selection() const { return selection_; }
    void setSelection(const std::optional<Selection>& selection);

    const QStringList& selectedTaskIDs() const { return selectedTaskIDs_; }
    void setSelectedTaskIDs(const QStringList& ids);

    // One step back (true) or forward (false); a place whose list can no
    // longer be read is dropped on the way.
    void navigate(bool back);
    void goBack() { navigate(true); }
    void goForward() { navigate(false); }
    const std::vector<Place>& backStack() const { return backStack_; }
    const std::vector<Place>& forwardStack() const { return forwardStack_; }

    // Set when the session began with a new account: the repair moves the
    // selection to the starting list while the account holds only its inbox.
    bool startsNewAccount() const { return startsNewAccount_; }
    void setStartsNewAccount(bool starts) { startsNewAccount_ = starts; }

    // Keeps the selection showing something that exists; run before every
    // store-change signal.
    void repairSelection();

    std::optional<QString> selectionKey() const { return app::selectionKey(selection_); }
    // The selected list (whether or not it still exists), else the inbox.
    std::optional<QString> targetListID() const;

    // The place "lastSelection" names; none when it names nothing usable.
    static std::optional<Selection> lastSelection(const QSettings& settings);

private:
    bool listExists(const QString& listID) const;
    QStringList existingTasks(const QStringList& ids) const;
    std::optional<QString> firstInbox() const;
    void remember(const Selection& selection);
    bool repairForNewAccount();
    static void run(const std::function<void()>& hook);

    const Store& store_;
    // The settings' file as this history remembers in it: the place goes to
    // the disk off this thread, and every QSettings of the file reads it at
    // once.
    std::unique_ptr<QSettings> remembered_;
    Hooks hooks_;
    std::optional<Selection> selection_;
    QStringList selectedTaskIDs_;
    std::vector<Place> backStack_;
    std::vector<Place> forwardStack_;
    bool navigating_ = false;
    bool repairing_ = false;
    bool startsNewAccount_ = false;
};

} // namespace tf::app
