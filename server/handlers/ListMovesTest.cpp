/*
 * Drives the move, access_change and share routes through a test server with three signed-in
 * clients. The Moves fixture builds the same lists, folders and memberships for each test, and its
 * helpers send requests as a chosen client. The tests compare the preview with what a move then
 * does, check that both routes refuse alike, and share a private folder holding one list of Ann's
 * and one of Bo's. Results are read from the replies, from what each client can fetch and, for one
 * move, from socket messages.
 */
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <set>

namespace tf::server {
namespace {

using namespace testing;

// Gives a set, so comparisons don't depend on the order of rows in a reply.
std::set<QString> idsOf(const JSONValue::Array& rows)
{
    std::set<QString> ids;
    for (const JSONValue& r : rows)
        ids.insert(textAt(r, "id"));
    return ids;
}

// The pointer leads into the array passed in, so that array must outlive it: keep the rows in a
// named variable before holding on to a result. Null means no row has the id.
const JSONValue* findRow(const JSONValue::Array& rows, const QString& id)
{
    for (const JSONValue& r : rows) {
        if (textAt(r, "id") == id)
            return &r;
    }
    return nullptr;
}

// Ann owns "Trip", shared with Bo as an editor, and the folders "House"
// (Cal a viewer there) and "Work"; Bo's own folder "Den" lets Ann only view.
struct Moves : ::testing::Test {
    // Must stay above the clients: members are built in order of declaration, and each client is
    // given the harness.
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    SyncTestClient bo{h, QStringLiteral("bo@example.org")};
    SyncTestClient cal{h, QStringLiteral("cal@example.org")};
    // Fresh ids for each test, as gtest builds a new fixture object every time.
    QString trip = newId(), house = newId(), work = newId(), den = newId();
    // Filled in by SetUp, for tests that follow these two rows through a move.
    QString annMembership, boMembership;

    // Uses EXPECT, so a bad status is reported with the raw reply and the test goes on with
    // whatever body came back.
    static JSONValue ok(const HttpResult& r)
    {
        EXPECT_EQ(r.status, 200) << r.raw.toStdString();
        return r.body;
    }
    // Invites by e-mail address as one client and accepts as the other, so the membership is in
    // force on return. The column name picks the route: "list_id" goes to list memberships, any
    // other to folder memberships.
    QString invite(SyncTestClient& from, SyncTestClient& to, const char* column, const QString& id, const char* role)
    {
        const QString email = to.userId == bo.userId ? QStringLiteral("bo@example.org")
            : to.userId == cal.userId                ? QStringLiteral("cal@example.org")
                                                     : QStringLiteral("ann@example.org");
        const char* path = QByteArray(column) == "list_id" ? "/list_memberships" : "/folder_memberships";
        const JSONValue m = at(ok(from.post(QString::fromLatin1(path),
                                   JSONValue::object({{"id", newId()}, {column, id}, {"email", email}, {"role", role}}))),
            "object");
        // The invited client sends the whole row back with just the status altered.
        ok(to.put(QString::fromLatin1(path) + QLatin1Char('/') + textAt(m, "id"), with(m, {{"status", "accepted"}})));
        return textAt(m, "id");
    }
    // The sender becomes a member through the membership id sent along, so no invitation is needed
    // for them.
    void folder(SyncTestClient& who, const QString& id, const char* title)
    {
        ok(who.post(QStringLiteral("/shared_folders"), JSONValue::object({{"id", id}, {"revision", 0}, {"title", title},
            {"membership_id", newId()}, {"sidebar_position", "a7"}})));
    }
    // The list and folders have to exist before anyone is invited to them.
    void SetUp() override
    {
        ok(ann.createList(trip, QStringLiteral("Trip")));
        boMembership = invite(ann, bo, "list_id", trip, "editor");
        folder(ann, house, "House");
        folder(ann, work, "Work");
        folder(bo, den, "Den");
        invite(ann, cal, "shared_folder_id", house, "viewer");
        invite(bo, ann, "shared_folder_id", den, "viewer");
        // Ann's membership of Trip came with the list, so its id is looked up here. Bo has a row
        // for the same list, hence the test on both list and user.
        for (const JSONValue& m : items(ann.get(QStringLiteral("/list_memberships")).body, "objects")) {
            if (textAt(m, "list_id") == trip && textAt(m, "user_id") == ann.userId)
                annMembership = textAt(m, "id");
        }
    }
    // Without a folder id the parameter is left out, which asks about taking the list out of its
    // folder.
    HttpResult accessChange(SyncTestClient& who, const QString& list, const QString& folderId = {})
    {
        QUrlQuery q;
        if (!folderId.isEmpty())
            q.addQueryItem(QStringLiteral("shared_folder_id"), folderId);
        return who.get(QStringLiteral("/lists/") + list + QStringLiteral("/access_change"), q);
    }
    // A JSON null as folderId moves the list out. The default membership id is made anew on each
    // call, so repeated moves don't reuse one.
    HttpResult move(SyncTestClient& who, const QString& list, const JSONValue& folderId, const QString& membershipId = newId())
    {
        return who.post(QStringLiteral("/lists/") + list + QStringLiteral("/move"),
            JSONValue::object({{"membership_id", membershipId}, {"shared_folder_id", folderId}}));
    }
    // What this client can fetch: a null value when the list isn't visible to them, which is how
    // the tests see that access has ended.
    JSONValue listAs(SyncTestClient& who, const QString& id)
    {
        const JSONValue::Array rows = items(who.getIds(QStringLiteral("/lists"), {id}).body, "objects");
        return rows.empty() ? JSONValue() : rows.front();
    }
};

// Takes Trip through House, Work, House again and out, asking for the preview before most steps
// and comparing it with the result.
TEST_F(Moves, IntoOutOfAndBetweenFoldersAgreeWithAccessChange)
{
    // Into House: Cal comes in, Bo (who had only a list membership) drops out.
    const JSONValue into = ok(accessChange(ann, trip, house));
    EXPECT_EQ(idsOf(items(into, "gains")), std::set<QString>{cal.userId});
    EXPECT_EQ(idsOf(items(into, "loses")), std::set<QString>{bo.userId});

    // Both sockets are opened before the move, so its message is there for nextChange to read.
    cal.socket();
    bo.socket();
    const JSONValue moved = ok(move(ann, trip, house));
    const JSONValue::Array changes = items(moved, "changes");
    EXPECT_EQ(textAt(*findRow(changes, trip), "shared_folder_id"), house);
    // Ann's own membership goes as well as Bo's; from here on she reaches Trip through House.
    for (const QString& gone : {annMembership, boMembership}) {
        const JSONValue* m = findRow(changes, gone);
        ASSERT_TRUE(m) << gone.toStdString();
        EXPECT_EQ(at(*m, "gone"), JSONValue(true));
    }
    EXPECT_TRUE(listAs(bo, trip).isNull());
    EXPECT_EQ(textAt(listAs(cal, trip), "shared_folder_id"), house);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("list_id"), trip);
    // Asked as Ann, who still sees the list, so an empty answer means the rows are gone and not
    // merely hidden from her.
    EXPECT_TRUE(items(ann.get(QStringLiteral("/list_memberships"), q).body, "objects").empty());
    // Cal gets the list as new: an object and no revisions entry for it.
    const auto message = cal.nextChange();
    ASSERT_TRUE(message);
    EXPECT_TRUE(findRow(items(*message, "objects"), trip));
    EXPECT_FALSE(at(*message, "revisions").serialize().contains(trip.toUtf8()));
    // Bo is told the list is gone for him.
    const auto boMessage = bo.nextChange();
    ASSERT_TRUE(boMessage);
    // Kept in a variable because the pointers from findRow lead into it.
    const JSONValue::Array boObjects = items(*boMessage, "objects");
    ASSERT_TRUE(findRow(boObjects, trip));
    EXPECT_EQ(at(*findRow(boObjects, trip), "gone"), JSONValue(true));

