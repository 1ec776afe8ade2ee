/*
 * Checks that databases from before a given step come through the remaining migrations with their
 * data intact. The tests follow one path: migrateUpTo() stops short of the named step, old rows
 * are written, ServerSchema::migrate() applies the rest, and the result is read back. Where rows
 * must stay as they were, rowsOf() takes a text snapshot before and after. RecordStore, IdRegistry
 * and HistoryLog then show that lookups and later changes work on the migrated rows.
 */
#include "server/ServerSchema.h"

#include "platform/sql/Database.h"
#include "platform/sql/Handle.h"
#include "platform/sql/SqlError.h"
#include "platform/sql/Value.h"
#include "server/model/HistoryLog.h"
#include "server/model/IdRegistry.h"
#include "server/store/RecordKind.h"
#include "server/store/RecordStore.h"

#include <QTemporaryDir>

#include <cstdint>

#include <gtest/gtest.h>

namespace tf::server {
namespace {

// The database as it was before the named step of the migrations.
void migrateUpTo(sql::Database& db, const QString& step)
{
    const sql::Migrator all = ServerSchema::migrator();
    const qsizetype before = all.identifiers().indexOf(step);
    // An unknown name gives -1, and the first step gives 0 with nothing before it. A failed ASSERT
    // leaves this function but not its caller, which is why the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_GT(before, 0) << step.toStdString();
    // "v7 account emails" has index 7, so the seven steps from "v1 records" to "v6 avatars" run.
    all.prefix(before).run(db);
}

// A data folder made before accounts had several addresses keeps every
// account reachable by its address.
TEST(ServerSchema, AccountsOfAnOlderDatabaseKeepTheirAddressAsMain)
{
    QTemporaryDir dir;
    sql::Database db(dir.filePath(QStringLiteral("server.sqlite")));
    ASSERT_NO_FATAL_FAILURE(migrateUpTo(db, QStringLiteral("v7 account emails")));
    db.write([](sql::Handle& h) {
        // At this point an account's address lives in the users row itself; account_emails does
        // not exist until v7.
        h.execute(QStringLiteral("INSERT INTO users (id, revision, content_revision, name, email) VALUES"
                                 " ('u1', 1, 1, 'Ann', 'ann@example.org'), ('u2', 1, 1, 'Bo', 'bo@example.org')"));
    });
    // The test writes to users alone, so the rows read below can come from nowhere but the
    // migration.
    ServerSchema::migrate(db);
    const auto rows = db.read([](sql::Handle& h) {
        QStringList out;
        for (const sql::Row& row : h.query(QStringLiteral("SELECT email, user_id, main FROM account_emails ORDER BY email")))
            out << QStringLiteral("%1 %2 %3").arg(row.text(0), row.text(1)).arg(row.integer(2));
        return out;
    });
    // The closing 1 is the main column: the one address an account had becomes its main address.
    EXPECT_EQ(rows, (QStringList{"ann@example.org u1 1", "bo@example.org u2 1"}));
}

// Every row of a table as text, ordered by `order`.
QStringList rowsOf(sql::Database& db, const QString& table, const QString& columns, const QString& order)
{
    return db.read([&](sql::Handle& h) {
        QStringList out;
        // Table and column names cannot be bound as arguments, so they are put into the text of
        // the query.
        for (const sql::Row& row : h.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns, table, order))) {
            QStringList values;
            for (int i = 0; i < row.columnCount(); ++i) {
                const sql::Value& v = row.at(i);
                // An empty text stays apart from NULL. A real or a blob would read as "null" too,
                // so this suits columns of texts and integers.
                values << (v.text() ? *v.text() : v.integer() ? QString::number(*v.integer()) : QStringLiteral("null"));
            }
            out << values.join(QLatin1Char('|'));
        }
        return out;
    });
}

