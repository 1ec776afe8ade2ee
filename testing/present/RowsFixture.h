/*
 * Fills a new store before each test, since GoogleTest makes a fixture object per test and calls
 * SetUp() on it. Most helpers build one record and hand it to put(), which writes it at once.
 * To-dos go another way: task() only collects them in tasks_, SetUp() changes them through the
 * returned references, and one loop then stores them. Subtasks, comments, links, pages and files
 * name their to-do by its id text.
 */
#pragma once

// Test code only: one account's store for rows, groupings, filters and item
// links. The user "me" with an inbox (stored under another title), a list
// shared with Bob, a list in a shared folder, a private list and a list the
// user left; Bob, an agent of Bob's and a user the store does not hold;
// items of every kind with hashtags, subtasks, comments, web links, a page,
// files and item links both ways; a fixed now, noon UTC, so that the day is
// the same in any zone within eleven hours of it (the tests pin TZ=UTC).

#include "core/model/records/RecordTypes.h"
#include "core/model/values/UUIDv7.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace tf::testing::rows {

// The day is a day of March 2026 and the time is UTC: at(3, 12) is noon on the third, at(2, 9)
// nine in the morning the day before.
inline QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone::utc());
}

inline const QDateTime kNow = at(3, 12);
// The day of kNow as text, and to be changed together with it: the due dates in SetUp() lie
// before, on and after this day.
inline const QString kDay = QStringLiteral("2026-03-03");
inline const QString kMe = QStringLiteral("u-me");
inline const QString kBob = QStringLiteral("u-bob");
inline const QString kAgent = QStringLiteral("ag-scout");
// SetUp() writes no user record for this id, though t08 is assigned to it.
inline const QString kGhost = QStringLiteral("u-ghost");

inline const QString kInbox = QStringLiteral("l-inbox");
inline const QString kShared = QStringLiteral("l-shared");
inline const QString kFolderList = QStringLiteral("l-folder");
inline const QString kSolo = QStringLiteral("l-solo");
inline const QString kLeft = QStringLiteral("l-left");

// An id whose time stamp is the given instant.
inline QString idAt(const QDateTime& when)
{
    return UUIDv7::generate(when);
}

class RowsFixture : public ::testing::Test {
protected:
    Store store{std::nullopt};

    // Opens a write of its own for each record, so records stored earlier stay when a later one
    // fails.
    template <class R>
    void put(const R& record)
    {
        store.write([&](sql::Handle& h) { RowCoding::insert(h, record); });
    }

    void user(const QString& id, const char* name, std::optional<QString> kind = std::nullopt,
        std::optional<QString> owner = std::nullopt)
    {
        put(UserRecord(id, 1, std::nullopt, QString::fromUtf8(name), id + QStringLiteral("@example.com"),
            std::nullopt, std::move(kind), std::move(owner)));
    }

    void list(const QString& id, const char* title, bool inbox = false, std::optional<QString> folder = std::nullopt)
    {
        put(ListRecord(id, 1, QString::fromUtf8(title), QStringLiteral("a0"), inbox, std::move(folder), std::nullopt));
    }

    // The id is joined from user and list, "m-u-mel-inbox" for kMe and kInbox, so a pair can have
    // one membership only. The role is editor and the state accepted for all of them.
    void member(const QString& userID, const QString& listID, const char* sidebar)
    {
        put(MembershipRecord(QStringLiteral("m-") + userID + listID, 1, userID, listID, QStringLiteral("editor"), false,
            QStringLiteral("accepted"), std::nullopt, QString::fromLatin1(sidebar), std::nullopt));
    }

    // Collects the to-do without storing it. The reference points into a vector, so it holds only
    // until the next task() call, which may move the elements; finish all changes before that.
    TaskRecord& task(const char* id, const QString& listID, const char* title)
    {
        TaskRecord t;
        t.id = QString::fromLatin1(id);
        t.revision = 1;
        t.listID = listID;
        t.title = QString::fromUtf8(title);
        t.position = QStringLiteral("a0");
        t.kindValue = QStringLiteral("todo");
        tasks_.push_back(t);
        return tasks_.back();
    }

    // A to-do stored at once, for a test's own additions.
    TaskRecord addTask(const char* id, const QString& listID, const char* title)
    {
        // A copy, so the caller's record stays valid when later calls grow tasks_. The put() below
        // is needed because the loop in SetUp() has already run.
        const TaskRecord t = task(id, listID, title);
        put(t);
        return t;
    }

