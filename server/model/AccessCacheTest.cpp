/*
 * Tests that kept access facts do not outlive the rows behind them. The first fixture runs whole
 * requests against a test server, by REST and by socket: Bo uses a list, something changes his
 * access, and his next request must show it. The second works on an in-memory database, where
 * checks and changes share one transaction and one transaction is rolled back.
 */
#include "server/model/AccessCache.h"

#include "core/model/values/UUIDv7.h"
#include "platform/sql/Database.h"
#include "server/ServerSchema.h"
#include "server/model/Access.h"
#include "server/model/Accounts.h"
#include "server/model/Change.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <tuple>

namespace tf::server {
namespace {

using namespace testing;

// What a kept fact costs when it outlives its rows is access: every change
// that narrows someone's reach must hold for that person's very next
// request, whichever way it comes. Ann owns each case's list; Bo reaches it
// through a list membership, a folder membership or a pending invitation,
// uses it once, and then loses it.
struct KeptAccess : ::testing::Test {
    // Declared before the clients, which are built on it and so must be destroyed first.
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    SyncTestClient bo{h, QStringLiteral("bo@example.org")};

    // One case's rows.
    struct Shared {
        QString list = newId();
        QString folder;
        // Stays empty for the two invitation ways, whose cases do not need it.
        QString boMembership;
    };
    // A hidden invitation: sent after Bo blocked Ann, so it shows him nothing.
    enum class Way { listMember, folderMember, pendingInvitation, hiddenInvitation };

    // An answer as either road gives it.
    struct Answer {
        int status = 0;
        JSONValue body;
    };
    using Road = std::function<Answer(SyncTestClient&, const char* method, const QString& path, const JSONValue& body)>;

    // A GET carries no body over REST, so the body given is dropped for it.
    static Answer overRest(SyncTestClient& who, const char* method, const QString& path, const JSONValue& body)
    {
        const HttpResult r = QByteArray(method) == "GET" ? who.get(path) : who.send(QString::fromLatin1(method), path, body);
        return Answer{r.status, r.body};
    }
    static Answer overSocket(SyncTestClient& who, const char* method, const QString& path, const JSONValue& body)
    {
        // The request travels as a message on the user's own channel, with method, path and
        // parameters in its payload.
        const JSONValue reply = who.socket().call(QStringLiteral("user:") + who.userId, QStringLiteral("request"),
            JSONValue::object({{"method", method}, {"path", path}, {"params", body}}));
        if (at(reply, "status") == JSONValue("ok"))
            return Answer{200, at(reply, "response")};
        // A refusal carries the HTTP-like status and body inside the response, so both roads can
        // be held to the same numbers. A reply without a status gives 0, which matches no expected
        // write status.
        const JSONValue response = at(reply, "response");
        return Answer{static_cast<int>(at(response, "status").intValue().value_or(0)), at(response, "body")};
    }

    // Read through Ann just before a change, because updates and deletes need the row's current
    // revision. Gives a null value if she finds no such row.
    JSONValue membershipRow(const char* path, const QString& id)
    {
        const JSONValue::Array found = items(ann.getIds(QString::fromLatin1(path), {id}).body, "objects");
        return found.empty() ? JSONValue() : found.front();
    }

