/*
 * Plays sharing requests through five test clients on one harness and checks each answer's status
 * and its error code or exact body. The fixture first builds the shared list and keeps the
 * membership ids that the cases later delete or edit. The single test walks a table of cases in
 * order against that one server state, so what a case changes stays for the next: Bo is removed,
 * then Cal lowered, then Eve blocked and gone. Dan must still be outside at the end, because the
 * closing check lets him join.
 */
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <functional>

namespace tf::server {
namespace {

using namespace testing;

// Ann owns "Trip"; Bo and Cal are its admins, Eve shares it too; Dan is outside.
struct SharingRules : ::testing::Test {
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    SyncTestClient bo{h, QStringLiteral("bo@example.org")};
    SyncTestClient cal{h, QStringLiteral("cal@example.org")};
    SyncTestClient dan{h, QStringLiteral("dan@example.org")};
    SyncTestClient eve{h, QStringLiteral("eve@example.org")};
    QString listId = newId();
    QString boMembership;
    QString calMembership;
    QString eveMembership;

    void SetUp() override
    {
        // The invitations below name this list, so it has to exist first; a fatal failure here
        // ends SetUp, and googletest then skips the test body.
        ASSERT_EQ(ann.createList(listId, QStringLiteral("Trip")).status, 200);
        boMembership = inviteAccepted(ann, bo, QStringLiteral("bo@example.org"), "list_id", listId, "admin");
        calMembership = inviteAccepted(ann, cal, QStringLiteral("cal@example.org"), "list_id", listId, "admin");
        eveMembership = inviteAccepted(ann, eve, QStringLiteral("eve@example.org"), "list_id", listId, "viewer");
    }

    HttpResult makeLink(SyncTestClient& who, const char* role)
    {
        return who.post(QStringLiteral("/invite_links"), JSONValue::object({{"list_id", listId}, {"role", role}}));
    }
    // EXPECT is used because googletest's fatal assertions work only in functions that return
    // void.
    QString linkToken(SyncTestClient& who)
    {
        const HttpResult made = makeLink(who, "editor");
        EXPECT_EQ(made.status, 200) << made.raw.toStdString();
        return textAt(at(made.body, "link"), "token");
    }
    HttpResult join(SyncTestClient& who, const QString& token)
    {
        return who.post(QStringLiteral("/invite_links/join"), JSONValue::object({{"token", token}}));
    }
    // Read afresh through Ann each time, so the row carries the revision that the following delete
    // or put sends along. Null when Ann is shown no such membership.
    JSONValue membership(const QString& id)
    {
        const JSONValue::Array found = items(ann.getIds(QStringLiteral("/list_memberships"), {id}).body, "objects");
        return found.empty() ? JSONValue() : found.front();
    }
};

TEST_F(SharingRules, LinksRolesReportsAndAccountAnswers)
{
    struct Case {
        const char* name;
        // Held as a function so that the requests run inside the loop, in table order and under
        // the case's trace, not while the table is built.
        std::function<HttpResult()> act;
        int status;
        // The error code, or for a success the whole body.
        QString expected;
    };
    const Case cases[] = {
        {"a link that would make owners", [&] { return makeLink(ann, "owner"); }, 403, "role_not_allowed"},
        {"a link that would make admins", [&] { return makeLink(ann, "admin"); }, 403, "role_not_allowed"},
        {"a link of a maker since removed",
            [&] {
                // The token is taken while Bo is still an admin and Ann removes him afterwards, so
                // the refusal must come from the later change.
                const QString token = linkToken(bo);
                EXPECT_EQ(ann.del(QStringLiteral("/list_memberships/") + boMembership, revisionOf(membership(boMembership))).status, 200);
                return join(dan, token);
            },
            404, "not_found"},
        {"a link of a maker since lowered to viewer",
            [&] {
                const QString token = linkToken(cal);
                const JSONValue m = membership(calMembership);
                EXPECT_EQ(ann.put(QStringLiteral("/list_memberships/") + calMembership, with(m, {{"role", "viewer"}})).status, 200);
                return join(dan, token);
            },
            404, "not_found"},
        {"reporting someone blocked and since out of sight",
            [&] {
                const HttpResult blocked = ann.post(QStringLiteral("/blocks"),
                    JSONValue::object({{"id", newId()}, {"blocked_user_id", eve.userId}}));
                EXPECT_EQ(blocked.status, 200);
                EXPECT_EQ(eve.del(QStringLiteral("/list_memberships/") + eveMembership, revisionOf(membership(eveMembership))).status, 200);
                // Proves the premise of the case: Ann's lookup no longer returns Eve, and the
                // report must still be accepted.
                EXPECT_EQ(items(ann.getIds(QStringLiteral("/users"), {eve.userId}).body, "objects").size(), 0u);
                return ann.post(QStringLiteral("/reports"),
                    JSONValue::object({{"kind", "person"}, {"user_id", eve.userId}, {"note", "Spam"}, {"block", false}}));
            },
            200, R"({"block":null,"sent":true})"},
        {"an unblock",
            [&] {
                const JSONValue made = object(ann.post(QStringLiteral("/blocks"),
                    JSONValue::object({{"id", newId()}, {"blocked_user_id", dan.userId}})));
                return ann.del(QStringLiteral("/blocks/") + textAt(made, "id"), revisionOf(made));
            },
            200, "{}"},
        {"an account deletion without its code",
            [&] {
                return ann.send(QStringLiteral("DELETE"), QStringLiteral("/users/") + ann.userId, JSONValue::Object{});
            },
            422, "code_required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult r = c.act();
        EXPECT_EQ(r.status, c.status) << r.raw.toStdString();
        // A success compares the raw bytes, so key order and spacing count; a refusal compares the
        // error code and leaves its message free to change.
        const QString seen = c.status == 200 ? QString::fromUtf8(r.raw) : textAt(r.body, "error");
        EXPECT_EQ(seen, c.expected);
    }
    // A link of a maker who may still invite keeps admitting.
    EXPECT_EQ(join(dan, linkToken(ann)).status, 200);
    // The refused deletion must have left Ann's account and session usable.
    EXPECT_EQ(ann.get(QStringLiteral("/user")).status, 200);
}

} // namespace
} // namespace tf::server
