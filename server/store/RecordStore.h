#pragma once

#include "platform/sql/Handle.h"
#include "server/store/StoredRow.h"

#include <optional>
#include <vector>

namespace tf::server {

// Reads and writes records of any kind through one transaction's handle.
// Table and column names come only from the kind descriptors; every value
// is bound.
class RecordStore {
public:
    explicit RecordStore(sql::Handle& handle) : h_(handle) {}

    std::optional<StoredRow> fetch(const RecordKind& kind, const QString& id);
    // Rows whose `column` (a field of the kind) equals `value`.
    std::vector<StoredRow> where(const RecordKind& kind, const QString& column, const QString& value);
    // Rows whose `column` holds any of `values`: one statement however
    // many there are.
    std::vector<StoredRow> whereAny(const RecordKind& kind, const QString& column, const QStringList& values);
    // What a bump of a user's own rows needs of each: no other field is
    // decoded.
    struct Owned {
        QString id;
        QString userId;
        std::int64_t revision = 0;
    };
    // A container bump of the rows of a kind with an owner (`user_id`)
    // whose `column` holds any of `values` and whose owner is one of
    // `owners`, but for those in `skip`: revision + 1, in one statement that
    // hands back each bumped row at its new revision.
    std::vector<Owned> bumpOwned(const RecordKind& kind, const QString& column, const QStringList& values,
        const QStringList& owners, const QStringList& skip);
    // The same bump when no one is to be told of it: nothing handed back.
    void bumpOwnedQuietly(const RecordKind& kind, const QString& column, const QStringList& values,
        const QStringList& owners, const QStringList& skip);
    std::vector<StoredRow> fetchMany(const RecordKind& kind, const QStringList& ids);

    void insert(const StoredRow& row);
    void update(const StoredRow& row);
    void remove(const RecordKind& kind, const QString& id);
    // A container bump: revision + 1, content unchanged.
    void bump(const RecordKind& kind, const QString& id);
    // The same for every row whose `column` (a field of the kind) is `value`.
    void bumpWhere(const RecordKind& kind, const QString& column, const QString& value);
    // The same, handing back each bumped row of a kind with an owner.
    std::vector<Owned> bumpAllOf(const RecordKind& kind, const QString& column, const QString& value);
    // A container bump of the rows of a kind with an owner whose owner
    // holds a row of `members` whose `column` is `value` (the users of a
    // container's memberships): one statement, with no list of users to
    // build and bind; the roots of a list's members rise through the list's
    // count alone (RootRises). The bumped rows of the owners in `told` are
    // handed back (others' may come along); none when it is empty.
    std::vector<Owned> bumpOwnedByMembers(const RecordKind& kind, const RecordKind& members, const QString& column,
        const QString& value, const QStringList& told);

    sql::Handle& handle() { return h_; }

    // A table for every record kind, with the indexes of the lookups by
    // list, folder, user and address.
    static void createTables(sql::Handle& h);
    // CREATE TABLE text for a kind.
    static QString createTable(const RecordKind& kind);
    // Moves the list memberships into a table ordered by list, rows kept.
    static void keepMembershipsByList(sql::Handle& h);

private:
    // The bump's statement (none when it can bump nothing), its values
    // added to `args`.
    static std::optional<QString> ownedWhere(const RecordKind& kind, const QString& column, const QStringList& values,
        const QStringList& owners, const QStringList& skip, sql::Arguments& args);
    StoredRow decode(const RecordKind& kind, const sql::Row& row) const;
    static QString columns(const RecordKind& kind);

    sql::Handle& h_;
};

} // namespace tf::server
