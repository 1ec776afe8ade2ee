/*
 * Tests saving a record by id and reaching a list, against a real store and its SQL tables. The
 * save tests look at what the tables hold afterwards: one row per id, cleared columns, columns
 * that no record carries, and nothing left of a failed write. The reach test runs a table of
 * cases, each with its own rows.
 */
#include "core/store/Store.h"

#include "platform/sql/SqlError.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;

// The default revision is 2, so a test that saves the same id again passes a higher one, such as 3
// or 5, to tell the two records apart.
ReminderRecord reminder(const QString& id, std::int64_t revision = 2)
{
    ReminderRecord r;
    r.id = id;
    r.revision = revision;
    r.userID = QStringLiteral("u1");
    r.taskID = QStringLiteral("t1");
    r.remindAt = QStringLiteral("2024-05-01T09:00:00Z");
    r.timeZone = QStringLiteral("Europe/Berlin");
    return r;
}

// The user is always u1, so two settings with the same key collide under an index on user and key,
// whatever their ids.
SettingRecord setting(const QString& id, const QString& key, const QString& value)
{
    SettingRecord s;
    s.id = id;
    s.revision = 1;
    s.userID = QStringLiteral("u1");
    s.key = key;
    s.value = value;
    return s;
}

// From here on any insert into the table fails, so a save that still
// succeeds was an update.
void forbidInserts(const QString& table, Handle& h)
{
    // Both %1 take the table name, so the trigger is named after its table. RAISE(ABORT) turns the
    // insert into an SQL error, which makes the surrounding write throw.
    h.execute(QStringLiteral("CREATE TEMP TRIGGER no_insert_%1 BEFORE INSERT ON %1 "
                             "BEGIN SELECT RAISE(ABORT, 'insert tried'); END").arg(table));
}

// Saves `first` (a new id), then `second` (the same id) with inserts
// forbidden, and answers the stored rows of the table.
template <class R>
std::vector<R> saveTwice(const R& first, const R& second)
{
    // A new store for each call lets every record type start from a table without the test's rows.
    Store store{std::nullopt};
    store.write([&](Handle& h) { Store::saveRow(first, h); });
    EXPECT_EQ(store.fetchAll<R>(), std::vector<R>{first});
    store.write([&](Handle& h) {
        // The trigger comes after the first save, which has to insert.
        forbidInserts(RowCoding::tableName<R>(), h);
        Store::saveRow(second, h);
        // An update that changes no value must still report that it found the row. Otherwise the
        // save would go on to the insert and hit the trigger.
        Store::saveRow(second, h); // the same values again: still an update
    });
    return store.fetchAll<R>();
}

TEST(SaveRowTest, ANewIdIsInsertedAndSavingItAgainUpdatesTheOneRow)
{
    // The root (only id and revision), a block (not a synced type), a list
    // and a reminder stand for the family.
    EXPECT_EQ(saveTwice(RootRecord(QStringLiteral("root"), 3), RootRecord(QStringLiteral("root"), 9)),
              std::vector{RootRecord(QStringLiteral("root"), 9)});

    // The copy keeps the id and changes the revision and one name, so the comparison also shows
    // that the untouched fields survive the update.
    const BlockRecord block(QStringLiteral("b1"), 1, QStringLiteral("u1"), QStringLiteral("u2"), QStringLiteral("Bo"));
    BlockRecord renamed = block;
    renamed.revision = 2;
    renamed.blockedName = QStringLiteral("Bob");
    EXPECT_EQ(saveTwice(block, renamed), std::vector{renamed});

    const ListRecord list(QStringLiteral("L"), 1, QStringLiteral("Home"), QStringLiteral("a0"), false, std::nullopt,
                          std::nullopt);
    ListRecord moved = list;
    moved.revision = 4;
    moved.title = QStringLiteral("House");
    // The folder is set along with the title, so the update has to write an optional column too.
    moved.sharedFolderID = QStringLiteral("SF");
    EXPECT_EQ(saveTwice(list, moved), std::vector{moved});

    // Revision goes from 2 to 5 and the time moves, while user, task and time zone stay the same.
    ReminderRecord later = reminder(QStringLiteral("r1"), 5);
    later.remindAt = QStringLiteral("2024-06-01T10:00:00Z");
    EXPECT_EQ(saveTwice(reminder(QStringLiteral("r1")), later), std::vector{later});
}

