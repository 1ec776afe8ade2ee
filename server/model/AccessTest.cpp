/*
 * Checks that the access answers for one user equal membership in the sets worked out for
 * everybody. The fixture fills an in-memory database with six accounts; the test adds a plain
 * list, a folder with a list in it, memberships in several states and a block. It then compares
 * both kinds of answer for the stored rows, the lists and the folder. Fixed expectations at the
 * end catch the case where both sides agree but are wrong.
 */
#include "server/model/Access.h"

#include "core/model/values/UUIDv7.h"
#include "platform/sql/Database.h"
#include "server/ServerSchema.h"
#include "server/model/Accounts.h"
#include "server/model/Change.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

// One user's checks must agree with the sets they stand for, in every
// shape of membership: owner, accepted, pending, an invitation hidden by a
// block, through a folder, and none at all.
class AccessTest : public ::testing::Test {
protected:
    AccessTest() : db(sql::Database::inMemory())
    {
        // The tables must exist before the first account is written. `now` is declared ahead of
        // `db` and `people`, so it is already set when makeAccount uses it.
        ServerSchema::migrate(db);
        for (const char* email : {"ann@example.org", "ben@example.org", "cai@example.org", "dee@example.org",
                 "eve@example.org", "fay@example.org"})
            people.push_back(makeAccount(QString::fromLatin1(email)));
    }

    QString makeAccount(const QString& email)
    {
        // The new id is both the actor of the change and the account being made, which is what
        // Accounts::create expects of its caller.
        const QString id = UUIDv7::generate(now);
        write(id, [&](Change& c) { Accounts::create(c, id, email, {}); });
        return id;
    }

    void write(const QString& actor, const std::function<void(Change&)>& body)
    {
        db.write([&](sql::Handle& h) {
            // The body only fills the change; the commit comes here, after it, so a test body
            // needs none of its own.
            Change change(h, actor, now);
            body(change);
            change.commit();
        });
    }

    QString newId() { return UUIDv7::generate(now); }

    // Builds the fields of a list or folder membership; containerKey picks which, as "list_id" or
    // "shared_folder_id". The role is editor even for the one who made the container, so owner
    // rows come only from the inboxes of Accounts::create.
    JSONValue::Object member(const char* containerKey, const QString& container, const QString& user, const char* status,
        const QString& invitedBy)
    {
        JSONValue::Object out{{QString::fromLatin1(containerKey), container}, {QStringLiteral("user_id"), user},
            {QStringLiteral("role"), QStringLiteral("editor")}, {QStringLiteral("can_invite"), false},
            {QStringLiteral("status"), QString::fromLatin1(status)}, {QStringLiteral("sidebar_position"), QStringLiteral("a1")}};
        // Without an inviter the field is left out rather than stored as an empty text.
        if (!invitedBy.isEmpty())
            out.emplace(QStringLiteral("invited_by_id"), invitedBy);
        return out;
    }

    QString makeList(const QString& owner, const QString& folder)
    {
        const QString id = newId();
        JSONValue::Object fields{{QStringLiteral("title"), QStringLiteral("Home")},
            {QStringLiteral("position"), QStringLiteral("a1")}, {QStringLiteral("is_inbox"), false}};
        if (!folder.isEmpty())
            fields.emplace(QStringLiteral("shared_folder_id"), folder);
        write(owner, [&](Change& c) {
            c.create(RecordKinds::list(), id, fields, owner);
            // A list in a folder gets no membership of its own, so its maker reaches it through
            // the folder alone.
            if (folder.isEmpty())
                c.create(RecordKinds::listMembership(), newId(), member("list_id", id, owner, "accepted", {}), owner);
        });
        return id;
    }

    QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);
    sql::Database db;
    std::vector<QString> people;
};

