/*
 * Runs changes against an in-memory database and checks what a commit returns, the per-user
 * messages and the reply to the writer, against the revisions it leaves in the stored rows. The
 * fixture sets up two accounts and wraps a change in a single database write. A small model of a
 * client learns by a walk which rows a user sees, then applies messages on top and answers with
 * the reason when one does not fit. Other tests read revisions before and after a change, with
 * listeners and without, because a client that walks later must find rows that the next message
 * continues from.
 */
#include "server/model/Change.h"
#include "testing/server/SyncTestClient.h"

#include "core/model/values/UUIDv7.h"
#include "platform/sql/Database.h"
#include "server/ServerSchema.h"
#include "server/model/Accounts.h"
#include "server/store/MembershipRises.h"
#include "server/store/RecordStore.h"
#include "server/store/RootRises.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace tf::server {
namespace {

using testing::at;

// What a client holds after a full walk, and the client's rule for
// applying a live message in place: the root exactly one step ahead, every
// entry a held row one step ahead, every object without entry a new row.
class Client {
public:
    // The handle serves only the walk and is not kept, so a client can be returned out of the read
    // that built it and outlive that read.
    Client(sql::Handle& h, const QString& userId) : userId_(userId) { walk(h); }

    void walk(sql::Handle& h)
    {
        // Starting from nothing matters on a second walk: a row the user can no longer see would
        // otherwise stay held, since the loop below only adds rows.
        held_.clear();
        AccessData data(h);
        for (const RecordKind& kind : RecordKinds::all()) {
            for (const sql::Row& row : h.query(QStringLiteral("SELECT id FROM %1").arg(kind.table))) {
                // The id was read through the same handle just before, so the fetched row is
                // dereferenced below without a check.
                auto stored = RecordStore(h).fetch(kind, row.text(QStringLiteral("id")));
                if (Access::viewersOf(data, h, *stored).count(userId_))
                    held_[{kind.type, stored->id}] = stored->revision;
            }
        }
    }

    // Returns an empty text when the message applies in place.
    QString apply(const JSONValue& message)
    {
        // New revisions gather in next and reach held_ only once both loops have passed. A gone
        // object is the exception: it leaves held_ at once, so after a failure the held rows may
        // be partly updated and the client has to walk before it applies another message.
        const JSONValue::Array* entries = at(message, "revisions").arrayValue();
        // A missing list and an empty one are treated alike. A message that asks for a walk has no
        // revisions, so it ends here.
        if (!entries || entries->empty())
            return QStringLiteral("no revisions");
        bool sawRoot = false;
        std::map<std::pair<QString, QString>, std::int64_t> next;
        for (const JSONValue& e : *entries) {
            const auto key = std::make_pair(*at(e, "type").stringValue(), *at(e, "id").stringValue());
            const auto it = held_.find(key);
            if (it == held_.end())
                return QStringLiteral("entry for a row not held: %1 %2").arg(key.first, key.second);
            const std::int64_t revision = *at(e, "revision").intValue();
            // A row held at 4 accepts only 5. An entry of 6 would mean a message was missed, and 4
            // that the stored row did not rise or the message came twice.
            if (revision != it->second + 1)
                return QStringLiteral("%1 %2 goes %3 -> %4").arg(key.first, key.second).arg(it->second).arg(revision);
            sawRoot = sawRoot || key.first == QLatin1String("root");
            next[key] = revision;
        }
        // A change that a user hears of has to move that user's root too, so a message without a
        // root entry is refused even if its other entries fit.
        if (!sawRoot)
            return QStringLiteral("no root");
        for (const JSONValue& o : *at(message, "objects").arrayValue()) {
            const auto key = std::make_pair(*at(o, "type").stringValue(), *at(o, "id").stringValue());
            const std::int64_t revision = *at(o, "revision").intValue();
            // An object with an entry must carry the revision the entry names; one without an
            // entry must be new to this client. So a held task at 1 may arrive as entry 2 with
            // object 2, but not as object 2 alone.
            if (next.count(key) ? next[key] != revision : held_.count(key) != 0)
                return QStringLiteral("object %1 %2 out of step").arg(key.first, key.second);
            // The row has to leave next as well as held_, or the merge at the end would put the
            // deleted row back.
            if (at(o, "gone") == JSONValue(true))
                next.erase(key), held_.erase(key);
            else
                next[key] = revision;
        }
        for (const auto& [key, revision] : next)
            held_[key] = revision;
        return {};
    }