// Keeps the order of the entries, so a comparison checks both which entries a lookup finds and how
// it sorts them.
QStringList entryIds(const std::vector<HistoryLog::Entry>& entries)
{
    QStringList out;
    for (const HistoryLog::Entry& e : entries)
        out << e.id;
    return out;
}

// The step that rebuilds the memberships, the id registry and the history
// keeps every row and what each lookup finds: memberships of two lists made
// in turns, an entry of a to-do moved from one list to the other.
TEST(ServerSchema, RowsRebuiltForFewerPagesKeepWhatTheyHeld)
{
    QTemporaryDir dir;
    sql::Database db(dir.filePath(QStringLiteral("server.sqlite")));
    ASSERT_NO_FATAL_FAILURE(migrateUpTo(db, QStringLiteral("v14 fewer pages a write")));
    db.write([](sql::Handle& h) {
        // Ids fall while revisions rise, so the order of insertion differs from the order by id: i
        // = 0 writes m5 with revision 1 in list A, i = 1 writes m4 with revision 2 in B, and so on
        // to m0 with revision 6 in B. The inviter is NULL for i = 0 and 3, which are m5 and m2, so
        // the snapshot covers NULLs as well.
        for (int i = 0; i < 6; ++i) {
            h.execute(QStringLiteral("INSERT INTO list_memberships (id, revision, content_revision, user_id, list_id, role, can_invite,"
                                     " status, sidebar_position, invited_by_id, private_folder_id) VALUES (?, ?, 1, ?, ?, 'editor', 0,"
                                     " 'accepted', 'a1', ?, NULL)"),
                {QStringLiteral("m%1").arg(5 - i), static_cast<long long>(i + 1), QStringLiteral("u%1").arg(i), i % 2 ? QStringLiteral("B") : QStringLiteral("A"),
                    i % 3 ? sql::Value(QStringLiteral("u0")) : sql::Value()});
            // The registry gets the same id and revision as the membership, so both tables can be
            // checked against the same numbers.
            IdRegistry::add(h, QStringLiteral("m%1").arg(5 - i), QStringLiteral("list_membership"), QStringLiteral("u0"), static_cast<std::int64_t>(i + 1));
        }
        // Marks m2 in the registry alone; its membership row stays. The rebuilt registry has to
        // carry the flag over.
        h.execute(QStringLiteral("UPDATE ids SET deleted = 1 WHERE id = 'm2'"));
        // The five placeholders take id, action, list_id, from_list_id and at_ms, in this order.
        const QString entry = QStringLiteral("INSERT INTO history (id, entity, entity_id, action, task_id, list_id, from_list_id, at_ms,"
                                             " entry, before, after) VALUES (?, 'task', 't1', ?, 't1', ?, ?, ?, '{}', NULL, '{}')");
        // As entries were written before: no list left, as an empty text.
        h.execute(entry, {QStringLiteral("h1"), QStringLiteral("created"), QStringLiteral("A"), QString(), 1000LL});
        // Moves t1 from A to B, so this one entry belongs to the history of both lists.
        h.execute(entry, {QStringLiteral("h2"), QStringLiteral("updated"), QStringLiteral("B"), QStringLiteral("A"), 2000LL});
        h.execute(entry, {QStringLiteral("h3"), QStringLiteral("updated"), QStringLiteral("B"), QString(), 3000LL});
    });
    // The columns are named because later steps may add others to the table, and "*" would then
    // differ although no old value changed.
    const QString memberColumns = QStringLiteral("id, revision, content_revision, user_id, list_id, role, can_invite, status,"
                                                 " sidebar_position, invited_by_id, private_folder_id");
    const QStringList members = rowsOf(db, QStringLiteral("list_memberships"), memberColumns, QStringLiteral("id"));
    // Here "*" is meant: the columns of ids and their order have to come out the same too.
    const QStringList ids = rowsOf(db, QStringLiteral("ids"), QStringLiteral("*"), QStringLiteral("id"));
    // Without this, two empty snapshots would compare as equal and prove nothing.
    ASSERT_EQ(members.size(), 6);

    ServerSchema::migrate(db);
    EXPECT_EQ(rowsOf(db, QStringLiteral("list_memberships"), memberColumns, QStringLiteral("id")), members);
    EXPECT_EQ(rowsOf(db, QStringLiteral("ids"), QStringLiteral("*"), QStringLiteral("id")), ids);
    // From here on the rows are read through the classes that use the tables, which shows that
    // their lookups fit the rebuilt form.
    db.write([](sql::Handle& h) {
        RecordStore store(h);
        const auto m4 = store.fetch(RecordKinds::listMembership(), QStringLiteral("m4"));
        ASSERT_TRUE(m4);
        // m4 was written at i = 1, hence list B and revision 2.
        EXPECT_EQ(m4->text(QStringLiteral("list_id")), QStringLiteral("B"));
        EXPECT_EQ(m4->revision, 2);
        // List A got the rows of i = 0, 2 and 4, which are m5, m3 and m1.
        EXPECT_EQ(store.where(RecordKinds::listMembership(), QStringLiteral("list_id"), QStringLiteral("A")).size(), 3u);
        const auto m2 = IdRegistry::lookup(h, QStringLiteral("m2"));
        ASSERT_TRUE(m2);
        EXPECT_TRUE(m2->deleted);
        // m2 was written at i = 3, so its revision is 4; marking it deleted did not change that.
        EXPECT_EQ(m2->revision, 4);
        // A membership's id stays its own in every list.
        EXPECT_THROW(h.execute(QStringLiteral("INSERT INTO list_memberships (id, revision, content_revision, user_id, list_id)"
                                              " VALUES ('m3', 1, 1, 'u9', 'B')")),
            sql::SqlError);

        // The list a to-do left still holds the move; a later entry goes first.
        EXPECT_EQ(entryIds(HistoryLog::ofList(h, QStringLiteral("A"), 10)), (QStringList{"h2", "h1"}));
        // h1 is missing because t1 was still in A when it was written; h2 brought t1 into B and h3
        // changed it there.
        EXPECT_EQ(entryIds(HistoryLog::ofList(h, QStringLiteral("B"), 10)), (QStringList{"h3", "h2"}));
        // Moves t1 back from B to A. As it is written after the migration, it shows that lookups
        // find new rows and not just those carried over.
        h.execute(QStringLiteral("INSERT INTO history (id, entity, entity_id, action, task_id, list_id, from_list_id, at_ms, entry)"
                                 " VALUES ('h4', 'task', 't1', 'updated', 't1', 'A', 'B', 4000, '{}')"));
        EXPECT_EQ(entryIds(HistoryLog::ofList(h, QStringLiteral("B"), 10)), (QStringList{"h4", "h3", "h2"}));
        // The task has four entries by now; the limit of 2 keeps the newest and cuts off h2 and
        // h1.
        EXPECT_EQ(entryIds(HistoryLog::ofTask(h, QStringLiteral("t1"), 2)), (QStringList{"h4", "h3"}));
    });
}