    // Sets no separate time: the instant is carried by the id alone. The list is fixed to kShared,
    // so this fits only to-dos of that list, as do subtask(), webLink(), file() and page().
    void comment(const char* task, const QString& by, const QDateTime& when)
    {
        CommentRecord c;
        c.id = idAt(when);
        c.revision = 1;
        c.taskID = QString::fromLatin1(task);
        c.listID = kShared;
        c.authorID = by;
        c.text = QStringLiteral("a comment");
        put(c);
    }

    void subtask(const char* task, bool done, std::optional<QString> by, const QDateTime& when)
    {
        SubtaskRecord s;
        s.id = idAt(when);
        s.revision = 1;
        s.taskID = QString::fromLatin1(task);
        s.listID = kShared;
        s.title = QStringLiteral("step");
        s.completed = done;
        // The position repeats the id, whose leading part is the time, so subtasks sort by when
        // they were made.
        s.position = s.id;
        s.createdByID = std::move(by);
        put(s);
    }

    void webLink(const char* task, std::optional<QString> by, const QDateTime& when)
    {
        LinkRecord l;
        l.id = idAt(when);
        l.revision = 1;
        l.taskID = QString::fromLatin1(task);
        l.listID = kShared;
        l.url = QStringLiteral("https://example.com/");
        // The same for every web link, so position alone gives them no order.
        l.position = QStringLiteral("a0");
        l.createdByID = std::move(by);
        put(l);
    }

    void file(const char* id, const char* task, const char* name, std::int64_t bytes)
    {
        FileRecord f;
        f.id = QString::fromLatin1(id);
        f.revision = 1;
        f.taskID = QString::fromLatin1(task);
        f.listID = kShared;
        f.uploaderID = kMe;
        f.name = QString::fromUtf8(name);
        f.contentType = QStringLiteral("application/octet-stream");
        f.byteSize = bytes;
        f.state = QStringLiteral("ready");
        put(f);
    }

    void page(const char* id, const char* task, const char* text)
    {
        PageRecord p;
        p.id = QString::fromLatin1(id);
        p.revision = 1;
        p.taskID = QString::fromLatin1(task);
        p.listID = kShared;
        p.plainText = QString::fromUtf8(text);
        put(p);
    }

    // Names the list at both ends. The target's list may be nullopt, and nothing here requires the
    // target to exist, which SetUp() uses for k4 to k6.
    void itemLink(const char* id, const char* from, const QString& fromList, const char* to,
        std::optional<QString> toList)
    {
        put(ItemLinkRecord(QString::fromLatin1(id), 1, QString::fromLatin1(from), QString::fromLatin1(to), fromList,
            std::move(toList), kMe));
    }

