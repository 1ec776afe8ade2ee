#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace tf {

// Ticked to-dos whose completion is not written yet. A tick draws the row
// ticked at once; the caller writes the completion after a short delay unless
// a second tap took it back. Every question takes the time it is asked at.
struct PendingCompletions {
    struct Entry {
        std::int64_t token = 0;
        QDateTime started;
        bool operator==(const Entry&) const = default;
    };

    // The seconds an entry counts as active after it was begun; longer than
    // any delay before the write, so the row stays ticked until the record is.
    static constexpr double lifetime = 3.0;

    std::map<QString, Entry> entries; // at most one per to-do
    std::int64_t nextToken = 0;       // the last token handed out

    // An entry that is no longer active still counts until it is ended.
    bool isEmpty() const { return entries.empty(); }

    // Starts (or restarts) the to-do's pending completion; tokens run 1, 2, 3, …
    // and are never reused, so every earlier token of the to-do goes stale.
    std::int64_t begin(const QString& taskID, const QDateTime& at);
    // Whether this token's completion is still the to-do's and still active.
    bool isCurrent(const QString& taskID, std::int64_t token, const QDateTime& at) const;
    bool contains(const QString& taskID, const QDateTime& at) const;
    // When the first of the entries active at `at` stops being active; none
    // when none is.
    std::optional<QDateTime> firstLapse(const QDateTime& at) const;
    void end(const QString& taskID);

    bool operator==(const PendingCompletions&) const = default;

private:
    const Entry* activeEntry(const QString& taskID, const QDateTime& at) const;
};

} // namespace tf