// The first save stores Europe/Berlin, the second has no time zone. The update must write NULL for
// it, because leaving the column out would keep the old zone.
TEST(SaveRowTest, AnAbsentOptionalFieldClearsItsColumn)
{
    Store store{std::nullopt};
    ReminderRecord cleared = reminder(QStringLiteral("r1"), 3);
    cleared.timeZone.reset();
    store.write([&](Handle& h) {
        Store::saveRow(reminder(QStringLiteral("r1")), h);
        Store::saveRow(cleared, h);
    });
    EXPECT_EQ(store.fetch<ReminderRecord>(QStringLiteral("r1")), cleared);
    // Reads the column itself, since comparing decoded records does not show how the absence is
    // stored.
    EXPECT_TRUE(store.read([](Handle& h) {
        return h.scalar(QStringLiteral("SELECT time_zone FROM reminders WHERE id = 'r1'"))->isNull();
    }));
}

// The columns encrypted and key_generation are set by plain SQL here, not through a ListRecord.
// Saving the list again must leave them alone, which a save that replaced the whole row would not
// do.
TEST(SaveRowTest, AListKeepsTheColumnsNoRecordWritesAndANewListTakesTheirDefaults)
{
    Store store{std::nullopt};
    const ListRecord kept(QStringLiteral("kept"), 1, QStringLiteral("Kept"), QStringLiteral("a0"), false, std::nullopt,
                          std::nullopt);
    ListRecord renamed = kept;
    renamed.revision = 2;
    renamed.title = QStringLiteral("Renamed");
    const ListRecord fresh(QStringLiteral("fresh"), 1, QStringLiteral("Fresh"), QStringLiteral("a1"), false,
                           std::nullopt, std::nullopt);
    store.write([&](Handle& h) {
        Store::saveRow(kept, h);
        // Has to run between the two saves of this list: the row must exist, and the later save is
        // the one that could wipe the values.
        h.execute(QStringLiteral("UPDATE lists SET encrypted = 1, key_generation = 4 WHERE id = 'kept'"));
        Store::saveRow(renamed, h);
        Store::saveRow(fresh, h);
    });
    // Gives -99 when there is no row, or when the value is NULL or not an integer, so a NULL
    // cannot be mistaken for a stored 0.
    const auto column = [&](const QString& sql) {
        return store.read([&](Handle& h) {
            const auto value = h.scalar(sql);
            return value && value->integer() ? *value->integer() : std::int64_t{-99};
        });
    };
    EXPECT_EQ(column(QStringLiteral("SELECT encrypted FROM lists WHERE id = 'kept'")), 1);
    EXPECT_EQ(column(QStringLiteral("SELECT key_generation FROM lists WHERE id = 'kept'")), 4);
    EXPECT_EQ(column(QStringLiteral("SELECT encrypted FROM lists WHERE id = 'fresh'")), -99); // NULL
    EXPECT_EQ(store.fetch<ListRecord>(QStringLiteral("kept")), renamed);
}