    bool holds(const QString& type, const QString& id) const { return held_.count({type, id}) != 0; }

private:
    QString userId_;
    // Keyed by type and id, with the revision the client last learned for that row from a walk or
    // a message.
    std::map<std::pair<QString, QString>, std::int64_t> held_;
};

// Each test gets its own migrated database holding two accounts, ann and ben, who start with no
// list in common.
class ChangeTest : public ::testing::Test {
protected:
    ChangeTest() : db(sql::Database::inMemory())
    {
        ServerSchema::migrate(db);
        ann = makeAccount(QStringLiteral("ann@example.org"));
        ben = makeAccount(QStringLiteral("ben@example.org"));
    }

    // The new account's id is also the actor of the change that creates it. Several tests rely on
    // creation leaving the user with a list membership: they look it up and use its list as the
    // inbox.
    QString makeAccount(const QString& email)
    {
        const QString id = UUIDv7::generate(now);
        db.write([&](sql::Handle& h) {
            Change change(h, id, now);
            Accounts::create(change, id, email, {});
            change.commit();
        });
        return id;
    }

    // The clock of the fixture stands still, so these ids share the timestamp part of a version 7
    // UUID and differ only in the rest.
    QString newId() { return UUIDv7::generate(now); }

    // Runs one change by `actor` and returns its result.
    ChangeResult run(const QString& actor, const std::function<void(Change&)>& write)
    {
        // The callback only writes, and the commit follows it here. Several writes in one callback
        // therefore form one change with one result, which the tests on single rises depend on.
        return db.write([&](sql::Handle& h) {
            Change change(h, actor, now);
            write(change);
            return change.commit();
        });
    }

    // Null has two meanings here: the user is not among the messages at all, or is listed with a
    // payload that was not written because nobody listens. A test that must tell them apart also
    // checks the number of messages.
    JSONValue messageTo(const ChangeResult& result, const QString& userId)
    {
        for (const auto& [to, payload] : result.messages) {
            if (to == userId)
                return payload;
        }
        return {};
    }

    // The position is fixed at a1, so a test that wants to rewrite a membership has to choose
    // another value. The folder test reuses these fields and swaps list_id for shared_folder_id.
    JSONValue::Object membership(const QString& user, const QString& list, const char* role, const char* status)
    {
        return {{QStringLiteral("user_id"), user}, {QStringLiteral("list_id"), list},
            {QStringLiteral("role"), QString::fromLatin1(role)}, {QStringLiteral("can_invite"), false},
            {QStringLiteral("status"), QString::fromLatin1(status)}, {QStringLiteral("sidebar_position"), QStringLiteral("a1")}};
    }

    // A new task starts unstarred, which lets a later test set starred to true and be sure that
    // something changes.
    JSONValue::Object task(const QString& list, const char* title)
    {
        return {{QStringLiteral("list_id"), list}, {QStringLiteral("title"), QString::fromLatin1(title)},
            {QStringLiteral("position"), QStringLiteral("a0")}, {QStringLiteral("starred"), false},
            {QStringLiteral("completed"), false}};
    }

    QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);
    sql::Database db;
    QString ann;
    QString ben;
};