    // Builds fresh rows for one case and checks each step, so a failed set-up shows here and not
    // as a wrong answer later.
    Shared arrange(Way way)
    {
        Shared s;
        if (way == Way::folderMember) {
            s.folder = newId();
            EXPECT_EQ(ann.post(QStringLiteral("/shared_folders"), JSONValue::object({{"id", s.folder}, {"revision", 0},
                {"title", "House"}, {"membership_id", newId()}, {"sidebar_position", "a7"}})).status, 200);
            s.boMembership = inviteAccepted(ann, bo, QStringLiteral("bo@example.org"), "shared_folder_id", s.folder, "editor");
            EXPECT_EQ(ann.createList(s.list, QStringLiteral("Chores")).status, 200);
            // The list is made outside the folder and then moved in, so Bo reaches it through the
            // folder membership he already accepted.
            EXPECT_EQ(moveList(s, JSONValue(s.folder)).status, 200);
        } else if (way == Way::listMember) {
            EXPECT_EQ(ann.createList(s.list, QStringLiteral("Trip")).status, 200);
            s.boMembership = inviteAccepted(ann, bo, QStringLiteral("bo@example.org"), "list_id", s.list, "editor");
        } else {
            // The block has to come before Ann invites Bo, so that the invitation is hidden from
            // the start.
            if (way == Way::hiddenInvitation) {
                EXPECT_EQ(bo.post(QStringLiteral("/blocks"), JSONValue::object({{"id", newId()}, {"blocked_user_id", ann.userId}})).status,
                    200);
            }
            EXPECT_EQ(ann.createList(s.list, QStringLiteral("Party")).status, 200);
            // Ann invites by address and nobody accepts, so Bo's membership stays pending.
            EXPECT_EQ(ann.post(QStringLiteral("/list_memberships"), JSONValue::object({{"id", newId()}, {"list_id", s.list},
                {"email", "bo@example.org"}, {"role", "editor"}})).status, 200);
        }
        return s;
    }
    // A null folder takes the list out of its folder. The membership id is new on each call.
    HttpResult moveList(const Shared& s, const JSONValue& folder)
    {
        return ann.post(QStringLiteral("/lists/") + s.list + QStringLiteral("/move"),
            JSONValue::object({{"membership_id", newId()}, {"shared_folder_id", folder}}));
    }

