#pragma once

#include "core/model/records/RecordTypes.h"
#include "core/sync/EditContext.h"
#include "platform/sql/Handle.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace tf {

// Lists and to-dos. Each edit works offline and never takes the network
// turn: the rows and their queue entries go in one write, which a failure
// rolls back whole.
class TaskEdits {
public:
    explicit TaskEdits(EditContext context) : context_(std::move(context)) {}

    // The optional facts of a new to-do.
    struct NewTask {
        bool starred = false;
        std::optional<QString> dueDate;
        // Used unchanged when given.
        std::optional<QString> id;
        // Absent: the setting "new_todo_position" decides.
        std::optional<bool> atTop;
    };

    // A personal list gets the user's owner membership (not queued: the
    // list's create carries it); a list in a shared folder goes after the
    // folder's last list and gets none.
    ListRecord createList(const QString& title, const std::optional<QString>& privateFolderID = std::nullopt,
                          const std::optional<QString>& sharedFolderID = std::nullopt);
    void renameList(const QString& listID, const QString& title);
    void deleteList(const QString& listID);
    // A to-do added at the top also goes below the starred ones in the
    // user's hand-sorted order; when that fails, the error reaches the
    // caller although the to-do is created and queued.
    TaskRecord createTask(const QString& listID, const QString& title, const NewTask& options);
    // The write of a new to-do with its final `atTop`, inside the caller's write.
    TaskRecord createTaskImpl(const QString& listID, const QString& title, const NewTask& options, bool atTop,
                              sql::Handle& h) const;
    // The same at the key the caller worked out; the list and its room are
    // the caller's to check.
    TaskRecord createTaskAt(const QString& listID, const QString& title, const NewTask& options,
                            const QString& position, sql::Handle& h) const;
    // `change` runs twice (on a copy first, then on the stored row), so it
    // must be free of side effects.
    void updateTask(const QString& taskID, const std::function<void(TaskRecord&)>& change);
    // Completing stamps the time and the user; pages, links and files cannot
    // be completed, but any item can be reopened.
    void completeTask(const QString& taskID, bool done);
    // Neither the target's existence nor its room is checked; without a
    // position the to-do goes after the target's last one.
    void moveTask(const QString& taskID, const QString& listID, const std::optional<QString>& position = std::nullopt);
    void deleteTask(const QString& taskID);

    // The same edits of many to-dos, each as the one above would make it, in
    // order, in one write that ends once `budget` is spent (after one to-do
    // at least); the result is how many went in. The first that fails ends
    // the call with its error, the ones before it stored.
    static constexpr std::chrono::microseconds unbounded = std::chrono::microseconds::max();
    qsizetype completeTasks(const QStringList& taskIDs, bool done, std::chrono::microseconds budget = unbounded);
    qsizetype moveTasks(const QStringList& taskIDs, const QString& listID, std::chrono::microseconds budget = unbounded);
    // `stored`, when given, says how many went in, also when the call throws.
    qsizetype deleteTasks(const QStringList& taskIDs, std::chrono::microseconds budget = unbounded,
                          qsizetype* stored = nullptr);
    // The stored to-do, or EngineError::notFound with its id.
    TaskRecord existingTask(const QString& taskID) const;

private:
    using Step = std::function<void(const QString&, sql::Handle&)>;
    qsizetype inOneWrite(const QStringList& taskIDs, std::chrono::microseconds budget, const Step& step,
                         qsizetype* stored = nullptr) const;
    void complete(const QString& taskID, bool done, sql::Handle& h) const;
    void move(const QString& taskID, const QString& listID, const std::optional<QString>& position,
              sql::Handle& h) const;

    EditContext context_;
};

} // namespace tf
