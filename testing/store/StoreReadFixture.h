/*
 * Seeds a small account whose rows differ in the ways a read has to tell apart: membership status,
 * folder, position, due day, assignee and completion. GoogleTest makes a new fixture object for
 * each test, so each starts with its own store, which SetUp signs in and fills before the test
 * body runs. The helpers turn short literals into records and pass them to put, one write per row.
 * A test may call them again to add rows, then compare the ids of what it read through idsOf.
 */
#pragma once

// One account's store for the read tests (test code only): the user "me",
// another person, an own agent and another's agent; an inbox, lists at the
// top, a private folder, an accepted and a pending shared folder, a pending
// invitation and a list the user left; to-dos with due dates, stars,
// assignees and completions around the fixed day kToday.

#include "core/model/records/RecordTypes.h"
#include "core/store/Store.h"
#include "testing/store/RecordMakers.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>
#include <vector>

namespace tf::testing {

// SetUp writes the days around this one as literals of their own, so moving it means moving those
// and the completion times too.
inline const QString kToday = QStringLiteral("2024-03-09");

// Filled by position in braces, so the order of the fields is part of every row in SetUp. The
// first three have no default and must be given; trailing ones can be left out. To set a late
// field, the ones before it must be written, as t09 does to reach completed.
struct TaskRow {
    const char* id;
    const char* list;
    const char* position;
    const char* title = "";
    bool starred = false;
    std::optional<QString> due = std::nullopt;
    std::optional<QString> assignee = std::nullopt;
    bool completed = false;
    std::optional<QString> completedAt = std::nullopt;
};

// Overloads the maker of the same name in RecordMakers.h, but starts at revision 1.
inline TaskRecord makeTask(const TaskRow& s)
{
    // Titles are read as UTF-8 because one holds "café"; ids and positions are plain ASCII.
    TaskRecord t(QString::fromLatin1(s.id), 1, QString::fromLatin1(s.list), QString::fromUtf8(s.title),
        QString::fromLatin1(s.position), s.starred, s.due, std::nullopt, std::nullopt, s.completed, s.completedAt,
        std::nullopt, s.assignee, std::nullopt, std::nullopt);
    return t;
}

// Keeps the order of the records, so a comparison checks the order of a read as well as its
// content.
inline QStringList idsOf(const std::vector<TaskRecord>& tasks)
{
    QStringList ids;
    for (const TaskRecord& t : tasks)
        ids.push_back(t.id);
    return ids;
}

inline QStringList idsOf(const std::vector<ListRecord>& lists)
{
    QStringList ids;
    for (const ListRecord& l : lists)
        ids.push_back(l.id);
    return ids;
}

// Tests derive from this and use the store directly; a derived SetUp has to call this one to get
// the rows.
class StoreReadFixture : public ::testing::Test {
protected:
    Store store{std::nullopt};

    template <class R>
    void put(const R& record)
    {
        // Inserts only. To change a row that SetUp has written, update it, as putRecord does.
        store.write([&](sql::Handle& h) { RowCoding::insert(h, record); });
    }

    // Changes only the stored user id. The seeded rows stay those of kMe, so signing in as someone
    // else reads the same data from that person's side.
    void signIn(const QString& userID = kMe) { store.setMeta(QStringLiteral("user_id"), userID); }

    // SetUp writes no settings, so a test adds the ones it needs. The row belongs to kMe even
    // after signIn with another user, and its id comes from the key, so a second call with the
    // same key repeats the id.
    void setting(const char* key, const char* value)
    {
        SettingRecord s;
        s.id = QStringLiteral("s-") + QString::fromLatin1(key);
        s.revision = 1;
        s.userID = kMe;
        s.key = QString::fromLatin1(key);
        s.value = QString::fromLatin1(value);
        put(s);
    }

    void membership(const char* id, const char* user, const char* list, const char* status, const char* sidebar,
        std::optional<QString> privateFolder = std::nullopt)
    {
        // The role is "editor" for every membership, the user's own inbox included.
        put(MembershipRecord(QString::fromLatin1(id), 1, QString::fromLatin1(user), QString::fromLatin1(list),
            QStringLiteral("editor"), false, QString::fromLatin1(status), std::nullopt, QString::fromLatin1(sidebar),
            std::move(privateFolder)));
    }

    void list(const char* id, const char* title, const char* position, bool inbox = false,
        std::optional<QString> sharedFolder = std::nullopt)
    {
        // The title is read as Latin-1, unlike a to-do's, so keep list titles ASCII.
        put(ListRecord(QString::fromLatin1(id), 1, QString::fromLatin1(title), QString::fromLatin1(position), inbox,
            std::move(sharedFolder), std::nullopt));
    }

