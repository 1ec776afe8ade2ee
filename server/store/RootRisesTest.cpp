/*
 * Checks that roots whose rises are counted on their list read the same as roots whose rows are
 * written at each rise. One scenario runs on a database in a temporary directory: its steps change
 * lists, memberships and roots through RecordStore, and make the same change by hand to a map of
 * expected revisions. After a step, the root of each user in the map is read by id and by owner
 * and compared with it. The steps build on one another, so moving or dropping one changes the
 * numbers and members the later ones start from.
 */
#include "server/store/RootRises.h"

#include "platform/sql/Database.h"
#include "server/ServerSchema.h"
#include "server/store/RecordStore.h"
#include "server/store/TestRows.h"

#include <QTemporaryDir>

#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using testing::listRow;
using testing::storedRow;
using Revisions = std::map<QString, std::int64_t>;

// The root of user `user` is "root-<user>".
StoredRow rootOf(const QString& user, std::int64_t revision)
{
    // The id follows from the user, so the checks can find a root from the map's key alone.
    return storedRow(RecordKinds::root(), QStringLiteral("root-") + user, revision, {{QStringLiteral("user_id"), user}});
}

// Updating with the same `id` and another `listId` is how a step moves a membership.
StoredRow memberOf(const QString& id, const QString& listId, const QString& user)
{
    return storedRow(RecordKinds::listMembership(), id, 1,
        {{QStringLiteral("user_id"), user}, {QStringLiteral("list_id"), listId}, {QStringLiteral("role"), QStringLiteral("editor")},
            {QStringLiteral("can_invite"), false}, {QStringLiteral("status"), QStringLiteral("accepted")},
            {QStringLiteral("sidebar_position"), QStringLiteral("a0")}});
}

