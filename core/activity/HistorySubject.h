#pragma once

#include <QString>

namespace tf {

// Whose change log to read: a to-do's (its own entries and its children's)
// or a list's (the list's and all its rows').
struct HistorySubject {
    // The request's one parameter: "task_id" or "list_id".
    QString parameter;
    QString id;

    static HistorySubject task(QString taskID) { return {QStringLiteral("task_id"), std::move(taskID)}; }
    static HistorySubject list(QString listID) { return {QStringLiteral("list_id"), std::move(listID)}; }

    bool operator==(const HistorySubject&) const = default;
};

} // namespace tf
