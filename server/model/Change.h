#pragma once

#include "core/model/values/JSONValue.h"
#include "server/model/Access.h"
#include "server/store/RecordStore.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tf::server {

// What one committed change owes: the push reply's parts and one live
// "change" message per user in its audience.
struct ChangeResult {
    // The request's own record as stored (null when it has none).
    JSONValue object;
    // Every other written row the actor sees (before or after), gone ones
    // included; never the root nor a row that was only bumped as a container.
    JSONValue::Array changes;
    // (user id, payload of "change" on user:<id>), in audience order; the
    // payload is null for a user nobody listens for.
    std::vector<std::pair<QString, JSONValue>> messages;

    bool isEmpty() const { return messages.empty() && changes.empty() && object.isNull(); }
};

// The rows one request writes, inside its transaction. Each written row
// rises by exactly one revision however often it is touched; commit() then
// bumps the containers above the rows (lists, folders, the audience's own
// memberships and roots), counts user-level changes into the owner's
// personal fingerprint, and works out every user's message.
class Change {
public:
    // `shared`: facts kept across requests on this connection, if any.
    Change(sql::Handle& handle, QString actorId, QDateTime now, AccessCache* shared = nullptr);

    // The access facts from before this change's writes.
    AccessData& before() { return before_; }
    RecordStore& store() { return store_; }
    sql::Handle& handle() { return h_; }
    const QDateTime& now() const { return now_; }
    const QString& actorId() const { return actorId_; }

    // Stores a new record at revision 1 (`fields` may leave keys out: they
    // are null) and registers its id for `creatorId`.
    StoredRow create(const RecordKind& kind, const QString& id, const JSONValue::Object& fields, const QString& creatorId);
    // Applies `fields` over the stored ones. Nothing is written (and the
    // row stays out of the change) when no value differs. nullopt when the
    // row does not exist.
    std::optional<StoredRow> update(const RecordKind& kind, const QString& id, const JSONValue::Object& fields);
    // Writes the row again with its fields unchanged (revision + 1, content
    // revision kept), so that whoever sees it after the change gets it: a
    // row that comes into sight without changing. nullopt when it does not
    // exist.
    std::optional<StoredRow> rewrite(const RecordKind& kind, const QString& id);
    // Deletes the row, leaving a tombstone in this change's deletion group.
    void remove(const RecordKind& kind, const QString& id);
    // Brings a deleted record back under its id from its tombstone's JSON,
    // at `revision` (ChangeRestore.cpp).
    StoredRow restore(const RecordKind& kind, const QString& id, const JSONValue::Object& fields, std::int64_t revision);

    // The row the request is about: "object" of the reply.
    void setPrimary(const RecordKind& kind, const QString& id);
    bool touches(const RecordKind& kind, const QString& id) const;
    const QString& groupId() const { return groupId_; }

    // Each row written so far, as it was before the change and as it is
    // now (nullopt: not there); rows made and deleted within it included.
    template <class Fn>
    void eachWritten(Fn&& fn) const
    {
        for (const Touch& t : touched_)
            fn(*t.kind, t.before, t.after);
    }

    // How many rows were written so far, and those from the `first` on.
    std::size_t writtenCount() const { return touched_.size(); }
    template <class Fn>
    void eachWrittenFrom(std::size_t first, Fn&& fn) const
    {
        for (std::size_t i = first; i < touched_.size(); ++i)
            fn(i, *touched_[i].kind, touched_[i].before, touched_[i].after);
    }
    // The i-th written row as it is now, or as it was when it went; null
    // for one made and deleted within the change.
    const StoredRow* writtenRow(std::size_t i) const
    {
        const Touch& t = touched_[i];
        return t.after ? &*t.after : t.before ? &*t.before : nullptr;
    }

    // The i-th written row's wire form as it is now (null for one gone),
    // written once for the history, the messages and the reply.
    const JSONValue& wireOf(std::size_t i);

    // Works out, for the rows from the `first` on, who sees them after the
    // change and their wire forms now, so that commit() need not: for a
    // change made in parts whose caller's other requests wait for it, each
    // part's own rows.
    void formWritten(std::size_t first);

    // Whether anyone would read a user's message: only those are written
    // out (every row of the audience still rises). Unset: all are.
    using Listening = std::function<bool(const QString& userId)>;

