/*
 * Drives the invite link routes over HTTP against a fresh server for each test, with several
 * signed-in users. The fixture makes Ann's list first, and the tests then create links as one user
 * and join as another. Results are checked through the ordinary list, folder and membership reads
 * as well as in the replies, so a join counts only if the joiner can really see something.
 */
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

// Ann owns "<b>Trip</b>"; Bo, Cal and Dan are others.
struct Links : ::testing::Test {
    // Declared before the clients because members are constructed in this order and each client
    // needs the harness.
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    SyncTestClient bo{h, QStringLiteral("bo@example.org")};
    SyncTestClient cal{h, QStringLiteral("cal@example.org")};
    SyncTestClient dan{h, QStringLiteral("dan@example.org")};
    QString listId = newId();

    // A fatal failure here makes gtest skip the test body, so no test runs without the list.
    void SetUp() override { ASSERT_EQ(ann.createList(listId, QStringLiteral("<b>Trip</b>")).status, 200); }

    HttpResult make(SyncTestClient& who, const QString& list, const char* role)
    {
        return who.post(QStringLiteral("/invite_links"), JSONValue::object({{"list_id", list}, {"role", role}}));
    }
    HttpResult join(SyncTestClient& who, const QString& token)
    {
        return who.post(QStringLiteral("/invite_links/join"), JSONValue::object({{"token", token}}));
    }
    // Asks as the user in question, so it also shows that they can read the list's memberships.
    // nullopt means none of them is theirs.
    std::optional<JSONValue> membershipOf(SyncTestClient& who)
    {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("list_id"), listId);
        for (const JSONValue& m : items(who.get(QStringLiteral("/list_memberships"), q).body, "objects")) {
            if (textAt(m, "user_id") == who.userId)
                return m;
        }
        return std::nullopt;
    }
};

TEST_F(Links, MadeReplacedReroledTurnedOffAndJoined)
{
    const JSONValue first = at(make(ann, listId, "editor").body, "link");
    const QString token = textAt(first, "token");
    // 16 random bytes in base64url without padding make 22 characters.
    EXPECT_EQ(token.size(), 22);
    EXPECT_EQ(textAt(first, "url"), h.base() + QStringLiteral("/join/") + token);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("list_id"), listId);
    // Reading the link gives the same object as making it, token included.
    EXPECT_EQ(at(ann.get(QStringLiteral("/invite_links"), q).body, "link"), first);

    // A new link replaces the old one.
    const JSONValue link = at(make(ann, listId, "editor").body, "link");
    EXPECT_NE(textAt(link, "token"), token);
    // The first token belonged to the replaced row, so it is now as unknown as an invented one.
    EXPECT_EQ(join(bo, token).status, 404);
    // Changes the role only; the token from before is used for the join that follows and must
    // still work.
    const HttpResult reroled = ann.put(QStringLiteral("/invite_links/") + textAt(link, "id"), JSONValue::object({{"role", "viewer"}}));
    EXPECT_EQ(textAt(at(reroled.body, "link"), "role"), QStringLiteral("viewer"));

    const HttpResult joined = join(bo, textAt(link, "token"));
    ASSERT_EQ(joined.status, 200) << joined.raw.toStdString();
    EXPECT_EQ(at(joined.body, "joined"), JSONValue::object({{"list_id", listId}}));
    const auto mine = membershipOf(bo);
    ASSERT_TRUE(mine);
    EXPECT_EQ(textAt(*mine, "status"), QStringLiteral("accepted"));
    EXPECT_EQ(textAt(*mine, "role"), QStringLiteral("viewer"));
    // The inviter is the link's maker, although Bo sent the request himself.
    EXPECT_EQ(textAt(*mine, "invited_by_id"), ann.userId);
    EXPECT_EQ(items(bo.getIds(QStringLiteral("/lists"), {listId}).body, "objects").size(), 1u);
    // A member joining again changes nothing.
    EXPECT_EQ(join(bo, textAt(link, "token")).body, joined.body);
    // Compares the whole record, so a rewrite of any field by the second join would show.
    EXPECT_EQ(membershipOf(bo), mine);

    // A pending invitee is accepted with the invitation's role.
    ASSERT_EQ(ann.post(QStringLiteral("/list_memberships"),
                     JSONValue::object({{"id", newId()}, {"list_id", listId}, {"email", "cal@example.org"}, {"role", "commenter"}}))
                  .status,
        200);
    // The link gives viewer at this point while Cal was invited as commenter, so the role checked
    // below tells which of the two won.
    EXPECT_EQ(join(cal, textAt(link, "token")).status, 200);
    EXPECT_EQ(textAt(*membershipOf(cal), "status"), QStringLiteral("accepted"));
    EXPECT_EQ(textAt(*membershipOf(cal), "role"), QStringLiteral("commenter"));

    EXPECT_EQ(ann.del(QStringLiteral("/invite_links/") + textAt(link, "id"), 0).status, 200);
    // Dan has no membership, so the 404 can come only from the link having been turned off.
    const HttpResult off = join(dan, textAt(link, "token"));
    EXPECT_EQ(off.status, 404);
    EXPECT_EQ(textAt(off.body, "message"), QStringLiteral("That invite link doesn't work any more"));
    EXPECT_EQ(at(ann.get(QStringLiteral("/invite_links"), q).body, "link"), JSONValue());
}

