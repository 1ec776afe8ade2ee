/*
 * Checks the counted revisions against a plain model. Each step changes the store and the map of
 * expected revisions alike, and then every membership is read by its id and through its list, and
 * both have to match the map. The steps share one database and build on each other, so their order
 * matters.
 */
#include "server/store/MembershipRises.h"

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

// The user id follows from the row's: "b" belongs to "user-b", which the step on owners relies on.
StoredRow membership(const QString& id, const QString& listId, std::int64_t revision)
{
    return storedRow(RecordKinds::listMembership(), id, revision,
        {{QStringLiteral("user_id"), QStringLiteral("user-") + id}, {QStringLiteral("list_id"), listId},
            {QStringLiteral("role"), QStringLiteral("editor")}, {QStringLiteral("can_invite"), false},
            {QStringLiteral("status"), QStringLiteral("accepted")}, {QStringLiteral("sidebar_position"), QStringLiteral("a0")}});
}

// Whatever way a list's memberships rise (all of them through the list,
// some of them by their rows, one written anew, one made after many rises,
// the list gone and back), each is read, listed and handed back from a bump
// at the revision it would have if every rise had written its row; and a
// list of the same id elsewhere keeps its own.
TEST(MembershipRises, EveryWayOfRisingReadsAsTheRowsRevision)
{
    QTemporaryDir dir;
    sql::Database db(dir.filePath(QStringLiteral("server.sqlite")));
    ServerSchema::migrate(db);
    const RecordKind& kind = RecordKinds::listMembership();
    const QString home = QStringLiteral("home");
    const QString other = QStringLiteral("other");
    // The lone membership of the other list starts at 4 and no step raises it, so a rise that
    // leaks across lists shows up.
    Revisions expected{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 1}, {QStringLiteral("c"), 1}, {QStringLiteral("x"), 4}};
    db.write([&](sql::Handle& h) {
        RecordStore store(h);
        store.insert(listRow(home));
        store.insert(listRow(other));
        for (const char* id : {"a", "b", "c"})
            store.insert(membership(QString::fromLatin1(id), home, 1));
        store.insert(membership(QStringLiteral("x"), other, 4));
    });

    using Step = std::function<void(RecordStore&, Revisions&)>;
    // The model's side of a rise: one up for each membership of the home list. "d" is skipped
    // until the step that inserts it, and "x" is left out.
    auto raiseAll = [&](Revisions& e) {
        for (const char* id : {"a", "b", "c", "d"}) {
            if (e.count(QString::fromLatin1(id)))
                ++e[QString::fromLatin1(id)];
        }
    };
    // Handed back at the revision the row is then read at.
    auto handedBack = [](RecordStore& s, const std::vector<RecordStore::Owned>& bumped) {
        // Compares what the bump returned with a fresh fetch, since a revision handed back without
        // the list's rises would be too low.
        for (const RecordStore::Owned& own : bumped)
            EXPECT_EQ(own.revision, s.fetch(RecordKinds::listMembership(), own.id)->revision) << own.id.toStdString();
    };
    const std::vector<std::pair<const char*, Step>> steps = {
        {"all, twice, through the list",
            [&](RecordStore& s, Revisions& e) {
                // Two rises in a row with no row written between them: a, b and c go from 1 to 3.
                s.bumpWhere(kind, QStringLiteral("list_id"), home);
                s.bumpWhere(kind, QStringLiteral("list_id"), home);
                raiseAll(e);
                raiseAll(e);
            }},
        {"one by its row",
            [&](RecordStore& s, Revisions& e) {
                // Now a reads 4 while b and c stay at 3, so a rise of one row must not move the
                // others.
                s.bump(kind, QStringLiteral("a"));
                ++e[QStringLiteral("a")];
            }},
        {"some by their owners",
            [&](RecordStore& s, Revisions& e) {
                // Picks the rows of the home list by owner, here b alone, which goes from 3 to 4.
                handedBack(s, s.bumpOwned(kind, QStringLiteral("list_id"), {home}, {QStringLiteral("user-b")}, {}));
                ++e[QStringLiteral("b")];
            }},
        {"one written anew, then all",
            [&](RecordStore& s, Revisions& e) {
                // A written revision is taken as it is: c reads 9 and not 9 plus the rises before
                // it. The rise of all then makes it 10, with a and b at 5.
                s.update(membership(QStringLiteral("c"), home, 9));
                e[QStringLiteral("c")] = 9;
                handedBack(s, s.bumpAllOf(kind, QStringLiteral("list_id"), home));
                raiseAll(e);
            }},
        {"one made after the rises, then all",
            [&](RecordStore& s, Revisions& e) {
                // The list has risen several times by now, yet the new row has to read 1, and 2
                // after the next rise. That fails if an insert doesn't take in the list's count.
                s.insert(membership(QStringLiteral("d"), home, 1));
                e[QStringLiteral("d")] = 1;
                s.bumpWhere(kind, QStringLiteral("list_id"), home);
                raiseAll(e);
            }},
        {"the list gone, back, and all",
            [&](RecordStore& s, Revisions& e) {
                // The memberships outlive their list and must keep their revisions, though the new
                // list's row starts its count afresh. After the last rise a and b read 7, c 12 and
                // d 3.
                s.remove(RecordKinds::list(), home);
                s.insert(listRow(home));
                s.bumpWhere(kind, QStringLiteral("list_id"), home);
                raiseAll(e);
            }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        // The step and its checks share one write, with a new store for each step, so nothing held
        // in a store carries over.
        db.write([&](sql::Handle& h) {
            RecordStore store(h);
            step(store, expected);
            Revisions read;
            for (const auto& [id, revision] : expected)
                read[id] = store.fetch(kind, id)->revision;
            EXPECT_EQ(read, expected);
            // Reading through the list is checked apart from reading by id. Whole maps are
            // compared, so a row listed but not expected fails too.
            Revisions listed;
            for (const QString& listId : {home, other}) {
                for (const StoredRow& m : store.where(kind, QStringLiteral("list_id"), listId))
                    listed[m.id] = m.revision;
            }
            EXPECT_EQ(listed, expected);
        });
    }
}

} // namespace
} // namespace tf::server