    // Bo's attempts, each answered as its case expects.
    static Answer write(const Road& road, SyncTestClient& who, const Shared& s)
    {
        // Each attempt creates a task with a new id, so the second write is not a repeat of the
        // first.
        return road(who, "POST", QStringLiteral("/tasks"), SyncTestClient::taskBody(newId(), s.list, QStringLiteral("Tea")));
    }
    // Looks for the list in Bo's own listing, which shows pending invitations too, where a write
    // would be refused for lack of an accepted role.
    static bool seesList(const Road& road, SyncTestClient& who, const Shared& s)
    {
        const Answer lists = road(who, "GET", QStringLiteral("/lists"), JSONValue::Object{});
        EXPECT_EQ(lists.status, 200);
        for (const JSONValue& l : items(lists.body, "objects")) {
            if (textAt(l, "id") == s.list)
                return true;
        }
        return false;
    }
};

TEST_F(KeptAccess, EveryNarrowingHoldsForTheNextRequestOverRestAndTheSocket)
{
    struct Case {
        const char* name;
        Way way;
        std::function<void(const Shared&)> narrow;
        // Bo's next write (0: Bo only looks for the list, and sees it only
        // after an unblock).
        int status;
    };
    // The expected status tells how much is left: 404 when Bo can no longer read the list, 403
    // when he still reads it but his role does not allow writing. A lowered role thus gives 403, a
    // removed membership 404.
    const Case cases[] = {
        {"a member removed", Way::listMember,
            [&](const Shared& s) {
                const JSONValue m = membershipRow("/list_memberships", s.boMembership);
                EXPECT_EQ(ann.del(QStringLiteral("/list_memberships/") + s.boMembership, revisionOf(m)).status, 200);
            },
            404},
        {"a role lowered", Way::listMember,
            [&](const Shared& s) {
                const JSONValue m = membershipRow("/list_memberships", s.boMembership);
                EXPECT_EQ(ann.put(QStringLiteral("/list_memberships/") + s.boMembership, with(m, {{"role", "viewer"}})).status, 200);
            },
            403},
        {"a list moved into a shared folder Bo is not in", Way::listMember,
            [&](const Shared& s) {
                // Ann makes this folder and Bo is not invited to it, so his accepted membership of
                // the list stops counting once the list is inside.
                const QString folder = newId();
                EXPECT_EQ(ann.post(QStringLiteral("/shared_folders"), JSONValue::object({{"id", folder}, {"revision", 0},
                    {"title", "Work"}, {"membership_id", newId()}, {"sidebar_position", "a8"}})).status, 200);
                EXPECT_EQ(moveList(s, JSONValue(folder)).status, 200);
            },
            404},
        {"a list moved out of Bo's shared folder", Way::folderMember,
            [&](const Shared& s) { EXPECT_EQ(moveList(s, JSONValue()).status, 200); }, 404},
        {"a folder membership lowered", Way::folderMember,
            [&](const Shared& s) {
                // The full row goes back with one field replaced, which keeps its revision and
                // other values as the server last gave them.
                const JSONValue m = membershipRow("/folder_memberships", s.boMembership);
                EXPECT_EQ(ann.put(QStringLiteral("/folder_memberships/") + s.boMembership, with(m, {{"role", "commenter"}})).status, 200);
            },
            403},
        {"a folder member removed", Way::folderMember,
            [&](const Shared& s) {
                const JSONValue m = membershipRow("/folder_memberships", s.boMembership);
                EXPECT_EQ(ann.del(QStringLiteral("/folder_memberships/") + s.boMembership, revisionOf(m)).status, 200);
            },
            404},
        {"a list deleted", Way::listMember,
            [&](const Shared& s) {
                const JSONValue list = items(ann.getIds(QStringLiteral("/lists"), {s.list}).body, "objects").front();
                EXPECT_EQ(ann.del(QStringLiteral("/lists/") + s.list, revisionOf(list)).status, 200);
            },
            404},
        // Bo blocks Ann: her pending invitation no longer shows him the list.
        {"a block of the one who invited", Way::pendingInvitation,
            [&](const Shared&) {
                EXPECT_EQ(bo.post(QStringLiteral("/blocks"), JSONValue::object({{"id", newId()}, {"blocked_user_id", ann.userId}})).status,
                    200);
            },
            0},
        // The other way round: lifting the block shows it at once.
        {"an unblock of the one who invited meanwhile", Way::hiddenInvitation,
            [&](const Shared&) {
                // Lifts every block Bo holds, including the one left by the case before, which ran
                // on the same server. The second road therefore starts without blocks; this case
                // has to stay after that one.
                for (const JSONValue& b : items(bo.get(QStringLiteral("/blocks")).body, "objects"))
                    EXPECT_EQ(bo.del(QStringLiteral("/blocks/") + textAt(b, "id"), revisionOf(b)).status, 200);
            },
            0},
    };
    const std::pair<const char*, Road> roads[] = {{"REST", overRest}, {"the socket", overSocket}};
    // Server and clients are shared by all rounds; just the list, folder and memberships are new
    // for each case. The change itself goes over REST on both roads, so the socket round also
    // shows that a change made elsewhere reaches it.
    for (const auto& [roadName, road] : roads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(roadName) + ": " + c.name);
            const Shared s = arrange(c.way);
            if (c.status == 0) {
                // The first look must succeed or fail as the set-up says, and the second must give
                // the opposite: a pending invitation goes from seen to unseen, a hidden one from
                // unseen to seen.
                const bool hidden = c.way == Way::hiddenInvitation;
                ASSERT_EQ(seesList(road, bo, s), !hidden);
                c.narrow(s);
                EXPECT_EQ(seesList(road, bo, s), hidden);
                continue;
            }
            // This write proves that Bo had access and makes the server read the facts that the
            // change must then undo. Without it, the next answer could be right simply because
            // nothing had been kept.
            ASSERT_EQ(write(road, bo, s).status, 200);
            c.narrow(s);
            const Answer next = write(road, bo, s);
            EXPECT_EQ(next.status, c.status) << next.body.serialize().toStdString();
        }
    }
}