// Plays nine steps in order on two clients that are not walked again between steps unless ben's
// message fails. A revision that is skipped or raised twice in one step therefore shows up at the
// latest when a later message names the same row.
TEST_F(ChangeTest, EveryMessageIsOneStepForActorAndOtherMember)
{
    Client annClient = db.read([&](sql::Handle& h) { return Client(h, ann); });
    Client benClient = db.read([&](sql::Handle& h) { return Client(h, ben); });
    const QString list = newId();
    const QString benMembership = newId();
    const QString t1 = newId();
    const QString t2 = newId();

    // The two told flags say whether the commit must yield a message for that user. Only ben has a
    // flag for applying in place, because each message ann gets must fit.
    struct Step {
        const char* what;
        QString actor;
        std::function<void(Change&)> write;
        bool annTold;
        bool benTold;
        // False where the client has to walk: an accepted invitation names
        // the list, which the invitation itself never sent.
        bool benInPlace = true;
    };
    const std::vector<Step> steps = {
        {"ann makes a list", ann, [&](Change& c) {
             // The list and ann's membership of it are made in one change, so both reach her as
             // objects without an entry, next to the entry for her root.
             c.create(RecordKinds::list(), list, {{QStringLiteral("title"), QStringLiteral("Home")},
                 {QStringLiteral("position"), QStringLiteral("a1")}, {QStringLiteral("is_inbox"), false}}, ann);
             c.create(RecordKinds::listMembership(), newId(), membership(ann, list, "owner", "accepted"), ann);
         }, true, false},
        {"ann invites ben", ann, [&](Change& c) {
             // The pending membership is itself a row ben may see, so he is told of it although
             // the list stays hidden from him.
             c.create(RecordKinds::listMembership(), benMembership, membership(ben, list, "editor", "pending"), ann);
         }, true, true},
        {"ann adds a to-do ben cannot see yet", ann, [&](Change& c) {
             // Ben gets no message for this task. He can learn of it only from the walk that
             // follows his acceptance.
             c.create(RecordKinds::task(), t1, task(list, "Milk"), ann);
         }, true, false},
        {"ben accepts", ben, [&](Change& c) {
             c.update(RecordKinds::listMembership(), benMembership, {{QStringLiteral("status"), QStringLiteral("accepted")}});
         }, true, true, false},
        {"ann adds another", ann, [&](Change& c) { c.create(RecordKinds::task(), t2, task(list, "Eggs"), ann); }, true, true},
        {"ben renames it twice in one change", ben, [&](Change& c) {
             // Two updates in one change must cost one revision. The task was created at 1, so the
             // entry has to say 2; with 3 the clients would refuse the message.
             c.update(RecordKinds::task(), t2, {{QStringLiteral("title"), QStringLiteral("Eggs!")}});
             c.update(RecordKinds::task(), t2, {{QStringLiteral("title"), QStringLiteral("Eggs!!")}});
         }, true, true},
        {"ann renames the list", ann, [&](Change& c) {
             c.update(RecordKinds::list(), list, {{QStringLiteral("title"), QStringLiteral("House")}});
         }, true, true},
        {"ann deletes a to-do", ann, [&](Change& c) { c.remove(RecordKinds::task(), t2); }, true, true},
        {"ben stores a setting", ben, [&](Change& c) {
             // A setting belongs to a user and not to a list, so ann hears nothing although she
             // shares a list with ben.
             c.create(*RecordKinds::byType(QStringLiteral("setting")), newId(),
                 {{QStringLiteral("user_id"), ben}, {QStringLiteral("key"), QStringLiteral("theme")},
                     {QStringLiteral("value"), QStringLiteral("dark")}}, ben);
         }, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const ChangeResult result = run(step.actor, step.write);
        const JSONValue toAnn = messageTo(result, ann);
        const JSONValue toBen = messageTo(result, ben);
        EXPECT_EQ(!toAnn.isNull(), step.annTold);
        EXPECT_EQ(!toBen.isNull(), step.benTold);
        if (!toAnn.isNull()) {
            // The failure text is compared with an empty string instead of a bool, so a failing
            // run prints which row was out of step.
            EXPECT_EQ(annClient.apply(toAnn).toStdString(), "");
        }
        if (!toBen.isNull()) {
            const QString failure = benClient.apply(toBen);
            // Checked in both directions: a message that fits where a walk is expected fails the
            // test just as a misfit does elsewhere.
            EXPECT_EQ(failure.isEmpty(), step.benInPlace) << failure.toStdString();
            // Walking after a failure, expected or not, brings ben back in line with the database,
            // so the following steps are judged on their own.
            if (!failure.isEmpty())
                db.read([&](sql::Handle& h) { benClient.walk(h); });
        }
    }
    // Ann's client has walked only once, before the first step, so it can have dropped the task
    // only through the delete message. Ben's client got the list from the walk after he accepted.
    EXPECT_FALSE(annClient.holds(QStringLiteral("task"), t2));
    EXPECT_TRUE(benClient.holds(QStringLiteral("list"), list));
}

// A member no socket listens for gets no message written, yet the change
// still moves that member's rows: after the walk a client makes when it
// connects, the next message applies in place.
TEST_F(ChangeTest, NobodyListeningForAMemberSkipsItsMessageNotItsRows)
{
    const QString list = newId();
    run(ann, [&](Change& c) {
        c.create(RecordKinds::list(), list, {{QStringLiteral("title"), QStringLiteral("Home")},
            {QStringLiteral("position"), QStringLiteral("a1")}, {QStringLiteral("is_inbox"), false}}, ann);
        c.create(RecordKinds::listMembership(), newId(), membership(ann, list, "owner", "accepted"), ann);
        c.create(RecordKinds::listMembership(), newId(), membership(ben, list, "editor", "accepted"), ann);
    });
    Client annClient = db.read([&](sql::Handle& h) { return Client(h, ann); });
    const QString t1 = newId();
    // Written out instead of using run, because the commit here takes a predicate that says which
    // users have a listener.
    const ChangeResult unheard = db.write([&](sql::Handle& h) {
        Change change(h, ann, now);
        change.create(RecordKinds::task(), t1, task(list, "Milk"), ann);
        return change.commit([&](const QString& userId) { return userId == ann; });
    });
    // Ben is still listed as someone the change concerns; only his payload is left out. The size
    // check proves the first half, the null check the second.
    ASSERT_EQ(unheard.messages.size(), 2u);
    EXPECT_TRUE(messageTo(unheard, ben).isNull());
    EXPECT_EQ(annClient.apply(messageTo(unheard, ann)).toStdString(), "");

    // Ben connects only now. His walk must find the task that no message brought him, together
    // with the revisions the unheard change left behind.
    Client benClient = db.read([&](sql::Handle& h) { return Client(h, ben); });
    EXPECT_TRUE(benClient.holds(QStringLiteral("task"), t1));
    const ChangeResult heard = run(ann, [&](Change& c) { c.create(RecordKinds::task(), newId(), task(list, "Eggs"), ann); });
    // If his root was walked at 5, this message has to say 6.
    EXPECT_EQ(benClient.apply(messageTo(heard, ben)).toStdString(), "");
    // Ann did not walk in between, so her two messages have to join up: the commit ben missed must
    // have moved the shared rows by exactly one step.
    EXPECT_EQ(annClient.apply(messageTo(heard, ann)).toStdString(), "");
}

// With no one to tell, every row a told member would hear of still rises,
// once: the roots and memberships of all, a written membership as written.
TEST_F(ChangeTest, RowsRiseTheSameWhenNobodyListens)
{
    const QString list = newId();
    const QString benMembership = newId();
    run(ann, [&](Change& c) {
        c.create(RecordKinds::list(), list, {{QStringLiteral("title"), QStringLiteral("Home")},
            {QStringLiteral("position"), QStringLiteral("a1")}, {QStringLiteral("is_inbox"), false}}, ann);
        c.create(RecordKinds::listMembership(), newId(), membership(ann, list, "owner", "accepted"), ann);
        c.create(RecordKinds::listMembership(), benMembership, membership(ben, list, "editor", "accepted"), ann);
    });
    // Collects the revisions of all roots, memberships and lists into one map by id. For roots and
    // memberships the selected column is the SQL expression supplied by RootRises and
    // MembershipRises, while lists are read from their plain revision column.
    auto revisions = [&] {
        return db.read([&](sql::Handle& h) {
            std::map<QString, std::int64_t> out;
            const QString memberships = QStringLiteral("SELECT id, %1 FROM list_memberships").arg(MembershipRises::revision());
            const QString roots = QStringLiteral("SELECT id, %1 FROM roots").arg(RootRises::revision());
            for (const QString& sql : {roots, memberships,
                     QStringLiteral("SELECT id, revision FROM lists")}) {
                for (const sql::Row& row : h.query(sql))
                    out[row.text(0)] = row.integer(1);
            }
            return out;
        });
    };
    struct Case {
        const char* what;
        bool rewriteBen;
    };
    for (const Case& c : {Case{"a to-do", false}, Case{"a to-do and a membership", true}}) {
        SCOPED_TRACE(c.what);
        auto write = [&](Change& change) {
            change.create(RecordKinds::task(), newId(), task(list, "Milk"), ann);
            // The position is random because this callback runs twice per case. With a constant,
            // the second run would find the value already stored and have nothing to write, and
            // the two rises could not be compared.
            if (c.rewriteBen)
                change.update(RecordKinds::listMembership(), benMembership,
                    {{QStringLiteral("sidebar_position"), QUuid::createUuid().toString()}});
        };
        // Three snapshots enclose two equal changes, the first with listeners and the second
        // without.
        const auto before = revisions();
        run(ann, write);
        const auto heard = revisions();
        const ChangeResult unheard = db.write([&](sql::Handle& h) {
            Change change(h, ann, now);
            write(change);
            return change.commit([](const QString&) { return false; });
        });
        EXPECT_TRUE(messageTo(unheard, ann).isNull());
        EXPECT_TRUE(messageTo(unheard, ben).isNull());
        const auto after = revisions();
        // The changes add only tasks, which are not in the snapshot, so the set of ids must stay
        // the same. The lookups with at below depend on that.
        ASSERT_EQ(after.size(), before.size());
        // The rise without listeners must equal the rise with them. A root going 7, 8, 9 passes as
        // 1 and 1; a row the change does not concern passes as 0 and 0; 7, 8, 8 would fail.
        for (const auto& [id, revision] : after)
            EXPECT_EQ(revision - heard.at(id), heard.at(id) - before.at(id)) << id.toStdString();
    }
}

// Whatever way the memberships of a list are bumped, each rises by one
// exactly when its owner is told, and the entry names the stored revision;
// a membership the change wrote rises once, as written.
TEST_F(ChangeTest, AMembershipRisesExactlyWhenItsOwnerIsTold)
{
    const QString cal = makeAccount(QStringLiteral("cal@example.org"));
    struct Case {
        const char* what;
        const char* calStatus; // nullptr: not invited
        bool rewriteBen;
    };
    // In the first case cal has no membership of the list, in the second a pending one and in the
    // third an accepted one. The last case also rewrites ben's membership in the same change that
    // bumps it through the new task, where a double rise would show.
    const std::vector<Case> cases = {
        {"every member accepted", nullptr, false},
        {"one invitation pending", "pending", false},
        {"a membership written in the change", "accepted", true},
    };
    using Revisions = std::map<QString, std::pair<QString, std::int64_t>>; // membership -> (user, revision)
    auto revisionsOf = [&](const QString& list) {
        return db.read([&](sql::Handle& h) {
            Revisions out;
            for (const StoredRow& row : RecordStore(h).where(RecordKinds::listMembership(), QStringLiteral("list_id"), list))
                out[row.id] = {row.text(QStringLiteral("user_id")), row.revision};
            return out;
        });
    };
    // Each case makes its own list, so memberships from an earlier case do not enter the
    // comparison. Cal's account is shared by all three.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString list = newId();
        const QString benMembership = newId();
        run(ann, [&](Change& change) {
            change.create(RecordKinds::list(), list, {{QStringLiteral("title"), QStringLiteral("Home")},
                {QStringLiteral("position"), QStringLiteral("a1")}, {QStringLiteral("is_inbox"), false}}, ann);
            change.create(RecordKinds::listMembership(), newId(), membership(ann, list, "owner", "accepted"), ann);
            change.create(RecordKinds::listMembership(), benMembership, membership(ben, list, "editor", "accepted"), ann);
            if (c.calStatus)
                change.create(RecordKinds::listMembership(), newId(), membership(cal, list, "editor", c.calStatus), ann);
        });
        const Revisions before = revisionsOf(list);
        const ChangeResult result = run(ann, [&](Change& change) {
            change.create(RecordKinds::task(), newId(), task(list, "Milk"), ann);
            // The value must differ from the a1 given at creation, or the update would change
            // nothing.
            if (c.rewriteBen)
                change.update(RecordKinds::listMembership(), benMembership, {{QStringLiteral("sidebar_position"), QStringLiteral("b9")}});
        });
        const Revisions after = revisionsOf(list);
        ASSERT_EQ(after.size(), before.size());
        for (const auto& [id, owned] : after) {
            const auto& [user, revision] = owned;
            const std::int64_t was = before.at(id).second;
            const JSONValue message = messageTo(result, user);
            // Stays empty when the owner got no message, or got one that does not name this
            // membership. The two are told apart further down.
            std::optional<std::int64_t> entry;
            if (const JSONValue::Array* entries = at(message, "revisions").arrayValue()) {
                for (const JSONValue& e : *entries) {
                    if (at(e, "id") == JSONValue(id))
                        entry = at(e, "revision").intValue();
                }
            }
            const bool told = !message.isNull();
            // From 3, a told owner's membership goes to 4 and an untold owner's stays at 3. Ben's
            // rewritten membership follows the same rule, so being both written and bumped must
            // not take it to 5.
            EXPECT_EQ(revision, was + (told ? 1 : 0)) << user.toStdString();
            // Being told is not enough: the entry must carry the revision now stored, or the
            // client's next message would not follow on.
            if (told)
                EXPECT_EQ(entry, revision) << user.toStdString();
            else
                EXPECT_FALSE(entry.has_value()) << user.toStdString();
        }
        // The pointer is tested first because it is null when cal is not invited. Wrapping it in
        // QByteArray compares the text and not the addresses.
        const bool calAccepted = c.calStatus && QByteArray(c.calStatus) == "accepted";
        EXPECT_EQ(messageTo(result, cal).isNull(), !calAccepted);
    }
}