// The first write commits s1 with theme = dark. The second changes s1 to light, adds s2, then
// fails on s3, and none of it may remain.
TEST(SaveRowTest, AUniqueIndexViolationFailsAndRollsBackTheWholeWrite)
{
    Store store{std::nullopt};
    store.write([](Handle& h) {
        // The index is made before the first setting is saved, and it covers user and key, not id.
        h.execute(QStringLiteral("CREATE UNIQUE INDEX settings_one_per_key ON settings (user_id, key)"));
        Store::saveRow(setting(QStringLiteral("s1"), QStringLiteral("theme"), QStringLiteral("dark")), h);
    });
    EXPECT_THROW(store.write([](Handle& h) {
        Store::saveRow(setting(QStringLiteral("s1"), QStringLiteral("theme"), QStringLiteral("light")), h);
        Store::saveRow(setting(QStringLiteral("s2"), QStringLiteral("week_start"), QStringLiteral("1")), h);
        // The id s3 is new, so this is an insert, and it collides with s1 on (u1, theme). It must
        // throw rather than push s1 out. The two saves before it succeed, which gives the rollback
        // something to undo.
        Store::saveRow(setting(QStringLiteral("s3"), QStringLiteral("theme"), QStringLiteral("blue")), h);
    }), sql::SqlError);
    // One row with dark shows that both the change to s1 and the new s2 were undone.
    EXPECT_EQ(store.fetchAll<SettingRecord>(),
              std::vector{setting(QStringLiteral("s1"), QStringLiteral("theme"), QStringLiteral("dark"))});
}

// Each case builds its rows with plain SQL and asks whether user "me" reaches the given list.
TEST(SaveRowTest, ReachingAListNeedsAnAcceptedMembershipOfTheListOrOfItsFolder)
{
    // The name appears in the trace of a failure, and the setup statements run in the order given.
    struct Case {
        const char* name;
        QStringList setup;
        const char* listID;
        bool reached;
    };
    // Has no shared folder, so only a membership of the list itself can open it.
    const QString plainList = QStringLiteral(
        "INSERT INTO lists (id, revision, title, position, is_inbox) VALUES ('L', 1, 'L', 'a0', 0)");
    // Lies in folder F, so only a membership of that folder can open it.
    const QString folderList = QStringLiteral(
        "INSERT INTO lists (id, revision, title, position, is_inbox, shared_folder_id) VALUES ('L', 1, 'L', 'a0', 0, 'F')");
    // The user also forms the row id, as in m-me.
    const auto member = [](const char* user, const char* status) {
        return QStringLiteral("INSERT INTO list_memberships (id, revision, user_id, list_id, role, can_invite, status, "
                              "sidebar_position) VALUES ('m-%1', 1, '%1', 'L', 'editor', 0, '%2', 'a0')")
            .arg(QLatin1String(user), QLatin1String(status));
    };
    const auto folderMember = [](const char* user, const char* status) {
        return QStringLiteral("INSERT INTO folder_memberships (id, revision, user_id, shared_folder_id, role, "
                              "can_invite, status, sidebar_position) VALUES ('fm-%1', 1, '%1', 'F', 'editor', 0, '%2', 'a0')")
            .arg(QLatin1String(user), QLatin1String(status));
    };
    // Every refusal is one step away from a case that succeeds: another status, another user, no
    // list row, or a membership of the wrong kind. The last case matters most: an accepted list
    // membership does not open a list that lies in a folder.
    const std::vector<Case> cases = {
        {"accepted list membership", {plainList, member("me", "accepted")}, "L", true},
        {"pending list membership", {plainList, member("me", "pending")}, "L", false},
        {"someone else's membership", {plainList, member("bob", "accepted")}, "L", false},
        {"no membership", {plainList}, "L", false},
        {"no such list", {member("me", "accepted")}, "L", false},
        {"empty list id", {plainList, member("me", "accepted")}, "", false},
        {"folder list, accepted folder membership", {folderList, folderMember("me", "accepted")}, "L", true},
        {"folder list, pending folder membership", {folderList, folderMember("me", "pending")}, "L", false},
        {"folder list, only a list membership", {folderList, member("me", "accepted")}, "L", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse ids such as L and m-me, so each needs its own store.
        Store store{std::nullopt};
        // Setup and question share one write, so the query sees rows that are not committed yet.
        const bool reached = store.write([&](Handle& h) {
            for (const QString& statement : c.setup)
                h.execute(statement);
            return Store::canReachList(QString::fromUtf8(c.listID), QStringLiteral("me"), h);
        });
        EXPECT_EQ(reached, c.reached);
    }
}

} // namespace
} // namespace tf