    // Once, after the last write.
    ChangeResult commit(const Listening& listening = {});
    // After the commit: lets go of up to `rows` written rows, the last
    // first; whether none is left.
    bool letGoOf(std::size_t rows);

    // The most objects one message carries before it turns into a walk.
    static constexpr std::size_t maxMessageObjects = 200;

private:
    struct Touch {
        const RecordKind* kind;
        QString id;
        std::optional<StoredRow> before;
        std::optional<StoredRow> after;
        UserSet beforeViewers;
        UserSet afterViewers;
        // The row as sent, and as gone, written once for every message.
        JSONValue wire;
        JSONValue gone;
        // Both written already, and the row not written again since.
        bool formed = false;
        // The same for `wire` alone.
        bool wired = false;
    };
    using Key = std::pair<QString, QString>; // type, id

    Touch& touch(const RecordKind& kind, const QString& id, const std::optional<StoredRow>& current);
    static void form(Touch& t);
    static const JSONValue& wire(Touch& t);
    void pinContainers(const StoredRow& row);
    Touch* find(const QString& type, const QString& id);
    // The ids of the rows of a kind written so far.
    QStringList writtenIds(const RecordKind& kind) const;
    // Whether a written row decides who reaches what (AccessData).
    bool movesAccess() const;

    struct Containers {
        std::vector<QString> lists;
        std::vector<QString> folders;
    };
    Containers containers();
    static void addContainersOf(Containers& c, const Touch& t);
    // Every written row's viewers, before and after (`after`: access after
    // the change).
    UserSet audience(AccessData& after);
    // A row and its revision after the change.
    struct Bumped {
        QString type;
        QString id;
        std::int64_t revision;
    };
    // The rows of those in `told` (of the audience) are handed back.
    void bumpContainers(const Containers& c, const UserSet& audience, const UserSet& told, AccessData& after,
        std::map<QString, std::vector<Bumped>>& ownBumps);
    // Each audience member's root raised; those of `told` at their new revision.
    std::map<QString, Bumped> bumpRootsAndPersonal(const Containers& c, const UserSet& audience, const UserSet& told);
    // A container of the change whose memberships' users are exactly the
    // audience, and no row that moves access written: its memberships then
    // name the roots to raise. nullopt when there is none.
    struct MembersOf {
        const RecordKind* kind;
        QString column;
        QString containerId;
    };
    std::optional<MembersOf> audienceMembers(const Containers& c, const UserSet& audience);
    // A list or folder of the change, at its new revision, with the users
    // who saw it before and still see it.
    struct HeldContainer {
        QString type;
        QString id;
        std::int64_t revision;
        UserSet users;
    };
    std::vector<HeldContainer> heldContainers(const Containers& c, AccessData& after);
    JSONValue messageFor(const QString& userId, const Bumped* root, const std::vector<HeldContainer>& held,
        const std::vector<Bumped>& ownBumps);
    bool hiddenByParent(const Touch& t, const QString& userId);
    bool isSeen(const Touch& t, const QString& userId);
    // How many rows the user's message would carry, counted up to one past
    // the most; and the first of them.
    std::size_t seenBy(const QString& userId);
    JSONValue firstSeenBy(const QString& userId);
    // The primary row as the user sees it, else `first`.
    JSONValue primaryFor(const QString& userId, const JSONValue& first);

    sql::Handle& h_;
    RecordStore store_;
    AccessCache* shared_;
    AccessData before_;
    QString actorId_;
    QDateTime now_;
    QString groupId_;
    std::vector<Touch> touched_;
    // Where each (type, id) sits in touched_: a change of many rows finds
    // each of them without a walk through all the others.
    QHash<QString, std::size_t> index_;
    static QString keyOf(const QString& type, const QString& id) { return type + QLatin1Char('/') + id; }
    void reindex();
    std::optional<Key> primary_;
    bool committed_ = false;
    // What the formed rows (formWritten) add to the containers and the
    // audience, so that commit() only adds the rest; stale once a formed
    // row is written again or dropped.
    Containers formedContainers_;
    UserSet formedAudience_;
    bool formedStale_ = false;
};

} // namespace tf::server