TEST_F(ChangeTest, PushReplyCarriesOnlyWrittenRows)
{
    // The list the new account already belongs to. Both dereferences count on account creation
    // having left a membership for ann.
    const QString inbox = db.read([&](sql::Handle& h) {
        return *h.scalar(QStringLiteral("SELECT list_id FROM list_memberships WHERE user_id = ?"), {ann})->text();
    });
    const QString taskId = newId();
    const ChangeResult made = run(ann, [&](Change& c) {
        c.create(RecordKinds::task(), taskId, task(inbox, "Milk"), ann);
        c.setPrimary(RecordKinds::task(), taskId);
    });
    EXPECT_EQ(at(made.object, "id"), JSONValue(taskId));
    EXPECT_EQ(at(made.object, "revision"), JSONValue(1));
    EXPECT_TRUE(made.changes.empty()); // the bumped list, membership and root are not in it

    // Storing the title the task already has must not count as a change: the whole result is
    // empty, with neither messages nor reply.
    const ChangeResult same = run(ann, [&](Change& c) {
        c.update(RecordKinds::task(), taskId, {{QStringLiteral("title"), QStringLiteral("Milk")}});
    });
    EXPECT_TRUE(same.isEmpty());

    // Both rows of a deletion group come back: the primary as stored last, the other gone.
    const QString subtask = newId();
    run(ann, [&](Change& c) {
        c.create(*RecordKinds::byType(QStringLiteral("subtask")), subtask,
            {{QStringLiteral("task_id"), taskId}, {QStringLiteral("list_id"), inbox},
                {QStringLiteral("title"), QStringLiteral("Oat")}, {QStringLiteral("completed"), false},
                {QStringLiteral("position"), QStringLiteral("a0")}}, ann);
    });
    // The subtask is removed before its task, and the task is made primary. The task therefore
    // comes back as the object and the subtask alone in the changes, at 2 because it was created
    // at 1.
    const ChangeResult removed = run(ann, [&](Change& c) {
        c.remove(*RecordKinds::byType(QStringLiteral("subtask")), subtask);
        c.remove(RecordKinds::task(), taskId);
        c.setPrimary(RecordKinds::task(), taskId);
    });
    ASSERT_EQ(removed.changes.size(), 1u);
    EXPECT_EQ(at(removed.changes[0], "gone"), JSONValue(true));
    EXPECT_EQ(at(removed.changes[0], "revision"), JSONValue(2));
    // Counts the distinct groups among the two tombstones, so only a group shared by both gives
    // one. No tombstones at all would count as 0 and also read as many.
    const QString group = db.read([&](sql::Handle& h) {
        return *h.scalar(QStringLiteral("SELECT COUNT(DISTINCT group_id) FROM tombstones WHERE id IN (?, ?)"), {taskId, subtask})
                    ->integer() == 1 ? QStringLiteral("one") : QStringLiteral("many");
    });
    EXPECT_EQ(group, QStringLiteral("one"));
}