// A database from before memberships rose with their list keeps each one's
// revision and lookups, and the first rise through the list moves each by
// one from there.
TEST(ServerSchema, MembershipsOfAnOlderDatabaseRiseOnFromTheirRevisions)
{
    QTemporaryDir dir;
    sql::Database db(dir.filePath(QStringLiteral("server.sqlite")));
    ASSERT_NO_FATAL_FAILURE(migrateUpTo(db, QStringLiteral("v15 memberships rise with their list")));
    db.write([](sql::Handle& h) {
        h.execute(QStringLiteral("INSERT INTO lists (id, revision, content_revision, title, position, is_inbox) VALUES"
                                 " ('A', 7, 2, 'Home', 'a0', 0), ('B', 3, 3, 'Work', 'a1', 0)"));
        // Gives m0, m1 and m2 in list A the revisions 5, 6 and 7, and m3 in list B revision 8. The
        // users alternate: u0 has m0 and m2, u1 has m1 and m3. The revisions differ from each
        // other and from those of the lists, so a mix-up would show.
        for (int i = 0; i < 4; ++i)
            h.execute(QStringLiteral("INSERT INTO list_memberships (id, revision, content_revision, user_id, list_id, role, can_invite,"
                                     " status, sidebar_position) VALUES (?, ?, 1, ?, ?, 'editor', 0, 'accepted', 'a1')"),
                {QStringLiteral("m%1").arg(i), static_cast<long long>(5 + i), QStringLiteral("u%1").arg(i % 2),
                    i < 3 ? QStringLiteral("A") : QStringLiteral("B")});
    });
    const QString memberColumns = QStringLiteral("id, revision, content_revision, user_id, list_id, role, can_invite, status,"
                                                 " sidebar_position, invited_by_id, private_folder_id");
    const QStringList members = rowsOf(db, QStringLiteral("list_memberships"), memberColumns, QStringLiteral("id"));
    // The lists are compared as well, because the step must leave their own revisions alone.
    const QStringList lists = rowsOf(db, QStringLiteral("lists"), QStringLiteral("id, revision, content_revision, title"), QStringLiteral("id"));

    ServerSchema::migrate(db);
    EXPECT_EQ(rowsOf(db, QStringLiteral("list_memberships"), memberColumns, QStringLiteral("id")), members);
    EXPECT_EQ(rowsOf(db, QStringLiteral("lists"), QStringLiteral("id, revision, content_revision, title"), QStringLiteral("id")), lists);
    db.write([](sql::Handle& h) {
        RecordStore store(h);
        const RecordKind& kind = RecordKinds::listMembership();
        // Reads through the store rather than by SQL, since the revision that a lookup reports is
        // what has to be right. The expected lists are in id order, so the order in which where()
        // returns rows counts too.
        auto revisions = [&](const QString& column, const QString& value) {
            QStringList out;
            for (const StoredRow& m : store.where(kind, column, value))
                out << QStringLiteral("%1@%2").arg(m.id).arg(m.revision);
            return out;
        };
        EXPECT_EQ(revisions(QStringLiteral("list_id"), QStringLiteral("A")), (QStringList{"m0@5", "m1@6", "m2@7"}));
        // u1 has m1 in A and m3 in B, so this lookup crosses both lists.
        EXPECT_EQ(revisions(QStringLiteral("user_id"), QStringLiteral("u1")), (QStringList{"m1@6", "m3@8"}));
        // Raises the members of list A in one call; 5, 6 and 7 become 6, 7 and 8, which shows that
        // the rise starts from the old revisions and not from zero.
        store.bumpWhere(kind, QStringLiteral("list_id"), QStringLiteral("A"));
        EXPECT_EQ(revisions(QStringLiteral("list_id"), QStringLiteral("A")), (QStringList{"m0@6", "m1@7", "m2@8"}));
        // m3 belongs to list B, so a rise through A passes it by.
        EXPECT_EQ(store.fetch(kind, QStringLiteral("m3"))->revision, 8);
        // The rise goes through the list to its memberships; the list's own revision stays at 7.
        EXPECT_EQ(store.fetch(RecordKinds::list(), QStringLiteral("A"))->revision, 7);
    });
}

