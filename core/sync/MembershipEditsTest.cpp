/*
 * Checks what edits to memberships, folders and the user's own record do to the local store and to
 * the queue of pending changes. The tests put records in place through the fixture, run operations
 * on the object memberships() returns, then compare stored rows, queued rows and bases. put()
 * queues nothing, so what is pending comes from the edits a test makes. As the expectations use
 * it, a QueueRow holds the kind, the number of edits folded into the row and its place in the
 * queue. A base is the record as it stood before its first queued edit.
 */
#include "core/sync/MembershipEdits.h"

#include "testing/sync/LocalEditFixture.h"
#include "testing/sync/SampleIds.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;
using testing::kMe;
using testing::makeFolderMembership;
using testing::makeList;
using testing::makeMembership;
using testing::makeSharedFolder;
using testing::makeTask;
using testing::QueueRow;

using testing::kOther;

// Adds to the fixture a reader for single stored fields and the shared-list seed that the first
// two tests start from.
class MembershipEditsTest : public testing::LocalEditFixture {
protected:
    // One field of a stored record as JSON text; none without the record.
    std::optional<QString> field(EntityType type, const QString& id, const QString& key)
    {
        // Reads the whole snapshot, whose keys have the form type/id, so one helper serves every
        // record type in the table test below. It looks at the stored record, while baseField()
        // looks at the base.
        const Store::Snapshot all = store->snapshot();
        const auto it = all.find(type.rawValue() + QStringLiteral("/") + id);
        // The empty result equals no expected text, so a record that vanished shows up as a failed
        // comparison.
        if (it == all.end())
            return std::nullopt;
        // Values come back as JSON, so a string keeps its quotes: a stored a0 reads as "a0" with
        // the quotes included, while null, true and false read bare. Expected values must be
        // written the same way.
        return QString::fromUtf8((*it->second[key]).serialize());
    }