    void SetUp() override
    {
        signIn();
        put(UserRecord(kMe, 1, std::nullopt, QStringLiteral("Me"), QStringLiteral("me@example.com")));
        put(UserRecord(QStringLiteral("u-bob"), 1, std::nullopt, QStringLiteral("Bob"), QStringLiteral("bob@example.com")));
        // The two agents differ in their last field, the person they belong to: this one is kMe's,
        // the next Bob's.
        put(UserRecord(QStringLiteral("ag-mine"), 1, std::nullopt, QStringLiteral("Helper"), QStringLiteral("h@example.com"),
            std::nullopt, QStringLiteral("agent"), kMe));
        put(UserRecord(QStringLiteral("ag-bob"), 1, std::nullopt, QStringLiteral("Bot"), QStringLiteral("b@example.com"),
            std::nullopt, QStringLiteral("agent"), QStringLiteral("u-bob")));

        // The two lists of sf-1 are written in reverse of their positions: "a" puts l-s2 before
        // l-s1. The lists of the private folder tie at "a0" here and get their order from the
        // memberships.
        list("l-inbox", "Inbox", "a0", true);
        list("l-home", "Home", "a1");
        list("l-work", "Work", "a2");
        list("l-p1", "Folder one", "a0");
        list("l-p2", "Folder two", "a0");
        list("l-pending", "Invited", "a0");
        list("l-left", "Left", "a0");
        list("l-s1", "Shared one", "b", false, QStringLiteral("sf-1"));
        list("l-s2", "Shared two", "a", false, QStringLiteral("sf-1"));
        list("l-s3", "Not yet shared", "a", false, QStringLiteral("sf-2"));

        // The user has no membership in l-left, nor in l-s1 and l-s2, which are tied to the user
        // only through the folder sf-1.
        membership("m-inbox", "u-me", "l-inbox", "accepted", "a0");
        // No folder row has this id, so the membership points at a private folder that cannot be
        // found.
        membership("m-home", "u-me", "l-home", "accepted", "a1", QStringLiteral("pf-not-mine"));
        membership("m-work", "u-me", "l-work", "accepted", "a2");
        // The sidebar positions reverse the order of writing: l-p2 at "b0" comes before l-p1 at
        // "b1".
        membership("m-p1", "u-me", "l-p1", "accepted", "b1", QStringLiteral("pf-1"));
        membership("m-p2", "u-me", "l-p2", "accepted", "b0", QStringLiteral("pf-1"));
        // As text, "a05" sorts between the inbox at "a0" and Home at "a1".
        membership("m-pending", "u-me", "l-pending", "pending", "a05");
        // This membership is accepted while the one in the list's folder, sf-2, is still pending.
        membership("m-s3", "u-me", "l-s3", "accepted", "a6");
        membership("m-work-bob", "u-bob", "l-work", "accepted", "a0");
        membership("m-work-agent", "ag-mine", "l-work", "accepted", "a0");
        membership("m-work-bobagent", "ag-bob", "l-work", "accepted", "a0");
        // A member without a user row: nothing here writes u-ghost.
        membership("m-home-ghost", "u-ghost", "l-home", "accepted", "a0");
        // The same list is accepted for Bob and pending for the user, so status has to be read per
        // person.
        membership("m-pending-bob", "u-bob", "l-pending", "accepted", "a0");
        membership("m-inbox-bob", "u-bob", "l-inbox", "pending", "a0");

        // Shares sidebar position "a3" with the shared folder of fm-1, a tie between the two kinds
        // of folder.
        put(PrivateFolderRecord(QStringLiteral("pf-1"), 1, kMe, QStringLiteral("Projects"), QStringLiteral("a3")));
        put(PrivateFolderRecord(QStringLiteral("pf-empty"), 1, kMe, QStringLiteral("Empty"), QStringLiteral("c")));
        put(SharedFolderRecord(QStringLiteral("sf-1"), 1, QStringLiteral("Family")));
        put(SharedFolderRecord(QStringLiteral("sf-2"), 1, QStringLiteral("Club")));
        put(FolderMembershipRecord(QStringLiteral("fm-1"), 1, kMe, QStringLiteral("sf-1"), QStringLiteral("editor"),
            false, QStringLiteral("accepted"), std::nullopt, QStringLiteral("a3")));
        put(FolderMembershipRecord(QStringLiteral("fm-2"), 1, kMe, QStringLiteral("sf-2"), QStringLiteral("editor"),
            false, QStringLiteral("pending"), std::nullopt, QStringLiteral("a7")));

        const QString yesterday = QStringLiteral("2024-03-08");
        const QString tomorrow = QStringLiteral("2024-03-10");
        // Some rows differ in one detail. t04 is written last in the inbox but sorts first; t05
        // and t06 tie at "a1"; t09 is completed without a time, t10 with one. The tag appears as
        // #Work, #work and ##WORK, while t08 has the bare word. t13 to t15 repeat "zebra #work" in
        // a list not yet accepted, a list of the pending folder and the list left.
        const std::vector<TaskRow> tasks{
            {"t01", "l-inbox", "a1", "Buy milk", false, yesterday},
            {"t02", "l-inbox", "a2", "Call café owner #Work", true},
            {"t03", "l-inbox", "a3", "Done thing #work", true, kToday, kMe, true, QStringLiteral("2024-03-05T10:00:00Z")},
            {"t04", "l-inbox", "a0", "Tomorrow's errand", false, tomorrow},
            {"t05", "l-home", "a1", "Water plants", false, kToday, kMe},
            {"t06", "l-home", "a1", "Fix the shelf", true},
            {"t07", "l-work", "a0", "Draft the report ##WORK", false, std::nullopt, QStringLiteral("ag-mine")},
            {"t08", "l-work", "a1", "Sort the work inbox", false, std::nullopt, QStringLiteral("ag-bob")},
            {"t09", "l-work", "a2", "Old task", false, std::nullopt, std::nullopt, true},
            {"t10", "l-work", "a3", "Older task", false, std::nullopt, std::nullopt, true,
                QStringLiteral("2024-03-06T08:00:00Z")},
            {"t11", "l-s2", "a1", "Family dinner", true, kToday, kMe},
            {"t12", "l-p1", "a0", "Plan the trip", false, tomorrow},
            {"t13", "l-pending", "a0", "Invited zebra #work", true, kToday},
            {"t14", "l-s3", "a0", "Club zebra #work", true},
            {"t15", "l-left", "a0", "Left zebra #work", true, kToday},
        };
        for (const TaskRow& t : tasks)
            put(makeTask(t));
    }
};

} // namespace tf::testing