    // Between folders only the folder changes.
    const QString position = textAt(listAs(ann, trip), "position");
    // Nobody but Ann is in Work, so viewers go from {Ann, Cal} to {Ann}: no gains, and Cal is
    // lost.
    const JSONValue between = ok(accessChange(ann, trip, work));
    EXPECT_TRUE(items(between, "gains").empty());
    EXPECT_EQ(idsOf(items(between, "loses")), std::set<QString>{cal.userId});
    ok(move(ann, trip, work));
    EXPECT_EQ(textAt(listAs(ann, trip), "shared_folder_id"), work);
    EXPECT_EQ(textAt(listAs(ann, trip), "position"), position);

    // Out: Ann alone, with an owner membership under the id she chose.
    ok(move(ann, trip, house));
    // Trip went back to House first so that there is someone to lose: {Ann, Cal} becomes {Ann}.
    const JSONValue out = ok(accessChange(ann, trip));
    EXPECT_TRUE(items(out, "gains").empty());
    EXPECT_EQ(idsOf(items(out, "loses")), std::set<QString>{cal.userId});
    const QString mine = newId();
    const JSONValue left = ok(move(ann, trip, JSONValue(), mine));
    const JSONValue::Array leftChanges = items(left, "changes");
    // Found by the id sent in the request, which shows that the server used it for the new
    // membership.
    const JSONValue* membership = findRow(leftChanges, mine);
    ASSERT_TRUE(membership);
    EXPECT_EQ(textAt(*membership, "role"), QStringLiteral("owner"));
    EXPECT_EQ(textAt(*membership, "status"), QStringLiteral("accepted"));
    EXPECT_TRUE(at(listAs(ann, trip), "shared_folder_id").isNull());
    EXPECT_TRUE(listAs(cal, trip).isNull());

