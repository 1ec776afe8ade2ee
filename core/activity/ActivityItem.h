#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace tf {

// One thing another person or an agent did that concerns the signed-in
// user. Derived afresh from the local database (or from the server's
// history) on every call; never stored.
struct ActivityItem {
    enum class Kind { created, completed, commented, mentioned, assigned, joined, invited, deleted, changed };
    static const std::array<Kind, 9>& allKinds();
    // Exactly the nine raw values, letter case counting.
    static std::optional<Kind> kindFromRawValue(QStringView raw);
    static QString rawValue(Kind kind);

    // Set once by the constructor.
    Kind kind = Kind::created;
    std::optional<QString> actorID;
    // The client the actor acted through, as the record stored it.
    std::optional<QString> via;
    QDateTime at;
    std::optional<QString> taskID;
    std::optional<QString> listID;
    QString text;

    // Filled in afterwards.
    std::optional<QString> taskTitle;
    std::optional<QString> listTitle;
    std::optional<QString> membershipID;
    bool unread = false;
    bool taskDone = false;
    std::int64_t taskComments = 0;
    std::optional<QString> historyID;
    std::optional<QString> detail;

    ActivityItem(Kind kind, std::optional<QString> actorID, QDateTime at, std::optional<QString> taskID,
        std::optional<QString> listID, QString text, std::optional<QString> via,
        std::optional<QString> taskTitle = std::nullopt, std::optional<QString> listTitle = std::nullopt,
        bool unread = false);

    // The history id, else "<kind>:<task or list id>:<seconds>". Not unique:
    // two items of one kind on one to-do at one instant share it, so nothing
    // may key a collection by it alone.
    QString id() const;

    bool operator==(const ActivityItem&) const = default;
};

// Seconds since 1970 in the shortest decimal form that reads back as the
// same double, always with a fractional part ("1700000000.0").
QString activitySeconds(const QDateTime& at);

} // namespace tf
