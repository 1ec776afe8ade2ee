/*
 * Plays one account deletion through the HTTP routes, with three people who share lists and a
 * folder in different roles. It sets up the sharing, opens the sockets, asks for the code and
 * tries it wrongly before using it. Then it checks what the others are told is gone, what they
 * still have, and that the old session ends and the address can be used anew.
 */
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <set>

namespace tf::server {
namespace {

using namespace testing;

// Objects in the message without a true "gone" are left out, so a changed but surviving record
// doesn't count as lost.
std::set<QString> goneIds(const JSONValue& message)
{
    std::set<QString> out;
    for (const JSONValue& o : items(message, "objects")) {
        if (at(o, "gone") == JSONValue(true))
            out.insert(textAt(o, "id"));
    }
    return out;
}

// Serves both membership collections: a row without a "list_id" is taken as a folder membership
// and gives its "shared_folder_id".
std::set<QString> listedIds(SyncTestClient& who, const QString& collection)
{
    std::set<QString> out;
    for (const JSONValue& o : items(who.get(collection).body, "objects"))
        out.insert(textAt(o, "list_id").isEmpty() ? textAt(o, "shared_folder_id") : textAt(o, "list_id"));
    return out;
}

// Ann owns "Trip" alone (Bo edits it), owns "Both" with Bo, edits Bo's
// "Den", and owns the folder "House" alone (Cal views it).
TEST(AccountDeletion, TakesWhatNobodyElseOwnsAndTellsTheOthers)
{
    Harness h([](ServerOptions& o) { o.dev = true; });
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    SyncTestClient bo(h, QStringLiteral("bo@example.org"));
    SyncTestClient cal(h, QStringLiteral("cal@example.org"));
    const QString trip = newId(), both = newId(), den = newId(), house = newId();
    ASSERT_EQ(ann.createList(trip, QStringLiteral("Trip")).status, 200);
    ASSERT_EQ(ann.createList(both, QStringLiteral("Both")).status, 200);
    ASSERT_EQ(bo.createList(den, QStringLiteral("Den")).status, 200);
    ASSERT_EQ(ann.post(QStringLiteral("/shared_folders"),
                  JSONValue::object({{"id", house}, {"revision", 0}, {"title", "House"}, {"membership_id", newId()},
                      {"sidebar_position", "a7"}}))
                  .status,
        200);
    inviteAccepted(ann, bo, QStringLiteral("bo@example.org"), "list_id", trip, "editor");
    inviteAccepted(ann, bo, QStringLiteral("bo@example.org"), "list_id", both, "owner");
    // The id is kept to find Ann's membership among what Bo is told is gone; the list itself is
    // Bo's and stays.
    const QString annOnDen = inviteAccepted(bo, ann, QStringLiteral("ann@example.org"), "list_id", den, "editor");
    inviteAccepted(ann, cal, QStringLiteral("cal@example.org"), "shared_folder_id", house, "viewer");
    ASSERT_EQ(ann.createTask(newId(), trip, QStringLiteral("Pack")).status, 200);
    const QString annPath = QStringLiteral("/users/") + ann.userId;
    TestSocket& annSocket = ann.socket();
    // Opened before the deletion, so that its changes are pushed to Bo and Cal.
    bo.socket();
    cal.socket();

    const HttpResult code = ann.post(annPath + QStringLiteral("/deletion_code"), JSONValue::Object{});
    ASSERT_EQ(textAt(code.body, "email"), QStringLiteral("ann@example.org"));
    // Seven characters can't equal a six-character code. One wrong try doesn't spend the code,
    // which still works below.
    const HttpResult wrong = ann.send(QStringLiteral("DELETE"), annPath, JSONValue::object({{"code", "000000x"}}));
    EXPECT_EQ(wrong.status, 422);
    EXPECT_EQ(textAt(wrong.body, "error"), QStringLiteral("wrong_code"));
    // Even the right code is refused from Bo's session, since the path names Ann's account.
    EXPECT_EQ(bo.send(QStringLiteral("DELETE"), annPath, JSONValue::object({{"code", textAt(code.body, "dev_code")}})).status, 403);
    ASSERT_EQ(ann.send(QStringLiteral("DELETE"), annPath, JSONValue::object({{"code", textAt(code.body, "dev_code")}})).status, 200);

    const auto toBo = bo.nextChange();
    ASSERT_TRUE(toBo);
    const std::set<QString> boLost = goneIds(*toBo);
    // Bo loses "Trip" although he edits it, because an editor doesn't keep a list; as second owner
    // he keeps "Both".
    EXPECT_TRUE(boLost.count(trip));
    EXPECT_TRUE(boLost.count(annOnDen));
    EXPECT_TRUE(boLost.count(ann.userId));
    EXPECT_FALSE(boLost.count(both));
    const auto toCal = cal.nextChange();
    ASSERT_TRUE(toCal);
    EXPECT_TRUE(goneIds(*toCal).count(house));

    EXPECT_EQ(listedIds(bo, QStringLiteral("/list_memberships")), (std::set<QString>{bo.inboxId(), both, den}));
    EXPECT_TRUE(listedIds(cal, QStringLiteral("/folder_memberships")).empty());
    // The socket closes on its own time, after the reply, so the test waits for it.
    EXPECT_TRUE(spinUntil([&] { return annSocket.closed; }));
    EXPECT_EQ(ann.get(QStringLiteral("/user")).status, 401);
    // The address is free again: signing in with it makes a new account.
    const JSONValue again = h.signInByMail(QStringLiteral("ann@example.org"));
    EXPECT_EQ(at(again, "new_account"), JSONValue(true));
    EXPECT_NE(textAt(again, "user_id"), ann.userId);
}

} // namespace
} // namespace tf::server
