#pragma once

#include "core/model/values/JSONValue.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace tf {

// One entry of the server's change log of a to-do or a list: who changed
// what, when, through which client, and the fields that changed. Read
// leniently: the server's wording may change, the log must still show.
struct HistoryEntry {
    QString id;
    // What changed: "task", "list", "note", "comment", ...
    QString entity;
    QString entityID;
    // "created", "updated", "deleted", ...
    QString action;
    // The name of who acted.
    QString actor = QStringLiteral("Someone");
    // What was done, worded by the server to follow the actor's name.
    QString text;
    // The server's ISO 8601 time, kept as text; parsed only to be shown.
    QString at;
    std::optional<QString> actorID;
    // The client or connection the change came through.
    std::optional<QString> via;
    std::optional<QString> taskID;
    std::optional<QString> listID;
    std::optional<QString> title;
    // A short description of the change.
    std::optional<QString> change;
    // Each changed field with its new value (JSON null when the server gave none).
    std::map<QString, JSONValue> changes;
    std::optional<QString> taskTitle;
    std::optional<QString> listTitle;
    bool taskDone = false;
    std::int64_t taskComments = 0;

    // Never fails: a member that is missing or of another type takes its
    // default, and anything but an object gives an entry of defaults.
    static HistoryEntry fromJSON(const JSONValue& json);

    // An internet date-time with or without fractional seconds, "Z" or a
    // numeric offset (with or without its colon); none for anything else.
    static std::optional<QDateTime> date(const QString& text);

    // The actor's name, a space, then the server's wording.
    QString sentence() const;
    // Only these entities can be put back; the server refuses the others.
    bool restorable() const;

    bool operator==(const HistoryEntry&) const = default;
};

} // namespace tf