    // Moving where it already is changes nothing.
    EXPECT_TRUE(items(ok(move(ann, trip, JSONValue())), "changes").empty());
}

// Runs each refusal through both routes, then tries two membership ids, one of which is never
// read.
TEST_F(Moves, RefusedWithoutTheRights)
{
    const QString inbox = ann.inboxId();
    const QString calsList = newId();
    ok(cal.createList(calsList, QStringLiteral("Cal's")));
    // An id that no folder has.
    const JSONValue unknown = newId();
    // Each case fails for one reason. Bo owns Den, so only his role on Trip can stop him; Ann owns
    // Trip, so only her view-only role in Den can stop her. The folder must be text, as the loop
    // dereferences its stringValue().
    struct Case {
        const char* what;
        SyncTestClient* who;
        QString list;
        JSONValue folder;
        int status;
    } cases[] = {
        {"the inbox", &ann, inbox, house, 403},
        {"an editor, not the owner", &bo, trip, den, 403},
        {"a list the caller cannot see", &ann, calsList, house, 404},
        {"a folder where the caller only views", &ann, trip, den, 403},
        {"a folder the caller cannot see", &cal, calsList, work, 404},
        {"an unknown folder", &ann, trip, unknown, 404},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(move(*c.who, c.list, c.folder).status, c.status) << c.what;
        // The preview must give the same status as the move, so a client can rely on it
        // beforehand.
        EXPECT_EQ(accessChange(*c.who, c.list, *c.folder.stringValue()).status, c.status) << c.what;
    }
    EXPECT_EQ(move(ann, trip, house, QStringLiteral("not-a-uuid")).status, 200); // the id is read only on the way out
    // That membership was removed when Trip entered House one line up, yet its id can't be used
    // again.
    EXPECT_EQ(move(ann, trip, JSONValue(), annMembership).status, 409);
    // The refused move has left the list where it was.
    EXPECT_EQ(textAt(listAs(ann, trip), "shared_folder_id"), house);
}

// Files one list Ann owns and one she only edits in a private folder, then shares the folder and
// checks where each ended up.
TEST_F(Moves, SharingAPrivateFolderMovesInOwnListsAndUnfilesTheRest)
{
    const QString privateId = newId(), own = newId(), bos = newId();
    ok(ann.post(QStringLiteral("/private_folders"),
        JSONValue::object({{"id", privateId}, {"revision", 0}, {"title", "Errands"}, {"sidebar_position", "a3"}})));
    // Created straight into the private folder, with Ann as its owner, so this is the list that
    // should move.
    ok(ann.post(QStringLiteral("/lists"), JSONValue::object({{"id", own}, {"revision", 0}, {"title", "Shop"}, {"position", "a1"},
        {"is_inbox", false}, {"membership_id", newId()}, {"sidebar_position", "a4"}, {"private_folder_id", privateId}})));
    ok(bo.createList(bos, QStringLiteral("Bo's")));
    const QString annOnBos = invite(bo, ann, "list_id", bos, "editor");
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("list_id"), bos);
    JSONValue annMembershipOfBos;
    for (const JSONValue& m : items(ann.get(QStringLiteral("/list_memberships"), q).body, "objects")) {
        if (textAt(m, "id") == annOnBos)
            annMembershipOfBos = m;
    }
    // Ann files Bo's list by changing her own membership; the list itself knows nothing of her
    // folder.
    ok(ann.put(QStringLiteral("/list_memberships/") + annOnBos, with(annMembershipOfBos, {{"private_folder_id", privateId}})));

    const QString shared = newId(), membership = newId();
    const JSONValue reply = ok(ann.post(QStringLiteral("/private_folders/") + privateId + QStringLiteral("/share"),
        JSONValue::object({{"shared_folder_id", shared}, {"membership_id", membership}})));
    EXPECT_EQ(textAt(at(reply, "object"), "id"), shared);
    EXPECT_EQ(textAt(at(reply, "object"), "title"), QStringLiteral("Errands"));
    // "skipped" holds list ids, not the ids of the memberships that were un-filed.
    EXPECT_EQ(items(reply, "skipped"), (JSONValue::Array{JSONValue(bos)}));
    const JSONValue::Array changes = items(reply, "changes");
    ASSERT_TRUE(findRow(changes, membership));
    // The private folder's sidebar position carries over, so the shared folder takes its place.
    EXPECT_EQ(textAt(*findRow(changes, membership), "sidebar_position"), QStringLiteral("a3"));
    EXPECT_EQ(textAt(*findRow(changes, membership), "role"), QStringLiteral("owner"));
    EXPECT_EQ(textAt(*findRow(changes, own), "shared_folder_id"), shared);
    ASSERT_TRUE(findRow(changes, annOnBos));
    // Ann's membership of Bo's list is still there, only without a folder.
    EXPECT_TRUE(at(*findRow(changes, annOnBos), "private_folder_id").isNull());
    EXPECT_EQ(at(*findRow(changes, privateId), "gone"), JSONValue(true));
    EXPECT_TRUE(items(ann.get(QStringLiteral("/private_folders")).body, "objects").empty());
    // Checked as Bo: his list must not have followed Ann's folder.
    EXPECT_TRUE(at(listAs(bo, bos), "shared_folder_id").isNull());

    // Someone else's private folder is not there for the caller.
    EXPECT_EQ(bo.post(QStringLiteral("/private_folders/") + privateId + QStringLiteral("/share"),
                  JSONValue::object({{"shared_folder_id", newId()}, {"membership_id", newId()}}))
                  .status,
        404);
}

} // namespace
} // namespace tf::server
