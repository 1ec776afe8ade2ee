#pragma once

// One account for the activity tests (test code only). Every id is made at a
// fixed instant, minutes before kBase: the user "u-me" (named "Mia"), Bob,
// Cat and an agent; the inbox, a shared list "Groceries" joined at -100, a
// list reached only through the shared folder "Family" (joined at -90) and
// one in that folder with a membership row of its own (at -10); other
// people's creations, a completion, an assignment, comments with and
// without a mention, a join, pending invitations to lists and folders (two
// of them to places not stored), a read marker, and rows in a list the user
// cannot see.

#include "core/model/records/RecordTypes.h"
#include "core/store/Store.h"
#include "testing/activity/TimeIDs.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/StoreFixture.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace tf::testing {

inline const QString kCat = QStringLiteral("u-cat");
inline const QString kAgent = QStringLiteral("ag-1");
inline const QDateTime kBase(QDate(2024, 3, 9), QTime(10, 0), QTimeZone::utc());

inline QDateTime minutes(double offset)
{
    return kBase.addMSecs(static_cast<qint64>(offset * 60'000));
}

inline QString idAt(double offset, int serial = 0)
{
    return idAt(minutes(offset), serial);
}

inline QString stamp(const QDateTime& at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

class ActivityFixture : public SignedInStoreFixture {
protected:

    // The to-dos, by their role in the account.
    const QString tBob = idAt(-30);         // Bob's, in Groceries, through "mcp", assigned to Cat
    const QString tAssigned = idAt(-60);    // Bob's, assigned to me at -10
    const QString tDone = idAt(-80);        // mine, completed by Cat at -20 (a stamp with fractions)
    const QString tMine = idAt(-70);        // mine, assigned to myself, commented on by everyone
    const QString tOld = idAt(-150);        // Bob's, before I joined Groceries
    const QString tInbox = idAt(-25);       // the agent's, in my inbox
    const QString tFolder = idAt(-15);      // Bob's, in the folder's list
    const QString tFolderOld = idAt(-90);   // Bob's, made as I joined the folder
    const QString tOwnRow = idAt(-12);      // Bob's, in the list with its own membership row
    const QString tHidden = idAt(-1);       // Bob's, in a list I cannot see
    const QString tNoTime = QStringLiteral("t-no-time");

    void signOut() { store->setMeta(QStringLiteral("user_id"), std::nullopt); }

    void setReadMark(const QString& value)
    {
        SettingRecord s = makeSetting(QStringLiteral("s-read"), kMe);
        s.key = QStringLiteral("activity_read_at");
        s.value = value;
        store->write([&](sql::Handle& h) { Store::saveRow(s, h); });
    }

    void list(const char* id, const char* title, bool inbox = false, std::optional<QString> folder = std::nullopt)
    {
        put(ListRecord(QString::fromLatin1(id), 1, QString::fromLatin1(title), QStringLiteral("a"), inbox,
            std::move(folder), std::nullopt));
    }

    void membership(const QString& id, const QString& user, const char* list, const char* status,
        const char* role = "editor", std::optional<QString> invitedBy = std::nullopt)
    {
        put(MembershipRecord(id, 1, user, QString::fromLatin1(list), QString::fromLatin1(role), false,
            QString::fromLatin1(status), std::move(invitedBy), QStringLiteral("a")));
    }

    void folderMembership(const QString& id, const char* folder, const char* status,
        std::optional<QString> invitedBy = std::nullopt)
    {
        put(FolderMembershipRecord(id, 1, kMe, QString::fromLatin1(folder), QStringLiteral("editor"), false,
            QString::fromLatin1(status), std::move(invitedBy), QStringLiteral("a")));
    }

    TaskRecord task(const QString& id, const char* list, const char* title, const QString& createdBy)
    {
        return TaskRecord(id, 1, QString::fromLatin1(list), QString::fromUtf8(title), QStringLiteral("a"), false,
            std::nullopt, std::nullopt, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
            createdBy);
    }

    static void assign(TaskRecord& task, const QString& assignee, const QString& by, double at)
    {
        task.assigneeID = assignee;
        task.assignedByID = by;
        task.assignedAt = stamp(minutes(at));
    }

    CommentRecord comment(const QString& id, const QString& taskID, const char* list, const QString& author,
        const char* text, std::optional<QString> via = std::nullopt)
    {
        CommentRecord c = makeComment(id, taskID, QString::fromLatin1(list));
        c.authorID = author;
        c.text = QString::fromUtf8(text);
        c.createdVia = std::move(via);
        return c;
    }

    void SetUp() override
    {
        put(UserRecord(kMe, 1, std::nullopt, QStringLiteral("Mia"), QStringLiteral("mia@example.com")));
        put(UserRecord(kBob, 1, std::nullopt, QStringLiteral("Bob"), QStringLiteral("bob@example.com")));
        put(UserRecord(kCat, 1, std::nullopt, QStringLiteral("Cat"), QStringLiteral("cat@example.com")));

        list("l-inbox", "Personal", true);
        list("l-shared", "Groceries");
        list("l-folder", "Trips", false, QStringLiteral("sf-1"));
        list("l-own-row", "Chores", false, QStringLiteral("sf-1"));
        list("l-invited", "Book club");
        list("l-hidden", "Bob's secrets");
        put(SharedFolderRecord(QStringLiteral("sf-1"), 1, QStringLiteral("Family")));
        put(SharedFolderRecord(QStringLiteral("sf-2"), 1, QStringLiteral("Club")));

        membership(idAt(-1000), kMe, "l-inbox", "accepted", "owner");
        membership(idAt(-200), kBob, "l-shared", "accepted", "owner");
        membership(idAt(-100), kMe, "l-shared", "accepted");
        membership(idAt(-50), kCat, "l-shared", "accepted");
        membership(idAt(-40), QStringLiteral("u-dan"), "l-shared", "pending", "editor", kBob);
        membership(idAt(-10), kMe, "l-own-row", "accepted");
        membership(idAt(-300), kBob, "l-hidden", "accepted", "owner");
        membership(idAt(-2), kMe, "l-invited", "pending", "editor", kBob);
        membership(idAt(-35), kMe, "l-gone", "pending");
        folderMembership(idAt(-90), "sf-1", "accepted");
        folderMembership(idAt(-45), "sf-2", "pending", kCat);
        folderMembership(idAt(-55), "sf-gone", "pending");

        TaskRecord bob = task(tBob, "l-shared", "Buy milk", kBob);
        bob.createdVia = QStringLiteral("mcp");
        assign(bob, kCat, kBob, -29);
        put(bob);
        TaskRecord assigned = task(tAssigned, "l-shared", "Pay rent", kBob);
        assign(assigned, kMe, kBob, -10);
        put(assigned);
        TaskRecord done = task(tDone, "l-shared", "Bake bread", kMe);
        done.completed = true;
        done.completedByID = kCat;
        done.completedAt = QStringLiteral("2024-03-09T09:40:00.500Z");
        put(done);
        TaskRecord mine = task(tMine, "l-shared", "Plan party", kMe);
        assign(mine, kMe, kMe, -69);
        put(mine);
        put(task(tOld, "l-shared", "Old errand", kBob));
        TaskRecord inbox = task(tInbox, "l-inbox", "Sort mail", kAgent);
        inbox.createdVia = QStringLiteral("agent-app");
        put(inbox);
        put(task(tFolder, "l-folder", "Book flights", kBob));
        put(task(tFolderOld, "l-folder", "Pack bags", kBob));
        put(task(tOwnRow, "l-own-row", "Mow lawn", kBob));
        put(task(tHidden, "l-hidden", "Surprise", kBob));
        TaskRecord noTime = task(tNoTime, "l-shared", "No time", kBob);
        noTime.completed = true;
        noTime.completedByID = kCat;
        noTime.completedAt = QStringLiteral("yesterday");
        put(noTime);

        put(comment(idAt(-5, 2), tMine, "l-shared", kBob, "Looks good", QStringLiteral("mcp")));
        put(comment(idAt(-4), tMine, "l-shared", kCat, "@mia can you bring cake?"));
        put(comment(idAt(-3), tMine, "l-shared", kMe, "Sure, @Mia will"));
        put(comment(idAt(-120), tOld, "l-shared", kBob, "Still needed?"));
        put(comment(QStringLiteral("c-no-time"), tNoTime, "l-shared", kBob, "No time here"));
        put(comment(idAt(-1, 1), tHidden, "l-hidden", kBob, "Hush"));
        put(comment(idAt(-6), QStringLiteral("t-missing"), "l-shared", kCat, "Gone"));

        ReadMarkerRecord marker;
        marker.id = QStringLiteral("rm-1");
        marker.revision = 1;
        marker.userID = kMe;
        marker.taskID = tMine;
        marker.readThroughID = idAt(-5, 1);
        put(marker);
        ReadMarkerRecord bobs = marker;
        bobs.id = QStringLiteral("rm-2");
        bobs.userID = kBob;
        bobs.taskID = tOld;
        bobs.readThroughID = idAt(0);
        put(bobs);
    }
};

} // namespace tf::testing