// Within one transaction the facts follow its own writes, and what a
// rolled-back transaction read is not kept past it.
class KeptAccessInOneWrite : public ::testing::Test {
protected:
    KeptAccessInOneWrite() : db(sql::Database::inMemory())
    {
        // The tables must exist before the cache is made, since its triggers are attached to them.
        ServerSchema::migrate(db);
        cache = std::make_unique<AccessCache>(db);
        ann = account(QStringLiteral("ann@example.org"));
        bo = account(QStringLiteral("bo@example.org"));
        db.write([&](sql::Handle& h) {
            Change c(h, ann, now, cache.get());
            c.create(RecordKinds::list(), list, {{QStringLiteral("title"), QStringLiteral("Trip")},
                {QStringLiteral("position"), QStringLiteral("a1")}, {QStringLiteral("is_inbox"), false}}, ann);
            // Ann becomes owner and Bo editor, both accepted at once, without going through an
            // invitation.
            for (const auto& [id, user, role] : {std::tuple{newId(), ann, "owner"}, std::tuple{boMembership, bo, "editor"}})
                c.create(RecordKinds::listMembership(), id, {{QStringLiteral("list_id"), list}, {QStringLiteral("user_id"), user},
                    {QStringLiteral("role"), QString::fromLatin1(role)}, {QStringLiteral("can_invite"), false},
                    {QStringLiteral("status"), QStringLiteral("accepted")}, {QStringLiteral("sidebar_position"), QStringLiteral("a1")}}, ann);
            c.commit();
        });
    }

    QString account(const QString& email)
    {
        const QString id = newId();
        db.write([&](sql::Handle& h) {
            // Made without the cache, as creating an account involves no list or folder of this
            // fixture.
            Change c(h, id, now);
            Accounts::create(c, id, email, {});
            c.commit();
        });
        return id;
    }
    QString newId() { return UUIDv7::generate(now); }
    bool boWrites(sql::Handle& h)
    {
        // A new AccessData for each check, so that what carries over from one check to the next is
        // the cache under test.
        AccessData data(h, cache.get());
        return Access::can(data, bo, list, Role::Action::WriteTasks);
    }
    void lowerBo(sql::Handle& h)
    {
        // Uses the same handle as the checks around it, so the change belongs to the caller's
        // transaction and is undone with it.
        Change c(h, ann, now, cache.get());
        c.update(RecordKinds::listMembership(), boMembership, {{QStringLiteral("role"), QStringLiteral("viewer")}});
        c.commit();
    }

    // Must stay above list and boMembership: their initialisers call newId, which reads now, and
    // members are initialised in order of declaration.
    QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);
    sql::Database db;
    std::unique_ptr<AccessCache> cache;
    QString ann;
    QString bo;
    QString list = newId();
    QString boMembership = newId();
};

TEST_F(KeptAccessInOneWrite, AChangeHoldsForTheChecksAfterItAndARollbackUndoesWhatWasKept)
{
    db.write([&](sql::Handle& h) {
        // Fills the cache with Bo as editor, so the check after lowerBo fails if the kept facts
        // are not dropped within the same transaction.
        EXPECT_TRUE(boWrites(h));
        lowerBo(h);
        EXPECT_FALSE(boWrites(h));
    });
    db.write([&](sql::Handle& h) {
        Change c(h, ann, now, cache.get());
        // Makes Bo an editor again and commits, which is the state the rollback below must return
        // to.
        c.update(RecordKinds::listMembership(), boMembership, {{QStringLiteral("role"), QStringLiteral("editor")}});
        c.commit();
    });
    EXPECT_THROW(db.write([&](sql::Handle& h) {
        lowerBo(h);
        // This check leaves Bo kept as viewer, a state that will not be committed. The exception
        // then leaves the write and rolls it back.
        EXPECT_FALSE(boWrites(h));
        throw std::runtime_error("refused");
    }),
        std::runtime_error);
    // The row says editor again, so a cache still holding the viewer read during the failed write
    // would answer no here.
    db.read([&](sql::Handle& h) { EXPECT_TRUE(boWrites(h)); });
}

} // namespace
} // namespace tf::server