// A database from before roots rose with their lists keeps each root's
// revision and lookups, and the first rise through a list moves each of
// its members' roots by one from there; a membership that goes leaves its
// owner's root as it reads.
TEST(ServerSchema, RootsOfAnOlderDatabaseRiseOnFromTheirRevisions)
{
    QTemporaryDir dir;
    sql::Database db(dir.filePath(QStringLiteral("server.sqlite")));
    ASSERT_NO_FATAL_FAILURE(migrateUpTo(db, QStringLiteral("v16 roots rise with their lists")));
    db.write([](sql::Handle& h) {
        h.execute(QStringLiteral("INSERT INTO lists (id, revision, content_revision, title, position, is_inbox) VALUES"
                                 " ('A', 7, 2, 'Home', 'a0', 0), ('B', 3, 3, 'Work', 'a1', 0)"));
        // Gives r0, r1 and r2 the revisions 5, 6 and 7 and the users u0, u1 and u2.
        for (int i = 0; i < 3; ++i)
            h.execute(QStringLiteral("INSERT INTO roots (id, revision, content_revision, user_id, personal) VALUES (?, ?, 1, ?, ?)"),
                {QStringLiteral("r%1").arg(i), static_cast<long long>(5 + i), QStringLiteral("u%1").arg(i), static_cast<long long>(i)});
        // Puts u0 and u1 into list A and u2 into B, so a rise through A has two roots to reach and
        // one to leave out.
        for (int i = 0; i < 3; ++i)
            h.execute(QStringLiteral("INSERT INTO list_memberships (id, revision, content_revision, user_id, list_id, role, can_invite,"
                                     " status, sidebar_position) VALUES (?, 1, 1, ?, ?, 'editor', 0, 'accepted', 'a1')"),
                {QStringLiteral("m%1").arg(i), QStringLiteral("u%1").arg(i), i < 2 ? QStringLiteral("A") : QStringLiteral("B")});
    });
    // Named columns again, so that columns added by the step do not disturb the comparison.
    const QString rootColumns = QStringLiteral("id, revision, content_revision, user_id, personal");
    const QStringList roots = rowsOf(db, QStringLiteral("roots"), rootColumns, QStringLiteral("id"));

    ServerSchema::migrate(db);
    EXPECT_EQ(rowsOf(db, QStringLiteral("roots"), rootColumns, QStringLiteral("id")), roots);
    db.write([](sql::Handle& h) {
        RecordStore store(h);
        const RecordKind& kind = RecordKinds::root();
        // Reads each root in two ways, by its user and by its id, and both must report the same
        // revision. If they differ, the text ends in -1, as in "r0@-1", which matches no expected
        // list.
        auto revisions = [&] {
            QStringList out;
            for (const char* user : {"u0", "u1", "u2"}) {
                for (const StoredRow& r : store.where(kind, QStringLiteral("user_id"), QString::fromLatin1(user)))
                    out << QStringLiteral("%1@%2").arg(r.id).arg(store.fetch(kind, r.id)->revision == r.revision ? r.revision : -1);
            }
            return out;
        };
        EXPECT_EQ(revisions(), (QStringList{"r0@5", "r1@6", "r2@7"}));
        // Makes sure that m1, removed further down, is the one membership u1 has.
        ASSERT_EQ(store.where(RecordKinds::listMembership(), QStringLiteral("user_id"), QStringLiteral("u1")).size(), 1u);
        // The rise runs from list A over its memberships m0 and m1 to the roots of their users, so
        // r0 goes from 5 to 6 and r1 from 6 to 7. r2 belongs to u2, who is in B, and stays at 7.
        store.bumpOwnedByMembers(kind, RecordKinds::listMembership(), QStringLiteral("list_id"), QStringLiteral("A"), {});
        EXPECT_EQ(revisions(), (QStringList{"r0@6", "r1@7", "r2@7"}));
        // r1 rose by way of m1. Once m1 is gone, r1 must still read 7 and not fall back to 6.
        store.remove(RecordKinds::listMembership(), QStringLiteral("m1"));
        EXPECT_EQ(revisions(), (QStringList{"r0@6", "r1@7", "r2@7"}));
        // Neither the rise nor the removal touches the revision of the list itself.
        EXPECT_EQ(store.fetch(RecordKinds::list(), QStringLiteral("A"))->revision, 7);
    });
}

} // namespace
} // namespace tf::server