TEST_F(AccessTest, OneUsersChecksAgreeWithTheSetsOfEveryRow)
{
    const QString& ann = people[0];
    const QString& ben = people[1];
    const QString& cai = people[2];
    const QString& dee = people[3];
    const QString& eve = people[4];
    const QString& fay = people[5];
    const QString plain = makeList(ann, {});
    const QString folder = newId();
    write(ann, [&](Change& c) {
        c.create(RecordKinds::sharedFolder(), folder, {{QStringLiteral("title"), QStringLiteral("Work")}}, ann);
        c.create(RecordKinds::folderMembership(), newId(), member("shared_folder_id", folder, ann, "accepted", {}), ann);
        // Eve's invitation is to the folder, not to a list, to test a pending state that reaches a
        // list indirectly.
        c.create(RecordKinds::folderMembership(), newId(), member("shared_folder_id", folder, eve, "pending", ann), ann);
    });
    const QString inFolder = makeList(ann, folder);
    // Dee blocked Ann before Ann's invitation: Dee never sees it.
    write(dee, [&](Change& c) {
        // The direction matters: user_id is the one who blocks and blocked_user_id the inviter, as
        // hiddenInvitation compares them.
        c.create(*RecordKinds::byType(QStringLiteral("block")), newId(),
            {{QStringLiteral("user_id"), dee}, {QStringLiteral("blocked_user_id"), ann}}, dee);
    });
    write(ann, [&](Change& c) {
        c.create(RecordKinds::listMembership(), newId(), member("list_id", plain, ben, "accepted", ann), ann);
        c.create(RecordKinds::listMembership(), newId(), member("list_id", plain, cai, "pending", ann), ann);
        c.create(RecordKinds::listMembership(), newId(), member("list_id", plain, dee, "pending", ann), ann);
        // Fay is accepted on the list itself but has no membership in its folder. The last
        // expectation relies on exactly this mix.
        c.create(RecordKinds::listMembership(), newId(), member("list_id", inFolder, fay, "accepted", ann), ann);
        c.create(RecordKinds::task(), newId(),
            {{QStringLiteral("list_id"), plain}, {QStringLiteral("title"), QStringLiteral("Milk")},
                {QStringLiteral("position"), QStringLiteral("a0")}, {QStringLiteral("starred"), false},
                {QStringLiteral("completed"), false}},
            ann);
    });

    db.read([&](sql::Handle& h) {
        // No cache is given, and one object serves all the checks, so both sides of each
        // comparison rest on the same facts.
        AccessData data(h);
        int rows = 0;
        for (const RecordKind& kind : RecordKinds::all()) {
            if (kind.type == QLatin1String("user"))
                continue;
            for (const sql::Row& id : h.query(QStringLiteral("SELECT id FROM %1").arg(kind.table))) {
                // The optional is used unchecked because the id was just read from this kind's own
                // table.
                const StoredRow row = *RecordStore(h).fetch(kind, id.text(QStringLiteral("id")));
                const UserSet all = Access::viewersOf(data, h, row);
                ++rows;
                for (const QString& user : people) {
                    SCOPED_TRACE(QStringLiteral("%1 %2, user %3").arg(kind.type, row.id, user).toStdString());
                    EXPECT_EQ(Access::sees(data, h, row, user), all.count(user) == 1);
                }
            }
        }
        // Keeps the loop from passing by visiting nothing. The six accounts alone bring a root, an
        // inbox and a membership each, 18 rows in all, which is already above 10.
        EXPECT_GT(rows, 10);
        // The fresh id belongs to no list, so the answers for an unknown list are compared as
        // well.
        for (const QString& list : {plain, inFolder, newId()}) {
            const UserSet viewers = Access::viewersOfList(data, list);
            const UserSet readers = Access::readersOfList(data, list);
            for (const QString& user : people) {
                SCOPED_TRACE(QStringLiteral("list %1, user %2").arg(list, user).toStdString());
                EXPECT_EQ(Access::viewsList(data, list, user), viewers.count(user) == 1);
                EXPECT_EQ(Access::readsList(data, list, user), readers.count(user) == 1);
            }
        }
        for (const QString& user : people)
            EXPECT_EQ(Access::viewsFolder(data, folder, user), Access::viewersOfFolder(data, folder).count(user) == 1);
        // The shapes the checks must tell apart.
        EXPECT_TRUE(Access::readsList(data, plain, ben));
        // Cai's open invitation lets her view the list but not read its rows.
        EXPECT_TRUE(Access::viewsList(data, plain, cai));
        EXPECT_FALSE(Access::readsList(data, plain, cai));
        // Dee's row is pending like Cai's; only the block makes the difference.
        EXPECT_FALSE(Access::viewsList(data, plain, dee));
        // An open invitation to the folder works for the list inside it as one to the list would:
        // viewing, but no reading.
        EXPECT_TRUE(Access::viewsList(data, inFolder, eve));
        EXPECT_FALSE(Access::readsList(data, inFolder, eve));
        EXPECT_FALSE(Access::readsList(data, inFolder, fay));
    });
}

} // namespace
} // namespace tf::server