TEST_F(Links, OnlyThoseWhoMayInviteAndNeverTheInbox)
{
    const QString token = textAt(at(make(ann, listId, "editor").body, "link"), "token");
    // join stores can_invite as false, which makes Bo the member who may not invite in the first
    // case below.
    ASSERT_EQ(join(bo, token).status, 200); // Bo: an editor without the invite flag
    struct Case {
        const char* name;
        SyncTestClient* who;
        QString list;
        const char* role;
        int status;
    };
    // Each case stops at a different check in requireInviter: the granter's rights, visibility,
    // the parsing of the role, and the inbox rule, which holds even for its owner.
    const Case cases[] = {
        {"a member who may not invite", &bo, listId, "viewer", 403},
        {"someone outside the list", &dan, listId, "viewer", 404},
        {"an unknown role", &ann, listId, "chief", 422},
        {"the inbox", &ann, ann.inboxId(), "editor", 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(make(*c.who, c.list, c.role).status, c.status);
    }
    EXPECT_EQ(join(dan, QStringLiteral("not-a-token")).status, 404);
}

TEST_F(Links, AFolderLinkJoinsTheFolder)
{
    const QString folder = newId();
    ASSERT_EQ(ann.post(QStringLiteral("/shared_folders"), JSONValue::object({{"id", folder}, {"revision", 0}, {"title", "House"},
                                                             {"membership_id", newId()}, {"sidebar_position", "a7"}}))
                  .status,
        200);
    // Written out because the make helper sends list_id; this body has to reach the
    // shared_folder_id branch.
    const HttpResult made = ann.post(QStringLiteral("/invite_links"), JSONValue::object({{"shared_folder_id", folder}, {"role", "editor"}}));
    ASSERT_EQ(made.status, 200) << made.raw.toStdString();
    const HttpResult joined = join(bo, textAt(at(made.body, "link"), "token"));
    // The reply's key follows the kind of container, so a folder is reported under
    // shared_folder_id.
    EXPECT_EQ(at(joined.body, "joined"), JSONValue::object({{"shared_folder_id", folder}}));
    EXPECT_EQ(items(bo.getIds(QStringLiteral("/shared_folders"), {folder}).body, "objects").size(), 1u);
}

TEST_F(Links, TheJoinPageNamesTheListEscaped)
{
    const QString token = textAt(at(make(ann, listId, "editor").body, "link"), "token");
    // Sent through the harness and not through one of the signed-in clients.
    const HttpResult page = h.request(QStringLiteral("GET"), QStringLiteral("/join/") + token);
    EXPECT_EQ(page.status, 200);
    // The title made in SetUp contains tags; they must appear as text, and the next check makes
    // sure that no raw copy slipped in elsewhere.
    EXPECT_TRUE(page.raw.contains("&lt;b&gt;Trip&lt;/b&gt;"));
    EXPECT_FALSE(page.raw.contains("<b>Trip"));
    // Percent-encoding leaves the token as it is, since base64url uses only letters, digits, "-"
    // and "_".
    EXPECT_TRUE(page.raw.contains("tallyforge://join/" + token.toLatin1()));
    EXPECT_EQ(h.request(QStringLiteral("GET"), QStringLiteral("/join/unknown")).status, 404);
    // The path of the page contains the token, which lets its holder join, so no log line may
    // repeat it.
    for (const QString& line : h.logLines)
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
}

} // namespace
} // namespace tf::server