TEST_F(ChangeTest, AWireFormTakenBeforeTheRowIsWrittenAgainIsNotTheOneSent)
{
    const QString inbox = db.read([&](sql::Handle& h) {
        return *h.scalar(QStringLiteral("SELECT list_id FROM list_memberships WHERE user_id = ?"), {ann})->text();
    });
    // title and gone are what the final reply must show. A null gone stands for a reply without
    // that key.
    struct Case {
        const char* name;
        std::function<void(Change&, const QString&)> writeAgain;
        JSONValue title;
        JSONValue gone;
    };
    const Case cases[] = {
        {"written again",
            [](Change& c, const QString& id) { c.update(RecordKinds::task(), id, {{QStringLiteral("title"), QStringLiteral("Bread")}}); },
            JSONValue(QStringLiteral("Bread")), JSONValue()},
        {"deleted", [](Change& c, const QString& id) { c.remove(RecordKinds::task(), id); }, JSONValue(QStringLiteral("Milk")),
            JSONValue(true)},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        const QString existing = newId();
        // Created in a change of its own, so the row already stands at revision 1 when the change
        // under test begins.
        run(ann, [&](Change& c) { c.create(RecordKinds::task(), existing, task(inbox, "Milk"), ann); });
        const ChangeResult result = run(ann, [&](Change& c) {
            c.update(RecordKinds::task(), existing, {{QStringLiteral("starred"), true}});
            // At this point only starred has changed, so the wire form of the last written row
            // still has the first title. Taking it early must not fix what the reply later
            // contains.
            c.setPrimary(RecordKinds::task(), existing);
            // As the history entry takes it, before the change is done.
            EXPECT_EQ(at(c.wireOf(c.writtenCount() - 1), "title"), JSONValue(QStringLiteral("Milk")));
            cs.writeAgain(c, existing);
        });
        // A form kept from the earlier call would say Milk in the first case and lack gone in the
        // second. A deleted row keeps its last title, so there Milk is right and gone makes the
        // difference.
        EXPECT_EQ(at(result.object, "title"), cs.title);
        EXPECT_EQ(at(result.object, "gone"), cs.gone);
        // Two writes to the row within one change still take it only from 1 to 2.
        EXPECT_EQ(at(result.object, "revision"), JSONValue(2));
    }
}

