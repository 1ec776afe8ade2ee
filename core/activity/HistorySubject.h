#pragma once

#include <QString>

namespace tf {

// Whose change log to read: a to-do's (its own entries and its children's)
// or a list's (the list's and all its rows').
struct HistorySubject {
    enum class Kind { task, list };

    Kind kind = Kind::task;
    QString id;

    static HistorySubject task(QString taskID) { return {Kind::task, std::move(taskID)}; }
    static HistorySubject list(QString listID) { return {Kind::list, std::move(listID)}; }

    // The log request's one parameter: "task_id" or "list_id".
    QString parameter() const { return kind == Kind::task ? QStringLiteral("task_id") : QStringLiteral("list_id"); }

    bool operator==(const HistorySubject&) const = default;
};

} // namespace tf
