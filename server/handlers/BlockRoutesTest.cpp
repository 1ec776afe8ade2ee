/*
 * Checks blocking and reporting through a test server, mostly as Bo, who knows Ann only by her
 * pending invitation. That invitation is the thread through the tests: a block removes it or hides
 * a later one, an unblock brings the hidden one back, and a report can block as well. The fixture
 * keeps the invitation being followed in a member that holdsInvitation compares against, so a test
 * that invites again must replace it.
 */
#include "platform/sql/Database.h"
#include "platform/sql/Handle.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

// Ann owns a list and invites Bo (pending); Cal shares nothing with Bo.
struct Invited : ::testing::Test {
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    SyncTestClient bo{h, QStringLiteral("bo@example.org")};
    SyncTestClient cal{h, QStringLiteral("cal@example.org")};
    QString listId = newId();
    JSONValue invitation;

    void SetUp() override
    {
        ASSERT_EQ(ann.createList(listId, QStringLiteral("Trip")).status, 200);
        invitation = inviteBo(listId);
        ASSERT_FALSE(textAt(invitation, "id").isEmpty());
    }

    // The status isn't checked here. A failed invitation shows up as an empty "id", which the
    // callers assert on.
    JSONValue inviteBo(const QString& list)
    {
        return at(ann.post(QStringLiteral("/list_memberships"),
                      JSONValue::object({{"id", newId()}, {"list_id", list}, {"email", "bo@example.org"}, {"role", "editor"}}))
                      .body,
            "object");
    }

    // The default id is made anew at each call, so blocking the same person twice sends two
    // different ids.
    HttpResult block(SyncTestClient& who, const QString& blocked, const QString& id = newId())
    {
        return who.post(QStringLiteral("/blocks"), JSONValue::object({{"id", id}, {"blocked_user_id", blocked}}));
    }

    // In the caller's own memberships, or in those of `listId` (the inviter's view).
    bool holdsInvitation(SyncTestClient& c, const QString& listId = {})
    {
        // The parameter hides the fixture's member of the same name: left empty, it means no
        // filter and not the fixture's list.
        QUrlQuery query;
        if (!listId.isEmpty())
            query.addQueryItem(QStringLiteral("list_id"), listId);
        for (const JSONValue& m : items(c.get(QStringLiteral("/list_memberships"), query).body, "objects")) {
            if (textAt(m, "id") == textAt(invitation, "id"))
                return true;
        }
        return false;
    }
};

TEST_F(Invited, BlockingDeletesThePendingInvitationAndRepeatsAnswerTheSameBlock)
{
    const HttpResult made = block(bo, ann.userId);
    ASSERT_EQ(made.status, 200) << made.raw.toStdString();
    const JSONValue blockRow = at(made.body, "object");
    EXPECT_EQ(textAt(blockRow, "user_id"), bo.userId);
    EXPECT_EQ(textAt(blockRow, "blocked_user_id"), ann.userId);
    EXPECT_EQ(textAt(blockRow, "blocked_email"), QStringLiteral("ann@example.org")); // Bo saw her invitation
    EXPECT_FALSE(holdsInvitation(bo));
    EXPECT_FALSE(holdsInvitation(ann, listId)); // a decline, to her

    const HttpResult again = block(bo, ann.userId);
    EXPECT_EQ(again.status, 200);
    // The second request carried an id of its own, so getting the first one back shows that the
    // existing block was answered and no new one made. The count below confirms it.
    EXPECT_EQ(textAt(at(again.body, "object"), "id"), textAt(blockRow, "id"));
    EXPECT_EQ(items(bo.get(QStringLiteral("/blocks")).body, "objects").size(), 1u);

    // Someone Bo could not see is blocked without their name or address.
    const JSONValue stranger = at(block(bo, cal.userId).body, "object");
    // Bo shares nothing with Cal, so the block is made but the address is withheld as null.
    EXPECT_EQ(at(stranger, "blocked_email"), JSONValue());

    // The same request twice: the first removes the block, the second finds nothing left to
    // remove.
    EXPECT_EQ(bo.del(QStringLiteral("/blocks/") + textAt(blockRow, "id"), revisionOf(blockRow)).status, 200);
    EXPECT_EQ(bo.del(QStringLiteral("/blocks/") + textAt(blockRow, "id"), revisionOf(blockRow)).status, 404);
}

TEST_F(Invited, ALaterInvitationIsStoredButUnseenUntilUnblocked)
{
    const JSONValue blockRow = at(block(bo, ann.userId).body, "object");
    // Blocking deleted the first invitation, so a new list is needed to have one sent while the
    // block stands.
    const QString secondList = newId();
    ASSERT_EQ(ann.createList(secondList, QStringLiteral("Party")).status, 200);
    // Replaces the fixture's invitation, so holdsInvitation looks for this one from here on.
    invitation = inviteBo(secondList);
    ASSERT_FALSE(textAt(invitation, "id").isEmpty()); // to Ann, it went out
    EXPECT_TRUE(holdsInvitation(ann, secondList));

    EXPECT_FALSE(holdsInvitation(bo));
    // Leaving it out of the listing isn't enough: asking by id for the membership, its list or its
    // sender must also come back empty, and accepting it must answer 404.
    EXPECT_TRUE(items(bo.getIds(QStringLiteral("/list_memberships"), {textAt(invitation, "id")}).body, "objects").empty());
    EXPECT_TRUE(items(bo.getIds(QStringLiteral("/lists"), {secondList}).body, "objects").empty());
    EXPECT_TRUE(items(bo.getIds(QStringLiteral("/users"), {ann.userId}).body, "objects").empty());
    EXPECT_EQ(bo.put(QStringLiteral("/list_memberships/") + textAt(invitation, "id"), with(invitation, {{"status", "accepted"}}))
                  .status,
        404);

    // Connected before the unblock, so that the change it sets off is received live.
    bo.socket();
    ASSERT_EQ(bo.del(QStringLiteral("/blocks/") + textAt(blockRow, "id"), revisionOf(blockRow)).status, 200);
    EXPECT_TRUE(holdsInvitation(bo));
    EXPECT_EQ(items(bo.getIds(QStringLiteral("/lists"), {secondList}).body, "objects").size(), 1u);
    // It reaches Bo at once, as a membership new to him.
    const auto live = bo.nextChange();
    ASSERT_TRUE(live);
    bool arrived = false;
    for (const JSONValue& o : items(*live, "objects"))
        arrived = arrived || (textAt(o, "id") == textAt(invitation, "id") && textAt(o, "status") == QLatin1String("pending"));
    EXPECT_TRUE(arrived) << live->serialize().toStdString();
    // Bo never held this membership, so it has to come as a full object and must not be listed
    // among the revisions.
    for (const JSONValue& e : items(*live, "revisions"))
        EXPECT_NE(textAt(e, "id"), textAt(invitation, "id"));
}