    // A shared list with two to-dos (one edited offline), the user's
    // membership and another person's.
    void seedSharedList()
    {
        put(makeList(QStringLiteral("l1")));
        put(makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
        put(makeTask(QStringLiteral("t2"), QStringLiteral("l1")));
        // The two revisions differ, 7 here and 8 for the other person, so that a test can tell
        // from the base which membership was queued.
        put(makeMembership(QStringLiteral("mine"), kMe, QStringLiteral("l1"), 7));
        put(makeMembership(QStringLiteral("theirs"), kOther, QStringLiteral("l1"), 8));
        // This leaves one pending update in the queue before the operation under test runs.
        // Leaving the list must make it disappear, and removing somebody else must leave it
        // untouched.
        tasks().updateTask(QStringLiteral("t1"), [](TaskRecord& t) { t.title = QStringLiteral("offline"); });
    }
};

// Removing the user's own membership takes the list, its to-dos and all its memberships out of the
// store, since the user no longer has access. The server hears of it through the single membership
// delete.
TEST_F(MembershipEditsTest, LeavingASharedListRemovesItLocallyAndQueuesOneDeleteThatKeepsItsBase)
{
    seedSharedList();

    memberships().removeMembership(QStringLiteral("mine"));

    EXPECT_FALSE(store->fetch<ListRecord>(QStringLiteral("l1")));
    EXPECT_EQ(rows("tasks"), 0);
    EXPECT_EQ(rows("list_memberships"), 0);
    // The seed had already queued an update of t1, so a count of one also proves that this update
    // went away with the to-do instead of being sent for a list the user has left.
    EXPECT_EQ(pendingCount(), 1);
    EXPECT_EQ(queued(EntityType::listMembership, QStringLiteral("mine"))->kind, QStringLiteral("delete"));
    // The membership row is gone by now, so the revision and the list id can come only from the
    // base kept beside the delete.
    EXPECT_EQ(baseField(EntityType::listMembership, QStringLiteral("mine"), QStringLiteral("revision")),
              QStringLiteral("7"));
    EXPECT_EQ(baseField(EntityType::listMembership, QStringLiteral("mine"), QStringLiteral("list_id")),
              QStringLiteral("\"l1\""));
}

// The counterpart of the test above: the same call with another person's membership must not
// cascade to the list, its to-dos or the user's own row.
TEST_F(MembershipEditsTest, RemovingAnotherMemberDeletesOnlyThatRow)
{
    seedSharedList();

    memberships().removeMembership(QStringLiteral("theirs"));

    EXPECT_TRUE(store->fetch<ListRecord>(QStringLiteral("l1")));
    EXPECT_EQ(rows("tasks"), 2);
    EXPECT_TRUE(store->fetch<MembershipRecord>(QStringLiteral("mine")));
    EXPECT_FALSE(store->fetch<MembershipRecord>(QStringLiteral("theirs")));
    // Third number 2, because the offline edit of t1 was queued first and still holds place 1, as
    // the last check confirms.
    EXPECT_EQ(queued(EntityType::listMembership, QStringLiteral("theirs")), (QueueRow{"delete", 1, 2}));
    EXPECT_EQ(baseField(EntityType::listMembership, QStringLiteral("theirs"), QStringLiteral("revision")),
              QStringLiteral("8"));
    EXPECT_EQ(queued(EntityType::task, QStringLiteral("t1")), (QueueRow{"update", 1, 1}));
}

// Leaving a folder reaches one level further than leaving a list: the folder goes, then the list
// inside it, then that list's to-do, together with both people's folder memberships.
TEST_F(MembershipEditsTest, LeavingASharedFolderRemovesItsListsAndQueuesOneDeleteWithItsBase)
{
    put(makeSharedFolder(QStringLiteral("sf")));
    // The last argument puts the list into the folder. Without it the list would have no tie to
    // sf, and its removal would prove nothing about the cascade.
    put(makeList(QStringLiteral("l1"), 5, QStringLiteral("sf")));
    put(makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
    put(makeFolderMembership(QStringLiteral("mine"), kMe, QStringLiteral("sf"), 9));
    put(makeFolderMembership(QStringLiteral("theirs"), kOther, QStringLiteral("sf")));

    memberships().removeFolderMembership(QStringLiteral("mine"));

    EXPECT_FALSE(store->fetch<SharedFolderRecord>(QStringLiteral("sf")));
    EXPECT_FALSE(store->fetch<ListRecord>(QStringLiteral("l1")));
    EXPECT_EQ(rows("tasks"), 0);
    EXPECT_EQ(rows("folder_memberships"), 0);
    // Only the membership delete is queued; the folder, list and to-do removed along with it are
    // local effects and get no deletes of their own.
    EXPECT_EQ(pendingCount(), 1);
    EXPECT_EQ(queued(EntityType::folderMembership, QStringLiteral("mine")), (QueueRow{"delete", 1, 1}));
    EXPECT_EQ(baseField(EntityType::folderMembership, QStringLiteral("mine"), QStringLiteral("revision")),
              QStringLiteral("9"));
}

// Runs one table of single-field edits through the same checks. Each case names the record and
// field it touches, with the value expected in the base afterwards and the value expected in the
// store.
TEST_F(MembershipEditsTest, RecordEditsQueueAnUpdateKeepingTheRecordAsItWasAsBase)
{
    // id and key say where to look, and type selects both the stored record and its queue row.
    // before is compared with the base, after with the stored record.
    struct Case {
        const char* name;
        std::function<void(MembershipEdits&)> edit;
        EntityType type;
        QString id;
        QString key;
        QString before; // as JSON text
        QString after;
    };
    // The cases also pin down finer rules: names and titles are stored as given, with spaces and
    // at 400 characters; an absent invite right leaves the stored one alone, while a given one
    // replaces it; and filing a list changes the user's membership, not the list. The {} in the
    // first role case is an absent invite right too.
    const Case cases[] = {
        {"sidebar position", [](MembershipEdits& e) { e.setSidebarPosition(QStringLiteral("mine"), QStringLiteral("c3")); },
         EntityType::listMembership, QStringLiteral("mine"), QStringLiteral("sidebar_position"), "\"a0\"", "\"c3\""},
        {"accept a list invite", [](MembershipEdits& e) { e.acceptInvite(QStringLiteral("invited")); },
         EntityType::listMembership, QStringLiteral("invited"), QStringLiteral("status"), "\"pending\"",
         "\"accepted\""},
        {"accept a folder invite", [](MembershipEdits& e) { e.acceptFolderInvite(QStringLiteral("f-invited")); },
         EntityType::folderMembership, QStringLiteral("f-invited"), QStringLiteral("status"), "\"pending\"",
         "\"accepted\""},
        {"the user's name, untrimmed", [](MembershipEdits& e) { e.rename(QStringLiteral("  Ann  ")); }, EntityType::user,
         kMe, QStringLiteral("name"), "\"Me\"", "\"  Ann  \""},
        {"list role", [](MembershipEdits& e) { e.setListRole(QStringLiteral("theirs"), QStringLiteral("viewer"), {}); },
         EntityType::listMembership, QStringLiteral("theirs"), QStringLiteral("role"), "\"editor\"", "\"viewer\""},
        {"list role keeps an absent invite right",
         [](MembershipEdits& e) { e.setListRole(QStringLiteral("theirs"), QStringLiteral("viewer"), std::nullopt); },
         EntityType::listMembership, QStringLiteral("theirs"), QStringLiteral("can_invite"), "true", "true"},
        {"list role sets a given invite right",
         [](MembershipEdits& e) { e.setListRole(QStringLiteral("theirs"), QStringLiteral("viewer"), false); },
         EntityType::listMembership, QStringLiteral("theirs"), QStringLiteral("can_invite"), "true", "false"},
        {"folder role with invite right",
         [](MembershipEdits& e) { e.setFolderRole(QStringLiteral("f-invited"), QStringLiteral("boss"), true); },
         EntityType::folderMembership, QStringLiteral("f-invited"), QStringLiteral("can_invite"), "false", "true"},
        {"private folder title, no length check",
         [](MembershipEdits& e) { e.renamePrivateFolder(QStringLiteral("pf"), QString(400, QLatin1Char('p'))); },
         EntityType::privateFolder, QStringLiteral("pf"), QStringLiteral("title"), "\"Work\"",
         QStringLiteral("\"%1\"").arg(QString(400, QLatin1Char('p')))},
        {"shared folder title", [](MembershipEdits& e) { e.renameSharedFolder(QStringLiteral("sf"), QStringLiteral("Team")); },
         EntityType::sharedFolder, QStringLiteral("sf"), QStringLiteral("title"), "\"Folder sf\"", "\"Team\""},
        {"file a list", [](MembershipEdits& e) { e.placeList(QStringLiteral("l1"), QStringLiteral("pf")); },
         EntityType::listMembership, QStringLiteral("mine"), QStringLiteral("private_folder_id"), "null", "\"pf\""},
        {"unfile a list", [](MembershipEdits& e) { e.placeList(QStringLiteral("l2"), std::nullopt); },
         EntityType::listMembership, QStringLiteral("filed"), QStringLiteral("private_folder_id"), "\"pf\"", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty queue, because the checks below expect place 1 and a single
        // pending row.
        startOver();
        // All records are seeded for every case, though a case edits just one of them. The pending
        // count can then show that no neighbouring record was queued as well.
        put(UserRecord(kMe, 5, std::nullopt, QStringLiteral("Me"), QStringLiteral("me@example.com")));
        put(makeMembership(QStringLiteral("mine"), kMe, QStringLiteral("l1")));
        MembershipRecord filed = makeMembership(QStringLiteral("filed"), kMe, QStringLiteral("l2"));
        filed.privateFolderID = QStringLiteral("pf");
        put(filed);
        MembershipRecord invited = makeMembership(QStringLiteral("invited"), kMe, QStringLiteral("l3"));
        invited.status = QStringLiteral("pending");
        put(invited);
        MembershipRecord theirs = makeMembership(QStringLiteral("theirs"), kOther, QStringLiteral("l1"));
        // Set to true so that the cases for the invite right can tell keeping it from clearing it;
        // with false both would look alike.
        theirs.canInvite = true;
        put(theirs);
        FolderMembershipRecord folderInvite = makeFolderMembership(QStringLiteral("f-invited"), kMe, QStringLiteral("sf"));
        folderInvite.status = QStringLiteral("pending");
        put(folderInvite);
        put(makeSharedFolder(QStringLiteral("sf")));
        put(PrivateFolderRecord(QStringLiteral("pf"), 5, kMe, QStringLiteral("Work"), QStringLiteral("a5")));

        MembershipEdits edits = memberships();
        c.edit(edits);
        c.edit(edits); // a second edit folds in and keeps the first base

        EXPECT_EQ(field(c.type, c.id, c.key), c.after);
        // Two edits, one row: the count rises to 2 while the place stays 1.
        EXPECT_EQ(queued(c.type, c.id), (QueueRow{"update", 2, 1}));
        EXPECT_EQ(pendingCount(), 1);
        // The second edit already started from the new value, so a base taken again would hold
        // that. For the sidebar position the store has c3 and the base must still say a0.
        EXPECT_EQ(baseField(c.type, c.id, c.key), c.before);
    }
}

// Every operation in the table must fail with notFound before it changes anything, and the error
// must carry the id that was searched for.
TEST_F(MembershipEditsTest, MissingRowsFailWithTheIdLookedForAndWriteNothing)
{
    // The list exists and has a member, but not the user. Placing it must therefore fail on the
    // missing own membership, and the error names the list, since there is no membership id to
    // name.
    put(makeList(QStringLiteral("l-theirs")));
    put(makeMembership(QStringLiteral("theirs"), kOther, QStringLiteral("l-theirs")));
    struct Case {
        const char* name;
        std::function<void(MembershipEdits&)> operation;
        QString id;
    };
    const QString nope = QStringLiteral("nope");
    // Renaming the user takes no id, so its case expects kMe: no user row was put in this test.
    const Case cases[] = {
        {"sidebar position", [&](MembershipEdits& e) { e.setSidebarPosition(nope, QStringLiteral("a1")); }, nope},
        {"accept invite", [&](MembershipEdits& e) { e.acceptInvite(nope); }, nope},
        {"remove membership", [&](MembershipEdits& e) { e.removeMembership(nope); }, nope},
        {"rename without a user row", [&](MembershipEdits& e) { e.rename(QStringLiteral("Ann")); }, kMe},
        {"list role", [&](MembershipEdits& e) { e.setListRole(nope, QStringLiteral("viewer"), true); }, nope},
        {"folder role", [&](MembershipEdits& e) { e.setFolderRole(nope, QStringLiteral("viewer"), true); }, nope},
        {"rename private folder", [&](MembershipEdits& e) { e.renamePrivateFolder(nope, QStringLiteral("x")); }, nope},
        {"delete private folder", [&](MembershipEdits& e) { e.deletePrivateFolder(nope); }, nope},
        {"place a list the user is no member of",
         [&](MembershipEdits& e) { e.placeList(QStringLiteral("l-theirs"), QStringLiteral("pf")); },
         QStringLiteral("l-theirs")},
        {"rename shared folder", [&](MembershipEdits& e) { e.renameSharedFolder(nope, QStringLiteral("x")); }, nope},
        {"delete shared folder", [&](MembershipEdits& e) { e.deleteSharedFolder(nope); }, nope},
        {"accept folder invite", [&](MembershipEdits& e) { e.acceptFolderInvite(nope); }, nope},
        {"remove folder membership", [&](MembershipEdits& e) { e.removeFolderMembership(nope); }, nope},
    };
    // Taken once before the loop and compared once after it, so a write by any of the cases fails
    // the final check, though that check does not say which case it was.
    const QString before = everything();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MembershipEdits edits = memberships();
        EXPECT_EQ(failure([&] { c.operation(edits); }), EngineError::notFound(c.id));
    }
    EXPECT_EQ(everything(), before);
}

// Positions are handed out across the whole sidebar, so private folders, list memberships and
// shared-folder memberships count together when the end is looked for.
TEST_F(MembershipEditsTest, NewFoldersGoToTheSidebarEndAndOnlyTheFolderCreateIsQueued)
{
    // The sidebar is empty here, so the first folder gets a0. The spaces in the title must
    // survive.
    const PrivateFolderRecord first = memberships().createPrivateFolder(QStringLiteral(" Home "));
    EXPECT_EQ(first.sidebarPosition, QStringLiteral("a0"));
    EXPECT_EQ(first.title, QStringLiteral(" Home "));
    EXPECT_EQ(first.userID, kMe);
    EXPECT_EQ(first.revision, 0);
    EXPECT_EQ(store->fetch<PrivateFolderRecord>(first.id), first);

    MembershipRecord list = makeMembership(QStringLiteral("m1"), kMe, QStringLiteral("l1"));
    // Moves the sidebar's end from a0 to a4 between the two creates. The next folder must then
    // land on a5; had only folders been counted, it would have followed a0.
    list.sidebarPosition = QStringLiteral("a4");
    put(list);
    const SharedFolderRecord shared = memberships().createSharedFolder(QStringLiteral("Team"));
    EXPECT_EQ(shared.createdByID, kMe);
    EXPECT_EQ(shared.revision, 0);
    EXPECT_EQ(store->fetch<SharedFolderRecord>(shared.id), shared);
    // createSharedFolder returns just the folder, so the membership it made for the user has to be
    // looked up by folder and user.
    const std::optional<FolderMembershipRecord> own =
        store->read([&](Handle& h) { return Store::ownFolderMembership(shared.id, kMe, h); });
    ASSERT_TRUE(own);
    EXPECT_EQ(own->role, QStringLiteral("owner"));
    EXPECT_FALSE(own->canInvite);
    EXPECT_EQ(own->status, QStringLiteral("accepted"));
    EXPECT_EQ(own->invitedByID, std::nullopt);
    // A shared folder's place in the sidebar is kept on the user's membership, not on the folder
    // record.
    EXPECT_EQ(own->sidebarPosition, QStringLiteral("a5"));
    EXPECT_EQ(own->revision, 0);

    const PrivateFolderRecord second = memberships().createPrivateFolder(QStringLiteral("Later"));
    EXPECT_EQ(second.sidebarPosition, QStringLiteral("a6")); // after the shared folder's membership

    EXPECT_EQ(queued(EntityType::privateFolder, first.id), (QueueRow{"create", 1, 1}));
    EXPECT_EQ(queued(EntityType::sharedFolder, shared.id), (QueueRow{"create", 1, 2}));
    EXPECT_EQ(queued(EntityType::privateFolder, second.id), (QueueRow{"create", 1, 3}));
    // Three creates for three folders. The owner membership exists locally with revision 0 but is
    // not queued, and neither is the list membership that was put.
    EXPECT_EQ(pendingCount(), 3);
}

// Covers both histories of a folder: one the server knows, whose delete has to be sent, and one
// that still has its create waiting.
TEST_F(MembershipEditsTest, DeletingAPrivateFolderUnfilesItsListsLocallyAndQueuesOnlyTheFolder)
{
    for (const bool known : {true, false}) {
        SCOPED_TRACE(known ? "known to the server" : "never sent");
        startOver();
        // The created folder leaves a pending create behind, which the delete later has to cancel;
        // the known one is put as a stored record without a queue row.
        const QString folderID = known ? QStringLiteral("pf") : memberships().createPrivateFolder(QStringLiteral("New")).id;
        if (known)
            put(PrivateFolderRecord(folderID, 5, kMe, QStringLiteral("Work"), QStringLiteral("a5")));
        for (const char* id : {"m1", "m2"}) {
            MembershipRecord m = makeMembership(QString::fromUtf8(id), kMe, QStringLiteral("l-") + QString::fromUtf8(id));
            m.privateFolderID = folderID;
            put(m);
        }

        memberships().deletePrivateFolder(folderID);

        EXPECT_FALSE(store->fetch<PrivateFolderRecord>(folderID));
        // Both memberships survive with an empty folder field. The two checks that follow make
        // sure this unfiling stays local, with neither a queue row nor a base for it.
        EXPECT_EQ(testing::rowsWhereNull(*store, "list_memberships", "private_folder_id"), 2);
        EXPECT_EQ(rows("pending", "entity_type", QStringLiteral("list_membership")), 0);
        EXPECT_EQ(rows("bases", "entity_type", QStringLiteral("list_membership")), 0);
        if (known) {
            EXPECT_EQ(queued(EntityType::privateFolder, folderID), (QueueRow{"delete", 1, 1}));
            EXPECT_EQ(baseField(EntityType::privateFolder, folderID, QStringLiteral("title")),
                      QStringLiteral("\"Work\""));
        } else {
            // Create and delete cancel out: the server never heard of the folder, so nothing is
            // left to send.
            EXPECT_EQ(pendingCount(), 0);
        }
    }
}

// Deleting the folder itself, unlike leaving it, queues a delete of the folder record and drops
// whatever was still waiting for its memberships.
TEST_F(MembershipEditsTest, DeletingASharedFolderTakesItsListsAndMembershipsAlongAndQueuesItsDelete)
{
    put(makeSharedFolder(QStringLiteral("sf")));
    put(makeList(QStringLiteral("l1"), 5, QStringLiteral("sf")));
    put(makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
    put(makeFolderMembership(QStringLiteral("fm1"), kMe, QStringLiteral("sf")));
    // Queues a membership update on purpose, so that the delete has a pending row to clear away.
    memberships().setFolderRole(QStringLiteral("fm1"), QStringLiteral("owner"), std::nullopt);

    memberships().deleteSharedFolder(QStringLiteral("sf"));

    EXPECT_FALSE(store->fetch<SharedFolderRecord>(QStringLiteral("sf")));
    EXPECT_FALSE(store->fetch<ListRecord>(QStringLiteral("l1")));
    EXPECT_EQ(rows("tasks"), 0);
    EXPECT_EQ(rows("folder_memberships"), 0);
    EXPECT_EQ(queued(EntityType::folderMembership, QStringLiteral("fm1")), std::nullopt);
    // Place 1 although the role change was queued earlier: that row is gone by the time the delete
    // takes its place.
    EXPECT_EQ(queued(EntityType::sharedFolder, QStringLiteral("sf")), (QueueRow{"delete", 1, 1}));
    EXPECT_EQ(pendingCount(), 1);
}

} // namespace
} // namespace tf