TEST_F(ChangeTest, UserLevelRowsCountIntoThePersonalFingerprintOnly)
{
    // Read directly from the root's own column, since the messages checked below are not asked for
    // this value.
    auto personal = [&] {
        return db.read([&](sql::Handle& h) {
            return *h.scalar(QStringLiteral("SELECT personal FROM roots WHERE user_id = ?"), {ann})->integer();
        });
    };
    const std::int64_t before = personal();
    const ChangeResult result = run(ann, [&](Change& c) {
        c.create(*RecordKinds::byType(QStringLiteral("private_folder")), newId(),
            {{QStringLiteral("user_id"), ann}, {QStringLiteral("title"), QStringLiteral("Work")},
                {QStringLiteral("sidebar_position"), QStringLiteral("a5")}}, ann);
    });
    // One new private folder must move the value by exactly one, not merely change it.
    EXPECT_EQ(personal(), before + 1);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].first, ann);
    EXPECT_EQ(at(result.messages[0].second, "revisions").arrayValue()->size(), 1u); // the root alone
}

// Each root rises once for a change its owner sees, and only then: a
// pending member sees no to-do, and a list in a folder is seen through the
// folder's memberships, not the list's.
TEST_F(ChangeTest, ARootRisesOnceExactlyForThoseWhoSeeTheChange)
{
    const QString carl = makeAccount(QStringLiteral("carl@example.org"));
    const QString shared = newId();
    const QString pending = newId();
    const QString folder = newId();
    const QString inFolder = newId();
    // The folder id is left out when empty instead of being stored as an empty text, so a list
    // outside any folder has no such field.
    auto listFields = [](const char* title, const QString& folderId) {
        JSONValue::Object out{{QStringLiteral("title"), QString::fromLatin1(title)}, {QStringLiteral("position"), QStringLiteral("a1")},
            {QStringLiteral("is_inbox"), false}};
        if (!folderId.isEmpty())
            out[QStringLiteral("shared_folder_id")] = folderId;
        return out;
    };
    // Takes the list membership fields and replaces list_id, passed in empty and then erased, with
    // the id of the folder.
    auto folderMember = [&](const QString& user, const char* role, const char* status) {
        JSONValue::Object out = membership(user, QString(), role, status);
        out.erase(QStringLiteral("list_id"));
        out[QStringLiteral("shared_folder_id")] = folder;
        return out;
    };
    run(ann, [&](Change& c) {
        c.create(RecordKinds::list(), shared, listFields("All in", {}), ann);
        c.create(RecordKinds::listMembership(), newId(), membership(ann, shared, "owner", "accepted"), ann);
        c.create(RecordKinds::listMembership(), newId(), membership(ben, shared, "editor", "accepted"), ann);
        c.create(RecordKinds::list(), pending, listFields("Ben not yet", {}), ann);
        c.create(RecordKinds::listMembership(), newId(), membership(ann, pending, "owner", "accepted"), ann);
        c.create(RecordKinds::listMembership(), newId(), membership(ben, pending, "editor", "pending"), ann);
        c.create(RecordKinds::sharedFolder(), folder, {{QStringLiteral("title"), QStringLiteral("Team")}}, ann);
        c.create(RecordKinds::folderMembership(), newId(), folderMember(ann, "owner", "accepted"), ann);
        c.create(RecordKinds::folderMembership(), newId(), folderMember(carl, "editor", "pending"), ann);
        // This list gets no membership of its own, so ann can see its tasks only through her
        // folder membership.
        c.create(RecordKinds::list(), inFolder, listFields("In the folder", folder), ann);
    });
    auto roots = [&] {
        return db.read([&](sql::Handle& h) {
            RecordStore store(h);
            std::map<QString, std::int64_t> out;
            // Looks up the root by user; at(0) throws if an account has none, so a missing root
            // cannot pass as a rise of 0.
            for (const QString& user : {ann, ben, carl})
                out[user] = store.where(RecordKinds::root(), QStringLiteral("user_id"), user).at(0).revision;
            return out;
        });
    };
    struct Case {
        const char* what;
        QString list;
        std::map<QString, std::int64_t> rise;
    };
    // Each case names all three users, so a root that must stay still is checked as well as one
    // that must rise. Carl is only invited to the folder and ben is not in it, so the last case
    // moves ann's root alone.
    const std::vector<Case> cases = {
        {"both accepted", shared, {{ann, 1}, {ben, 1}, {carl, 0}}},
        {"ben pending", pending, {{ann, 1}, {ben, 0}, {carl, 0}}},
        {"in a folder carl is invited to", inFolder, {{ann, 1}, {ben, 0}, {carl, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same rises are expected whether or not anyone listens. Each round adds a new task
        // and measures from its own snapshot, so the second round does not depend on the first.
        for (const bool told : {true, false}) {
            const auto before = roots();
            db.write([&](sql::Handle& h) {
                Change change(h, ann, now);
                change.create(RecordKinds::task(), newId(), task(c.list, "Milk"), ann);
                return change.commit([told](const QString&) { return told; });
            });
            const auto after = roots();
            for (const auto& [user, rise] : c.rise)
                EXPECT_EQ(after.at(user) - before.at(user), rise) << (told ? "told " : "not told ") << user.toStdString();
        }
    }
}

TEST_F(ChangeTest, TooManyObjectsBecomeAWalkMessage)
{
    const QString inbox = db.read([&](sql::Handle& h) {
        return *h.scalar(QStringLiteral("SELECT list_id FROM list_memberships WHERE user_id = ?"), {ann})->text();
    });
    const QString first = newId();
    const ChangeResult result = run(ann, [&](Change& c) {
        c.create(RecordKinds::task(), first, task(inbox, "first"), ann);
        c.setPrimary(RecordKinds::task(), first);
        // Together with the first task this makes one object more than the limit: with a limit of
        // 3, four tasks.
        for (std::size_t i = 0; i < Change::maxMessageObjects; ++i)
            c.create(RecordKinds::task(), newId(), task(inbox, "more"), ann);
    });
    const JSONValue message = messageTo(result, ann);
    // Without revisions a client cannot apply the message in place, which is what sends it on a
    // walk. Only the primary object is still sent along, and the tasks beyond it are left for the
    // walk to find.
    EXPECT_TRUE(at(message, "revisions").isNull());
    ASSERT_EQ(at(message, "objects").arrayValue()->size(), 1u);
    EXPECT_EQ(at((*at(message, "objects").arrayValue())[0], "id"), JSONValue(first));
}

} // namespace
} // namespace tf::server