// Whatever way the roots of a list's members rise (all through the list,
// told or not, one by its owner, one written anew), and whatever happens
// to the memberships between (one made after many rises, one gone, one
// moved, the list gone and back, a root made for a member), each root is
// read, listed and handed back at the revision it would have if every rise
// had written its row; a member of two lists rises with each.
TEST(RootRises, EveryWayOfRisingReadsAsTheRowsRevision)
{
    // Declared before the database, so the database is closed before its directory is removed.
    QTemporaryDir dir;
    sql::Database db(dir.filePath(QStringLiteral("server.sqlite")));
    ServerSchema::migrate(db);
    const RecordKind& kind = RecordKinds::root();
    const QString home = QStringLiteral("home");
    const QString other = QStringLiteral("other");
    // Every user's revision, by user.
    Revisions expected{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 1}, {QStringLiteral("c"), 3}, {QStringLiteral("x"), 4}};
    // c has a root but no membership yet, so it must stay at 3 until it joins; x is in the other
    // list alone, so the rises of home must leave it as it is.
    db.write([&](sql::Handle& h) {
        RecordStore store(h);
        store.insert(listRow(home));
        store.insert(listRow(other));
        for (const auto& [user, revision] : expected)
            store.insert(rootOf(user, revision));
        store.insert(memberOf(QStringLiteral("ma"), home, QStringLiteral("a")));
        store.insert(memberOf(QStringLiteral("mb"), home, QStringLiteral("b")));
        store.insert(memberOf(QStringLiteral("mx"), other, QStringLiteral("x")));
    });

    using Step = std::function<void(RecordStore&, Revisions&)>;
    // Raises the roots of the list's members and checks that each revision handed back is the one
    // a fetch now reads. The count returned is that of the roots handed back, which depends on
    // `told`.
    auto raise = [](RecordStore& s, const QString& listId, const QStringList& told) {
        const auto bumped = s.bumpOwnedByMembers(RecordKinds::root(), RecordKinds::listMembership(), QStringLiteral("list_id"), listId, told);
        for (const RecordStore::Owned& own : bumped)
            EXPECT_EQ(own.revision, s.fetch(RecordKinds::root(), own.id)->revision) << own.id.toStdString();
        return bumped.size();
    };
    // A user named twice rises twice, so a step can list its rises in the order it makes them.
    auto rise = [](Revisions& e, std::initializer_list<const char*> users) {
        for (const char* user : users)
            ++e[QString::fromLatin1(user)];
    };
    const std::vector<std::pair<const char*, Step>> steps = {
        {"all, twice, through the list",
            [&](RecordStore& s, Revisions& e) {
                raise(s, home, {});
                raise(s, home, {});
                rise(e, {"a", "a", "b", "b"});
            }},
        {"all, each told or one",
            [&](RecordStore& s, Revisions& e) {
                // Both told users are members, so both roots come back.
                EXPECT_EQ(raise(s, home, {QStringLiteral("a"), QStringLiteral("b")}), 2u);
                // x is told but is no member of home, so b's root alone comes back; a is not told,
                // yet still rises.
                EXPECT_EQ(raise(s, home, {QStringLiteral("b"), QStringLiteral("x")}), 1u);
                rise(e, {"a", "b", "a", "b"});
            }},
        {"one by its owner",
            [&](RecordStore& s, Revisions& e) {
                // This raises b's root without the list, so a must not move with it.
                const auto bumped = s.bumpOwned(kind, QStringLiteral("user_id"), {QStringLiteral("b")}, {QStringLiteral("b")}, {});
                ASSERT_EQ(bumped.size(), 1u);
                EXPECT_EQ(bumped[0].revision, s.fetch(kind, QStringLiteral("root-b"))->revision);
                rise(e, {"b"});
            }},
        {"one written anew, then all",
            [&](RecordStore& s, Revisions& e) {
                // The 20 must read back as 20 although home has risen four times by now: rises
                // from before the write must not be added on top. The raise after it makes 21.
                s.update(rootOf(QStringLiteral("a"), 20));
                e[QStringLiteral("a")] = 20;
                raise(s, home, {});
                rise(e, {"a", "b"});
            }},
        {"a membership made after the rises, then all",
            [&](RecordStore& s, Revisions& e) {
                // c joins after five rises of home and must not inherit them: its root goes from 3
                // to 4, not to 9.
                s.insert(memberOf(QStringLiteral("mc"), home, QStringLiteral("c")));
                raise(s, home, {});
                rise(e, {"a", "b", "c"});
            }},
        {"a membership gone, then all",
            [&](RecordStore& s, Revisions& e) {
                // b must keep the 8 it has reached, though the membership that carried its rises
                // is gone, and the next rise must pass it by.
                s.remove(RecordKinds::listMembership(), QStringLiteral("mb"));
                raise(s, home, {});
                rise(e, {"a", "c"});
            }},
        {"a member of two lists",
            [&](RecordStore& s, Revisions& e) {
                // With a membership in each list, a gains one from either raise, 23 to 25 in all.
                s.insert(memberOf(QStringLiteral("ma2"), other, QStringLiteral("a")));
                raise(s, other, {});
                raise(s, home, {});
                rise(e, {"a", "x", "a", "c"});
            }},
        {"a membership moved to the other list, then both",
            [&](RecordStore& s, Revisions& e) {
                // c keeps its 6 through the move, is left alone by home and goes to 7 with the
                // other list; a, still in both, gains two.
                s.update(memberOf(QStringLiteral("mc"), other, QStringLiteral("c")));
                raise(s, home, {});
                raise(s, other, {});
                rise(e, {"a", "a", "x", "c"});
            }},
        {"the list gone, back, and all",
            [&](RecordStore& s, Revisions& e) {
                // The membership of a outlives the list's row, so there is no count left to raise
                // and a's root must rise by itself.
                s.remove(RecordKinds::list(), home);
                EXPECT_EQ(s.bumpOwnedByMembers(kind, RecordKinds::listMembership(), QStringLiteral("list_id"), home, {QStringLiteral("a")}).size(), 1u);
                rise(e, {"a"});
                // The rises of the old row must be neither lost nor added again once a new row has
                // the same id.
                s.insert(listRow(home));
                raise(s, home, {});
                rise(e, {"a"});
            }},
        {"a root made for a member of risen lists",
            [&](RecordStore& s, Revisions& e) {
                // d is a member without a root while the list rises, so d is not among the
                // expected users yet.
                s.insert(memberOf(QStringLiteral("md"), other, QStringLiteral("d")));
                raise(s, other, {});
                rise(e, {"a", "x", "c"});
                // The root is made at 7 and must read 7 despite the earlier rise; the next one
                // makes it 8.
                s.insert(rootOf(QStringLiteral("d"), 7));
                e[QStringLiteral("d")] = 7;
                raise(s, other, {});
                rise(e, {"a", "x", "c", "d"});
            }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        db.write([&](sql::Handle& h) {
            RecordStore store(h);
            step(store, expected);
            // Filled by two ways of reading, by id and by owner, as each has to add the pending
            // rises.
            Revisions read;
            Revisions listed;
            for (const auto& [user, revision] : expected) {
                read[user] = store.fetch(kind, QStringLiteral("root-") + user)->revision;
                for (const StoredRow& r : store.where(kind, QStringLiteral("user_id"), user))
                    listed[user] = r.revision;
            }
            // The maps are compared whole, so a root that `where` did not find fails as a missing
            // key.
            EXPECT_EQ(read, expected);
            EXPECT_EQ(listed, expected);
        });
    }
}

} // namespace
} // namespace tf::server