TEST_F(Invited, BlocksAreRefusedForOneselfStrangersOfOthersAndUnknownPeople)
{
    struct Case {
        const char* name;
        SyncTestClient* who;
        QString blocked;
        int status;
    };
    // Oneself is a known person who can't be blocked, hence 422; an id that belongs to nobody is
    // 404.
    const Case cases[] = {
        {"oneself", &bo, bo.userId, 422},
        {"nobody", &bo, newId(), 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(block(*c.who, c.blocked).status, c.status);
    }
    // Blocking Cal works although Bo can't see him. This row also counts towards the limit filled
    // up below.
    const JSONValue mine = at(block(bo, cal.userId).body, "object");
    // Another's block is not there for Ann.
    EXPECT_EQ(ann.del(QStringLiteral("/blocks/") + textAt(mine, "id"), revisionOf(mine)).status, 404);
    EXPECT_TRUE(items(ann.get(QStringLiteral("/blocks")).body, "objects").empty());

    // Up to 1,000 blocks each (the rest written straight into the store).
    sql::Database db(QDir(h.dataDir()).filePath(QStringLiteral("server.sqlite")));
    db.write([&](sql::Handle& handle) {
        // Starts at 1 and so adds 999 rows, which with the block of Cal make 1,000. The blocked
        // ids belong to nobody, which the store accepts because the route's checks are bypassed.
        for (int i = 1; i < 1000; ++i)
            handle.execute(QStringLiteral("INSERT INTO blocks (id, revision, content_revision, user_id, blocked_user_id)"
                                          " VALUES (?, 1, 1, ?, ?)"),
                {newId(), bo.userId, newId()});
    });
    // Ann can otherwise be blocked by Bo, as the first test shows, so the refusal comes from the
    // limit alone, and the error code says so.
    const HttpResult full = block(bo, ann.userId);
    EXPECT_EQ(full.status, 422);
    EXPECT_EQ(at(full.body, "error"), JSONValue("full"));
}

TEST_F(Invited, ReportsAreStoredAndMayBlock)
{
    struct Case {
        const char* name;
        JSONValue body;
        int status;
        bool blocks;
    };
    // The cases run in this order against one server, so what one changes is there for the next.
    // The note is tried on both sides of its limit: 2,001 plain letters are refused, while 2,000
    // emoji of four UTF-16 units each, 8,000 units in all, pass.
    const Case cases[] = {
        {"a person, without a block", JSONValue::object({{"kind", "person"}, {"user_id", ann.userId}, {"block", false}}), 200,
            false},
        {"someone not seen", JSONValue::object({{"kind", "person"}, {"user_id", cal.userId}}), 404, false},
        {"an invitation to someone else",
            JSONValue::object({{"kind", "invitation"}, {"list_membership_id", newId()}}), 404, false},
        {"a note too long",
            JSONValue::object({{"kind", "person"}, {"user_id", ann.userId}, {"note", QString(2001, QLatin1Char('x'))}}), 422,
            false},
        {"a note of 2,000 user-perceived characters, many more UTF-16 units",
            JSONValue::object({{"kind", "person"}, {"user_id", ann.userId},
                {"note", QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD").repeated(2000)}}),
            200, false},
        {"no kind", JSONValue::object({{"user_id", ann.userId}}), 422, false},
        // Last: blocking Ann takes her invitation, Bo's only sight of her.
        {"an invitation, with a block",
            JSONValue::object({{"kind", "invitation"}, {"list_membership_id", textAt(invitation, "id")}, {"note", "spam"},
                {"block", true}, {"block_id", newId()}}),
            200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult r = bo.post(QStringLiteral("/reports"), c.body);
        EXPECT_EQ(r.status, c.status) << r.raw.toStdString();
        // A refusal has no "sent" or "block" to look at.
        if (r.status != 200)
            continue;
        EXPECT_EQ(at(r.body, "sent"), JSONValue(true));
        EXPECT_EQ(at(r.body, "block").isNull(), !c.blocks);
    }
    // One block after all the cases: the accepted reports with "block" false or left out made
    // none.
    EXPECT_EQ(items(bo.get(QStringLiteral("/blocks")).body, "objects").size(), 1u);
    // Blocking through a report takes the invitation from Ann's view too, just as POST /blocks
    // does.
    EXPECT_FALSE(holdsInvitation(ann, listId));
}

} // namespace
} // namespace tf::server