    void SetUp() override
    {
        store.setMeta(QStringLiteral("user_id"), kMe);
        user(kMe, "Me");
        // The spaces around the name are stored as they are, so a test can tell whether a reader
        // trims them.
        user(kBob, " Bob ");
        user(kAgent, "Scout", QStringLiteral("agent"), kBob);

        list(kInbox, "Personal stuff", true);
        list(kShared, "Team");
        // No member() call follows for this list; the user reaches it only through the folder
        // membership fm-me below.
        list(kFolderList, "Family list", false, QStringLiteral("sf-1"));
        list(kSolo, "Solo");
        list(kLeft, "Old club");
        put(SharedFolderRecord(QStringLiteral("sf-1"), 1, QStringLiteral("Family")));
        // The "a2" falls between the user's "a1" for kShared and "a3" for kSolo, so the folder has
        // a place of its own among the lists.
        put(FolderMembershipRecord(QStringLiteral("fm-me"), 1, kMe, QStringLiteral("sf-1"), QStringLiteral("editor"),
            false, QStringLiteral("accepted"), std::nullopt, QStringLiteral("a2")));
        member(kMe, kInbox, "a0");
        member(kMe, kShared, "a1");
        member(kBob, kShared, "a0");
        member(kAgent, kShared, "a0");
        member(kMe, kSolo, "a3");
        // Only Bob is a member here. The missing row for kMe is what makes this the list the user
        // left.
        member(kBob, kLeft, "a0");

        TaskRecord& plan = task("t01", kShared, "Plan #work #home");
        plan.dueDate = kDay;
        plan.recurrenceType = QStringLiteral("week");
        plan.recurrenceInterval = 1;
        plan.assigneeID = kAgent;
        plan.assignedAt = QStringLiteral("2026-03-02T08:00:00Z");
        plan.agentClaimed = true;
        task("t02", kShared, "Notes").kindValue = QStringLiteral("page");
        TaskRecord& site = task("t03", kShared, "Site #work");
        site.kindValue = QStringLiteral("link");
        site.url = QStringLiteral("https://www.example.com/path");
        task("t04", kShared, "Report").kindValue = QStringLiteral("file");
        task("t05", kShared, "Readme").kindValue = QStringLiteral("file");
        TaskRecord& done = task("t06", kShared, "Filed #done");
        done.completed = true;
        done.dueDate = QStringLiteral("2026-03-02");
        // The hashtag differs from the #work of t01 and t03 only in its capital letter.
        TaskRecord& call = task("t07", kShared, "Call #Work");
        call.dueDate = QStringLiteral("2026-03-02");
        call.assigneeID = kBob;
        TaskRecord& ghost = task("t08", kShared, "Ask around");
        ghost.dueDate = QStringLiteral("2026-03-04");
        ghost.assigneeID = kGhost;
        task("t09", kShared, "Old note").kindValue = QStringLiteral("note");
        task("t10", kInbox, "Buy café beans").dueDate = QStringLiteral("2026-03-10");
        task("t11", kInbox, "Someday").kindValue = QStringLiteral("gadget");
        // Shares its accented word with t10 but starts it with a capital, which gives searches
        // both a case and an accent to deal with.
        task("t20", kFolderList, "Café menu");
        task("t30", kLeft, "Secret plan");
        task("t40", kSolo, "Solo thing");
        // Runs after the last change made through a reference; storing inside task() would write
        // the to-dos without their due dates, kinds and assignees.
        for (const TaskRecord& t : tasks_)
            put(t);

        subtask("t01", true, kAgent, at(2, 9));
        subtask("t01", false, kMe, at(2, 13));
        comment("t01", kAgent, at(2, 10));
        comment("t01", kMe, at(2, 14));
        comment("t01", kBob, at(3, 9));
        webLink("t01", kAgent, at(2, 11));
        webLink("t01", kBob, at(3, 10));
        ReadMarkerRecord mark;
        mark.id = QStringLiteral("r1");
        mark.revision = 1;
        mark.userID = kMe;
        mark.taskID = QStringLiteral("t01");
        // No stored entry has this id; it only marks noon on the second. Of the entries of t01,
        // the agent's at 9, 10 and 11 fall before it. The user's own at 13 and 14 and Bob's two on
        // the third fall after it.
        mark.readThroughID = idAt(at(2, 12));
        put(mark);

        // The first line repeats the title of t02. After it come a blank line, leading spaces, a
        // Unicode line separator, tabs and a CRLF, so a preview has each kind of white space to
        // handle.
        page("p1", "t02", "Notes\n\n  First line \u2028\tSecond\t\r\n");
        file("f1", "t04", "Report.pdf", 1234567);
        // A name without an extension and a size just under 1000, in contrast to the file above.
        file("f2", "t05", "README", 999);

        // k1 to k6 lead out of t01, k7 to k9 into it. k1 to k3 reach existing to-dos in the same
        // list, the folder's list and the left list. k4 to k6 name to-dos that are not stored: one
        // without a list, one in the folder's list, one in the left list.
        itemLink("k1", "t01", kShared, "t02", kShared);
        itemLink("k2", "t01", kShared, "t20", kFolderList);
        itemLink("k3", "t01", kShared, "t30", kLeft);
        itemLink("k4", "t01", kShared, "t-gone-here", std::nullopt);
        itemLink("k5", "t01", kShared, "t-gone-folder", kFolderList);
        itemLink("k6", "t01", kShared, "t-gone-left", kLeft);
        itemLink("k7", "t10", kInbox, "t01", kShared);
        itemLink("k8", "t30", kLeft, "t01", kShared);
        itemLink("k9", "t03", kShared, "t01", kShared);
    }

    // The stored to-dos in id order.
    std::vector<TaskRecord> storedTasks() const
    {
        // Reads the table and not tasks_, so changes made by the tested code show. Ids sort as
        // text, which is why they are padded: t02 comes before t10.
        return store.read([](sql::Handle& h) {
            return RowCoding::queryAll<TaskRecord>(h, QStringLiteral("SELECT * FROM tasks ORDER BY id"));
        });
    }

    std::optional<TaskRecord> stored(const char* id) const { return store.fetch<TaskRecord>(QString::fromLatin1(id)); }

    // Makes later statements on the table fail, for tests of store errors. The name is pasted into
    // the SQL, since a table name cannot be a bound value.
    void breakTable(const char* table)
    {
        store.write([&](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(table))); });
    }

private:
    // Holds the to-dos as they were built; later changes in the store do not reach it.
    std::vector<TaskRecord> tasks_;
};

} // namespace tf::testing::rows
