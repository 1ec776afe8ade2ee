/*
 * Fills one store with a fixed account before each test and hands out the object that answers from
 * it. SetUp names the signed-in user, then writes people, lists, memberships, to-dos and the rows
 * that hang on to-dos, in that order. Static builders make records with plain defaults, the
 * filling methods change the fields that matter, and put or putAll writes them. Rows refer to each
 * other only by id text such as "l-trip" or "t-plan", so an id changed in one method must be
 * changed in the others too. A few ids (u-ghost, l-gone, l-void, t-gone) are named by rows but
 * never stored.
 */
#pragma once

// One signed-in account for the MCP answers (test code only): me, a person,
// my agent and another's agent; an inbox under another title, a list shared
// with the person and my agent, one shared only with my agent, two lists
// whose titles differ in letter case (one in my private folder), a list in a
// shared folder, a list I cannot see; pending invitations to a list, a
// shared folder, an inbox and a list not stored. The to-dos hold every kind,
// repeats, my reminders and another's, an assignment to my agent,
// subtasks, more than 100 comments, files, links and item links, one of
// which leads to a missing to-do. Every id is made at a fixed instant; the
// zone is Berlin's and "now" is late in the UTC evening, so today is a day
// later there.

#include "core/agents/MCPAnswers.h"
#include "core/store/Store.h"
#include "testing/activity/TimeIDs.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

namespace tf::testing {

class MCPAccount : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so each test fills a Store object of
    // its own.
    Store store{std::nullopt};
    // 2026-12-05T23:30:00Z; "2026-12-06" in Berlin.
    const QDateTime now{QDate(2026, 12, 5), QTime(23, 30), Qt::UTC};
    // Berlin is one hour ahead of UTC in December, so 23:30Z on the 5th is 00:30 on the 6th there.
    // The due dates below rely on this: "2026-12-06" is today in this zone but tomorrow by UTC.
    const QTimeZone zone{"Europe/Berlin"};

    // An id whose time lies in November 2026, so it comes before `now`; at(20, 8) stands for
    // 2026-11-20T08:00Z. Two ids of one instant need different serials, or they are the same text.
    static QString at(int day, int hour, int minute = 0, int ms = 0, int serial = 0)
    {
        return idAt(QDateTime(QDate(2026, 11, day), QTime(hour, minute, 0, ms), Qt::UTC), serial);
    }

    // Each call makes a new object from the fixture's store, passing the fixed zone and instant
    // instead of the machine's own.
    MCPAnswers answers() const { return MCPAnswers(store, zone, now); }

    // The record's type picks the row coding, so one template serves every table. It inserts and
    // does not update: change a record before putting it.
    template <class R>
    void put(const R& record)
    {
        store.write([&](sql::Handle& h) { RowCoding::insert(h, record); });
    }

    // Writes all the records in one write call, in the order of the vector. A vector holds one
    // record type, so each kind of row needs a call of its own.
    template <class R>
    void putAll(const std::vector<R>& records)
    {
        store.write([&](sql::Handle& h) {
            for (const R& record : records)
                RowCoding::insert(h, record);
        });
    }

    // A fixture that derives from this one and overrides SetUp has to call this version first, or
    // its store has neither a user nor rows.
    void SetUp() override
    {
        store.setMeta(QStringLiteral("user_id"), QStringLiteral("u-me"));
        users();
        lists();
        memberships();
        todos();
        children();
    }

    // Mia's row has no kind while Ann's says "person", so both forms of a human user are present.
    // Scout and Zed are both agents and differ in their owner: only Scout belongs to u-me.
    void users()
    {
        put(user("u-me", "Mia", std::nullopt, std::nullopt));
        put(user("u-ann", "Ann", QStringLiteral("person"), std::nullopt));
        put(user("u-bot", "Scout", QStringLiteral("agent"), QStringLiteral("u-me")));
        put(user("u-zed", "Zed", QStringLiteral("agent"), QStringLiteral("u-ann")));
    }

    static UserRecord user(const char* id, const char* name, std::optional<QString> kind, std::optional<QString> owner)
    {
        return UserRecord(QString::fromLatin1(id), 1, std::nullopt, QString::fromUtf8(name),
            QString::fromLatin1(id) + QStringLiteral("@example.com"), std::nullopt, std::move(kind),
            std::move(owner), std::nullopt);
    }

    // Makes an ordinary list created by u-me; a caller that needs an inbox or another creator
    // changes the record afterwards. The two times differ in form, as only the second has a
    // fraction of a second.
    static ListRecord list(const char* id, const char* title, const char* position,
        std::optional<QString> folder = std::nullopt)
    {
        ListRecord l(QString::fromLatin1(id), 1, QString::fromUtf8(title), QString::fromLatin1(position), false,
            std::move(folder), QStringLiteral("u-me"));
        l.createdAt = QStringLiteral("2026-01-02T03:04:05Z");
        l.updatedAt = QStringLiteral("2026-12-01T10:00:00.5Z");
        return l;
    }

    void lists()
    {
        ListRecord inbox = list("l-inbox", "Personal", "a0");
        inbox.isInbox = true;
        put(inbox);
        put(list("l-trip", "Trip", "a1"));
        put(list("l-solo", "solo", "a2"));
        put(list("l-b", "b", "a3"));
        // Position puts "b" (a3) before "B" (a4), while a comparison by character code puts "B"
        // first, so the two orders can be told apart.
        put(list("l-B", "B", "a4"));
        put(list("l-team", "Team plan", "a5", QStringLiteral("f-team")));
        put(list("l-hidden", "Hidden", "a6"));
        put(list("l-club", "Book club", "a7"));
        // A second row with the inbox flag, created by Ann. The flag alone therefore does not
        // identify the signed-in user's inbox.
        ListRecord theirs = list("l-theirs", "Ann's things", "a8");
        theirs.isInbox = true;
        theirs.createdByID = QStringLiteral("u-ann");
        put(theirs);
        SharedFolderRecord team(QStringLiteral("f-team"), 1, QStringLiteral("Team"));
        put(team);
        put(SharedFolderRecord(QStringLiteral("f-club"), 1, QStringLiteral("Club")));
        put(PrivateFolderRecord(QStringLiteral("p-home"), 1, QStringLiteral("u-me"), QStringLiteral("Home"),
            QStringLiteral("a0")));
    }

    // Without the last two arguments the membership is accepted and names no inviter.
    static MembershipRecord listMember(const QString& id, const char* user, const char* list, const char* role,
        const char* status = "accepted", std::optional<QString> invitedBy = std::nullopt)
    {
        return MembershipRecord(id, 1, QString::fromLatin1(user), QString::fromLatin1(list), QString::fromLatin1(role),
            false, QString::fromLatin1(status), std::move(invitedBy), QStringLiteral("a0"));
    }

    static FolderMembershipRecord folderMember(const QString& id, const char* user, const char* folder,
        const char* role, const char* status = "accepted", std::optional<QString> invitedBy = std::nullopt)
    {
        return FolderMembershipRecord(id, 1, QString::fromLatin1(user), QString::fromLatin1(folder),
            QString::fromLatin1(role), false, QString::fromLatin1(status), std::move(invitedBy), QStringLiteral("a0"));
    }

    void memberships()
    {
        // The user has no row here for l-team, which is reached through the f-team folder
        // membership further down. For l-hidden the user's row exists but is declined, so a check
        // that only looks for a row, not its status, would let the list through.
        putAll(std::vector<MembershipRecord>{
            listMember(at(1, 8), "u-me", "l-inbox", "owner"),
            listMember(at(1, 9), "u-me", "l-trip", "owner"),
            listMember(at(1, 10), "u-ann", "l-trip", "editor"),
            listMember(at(1, 11), "u-bot", "l-trip", "editor"),
            listMember(at(1, 12), "u-zed", "l-trip", "viewer", "pending"),
            listMember(at(2, 8), "u-me", "l-solo", "owner"),
            listMember(at(2, 9), "u-bot", "l-solo", "editor"),
            listMember(at(2, 10), "u-me", "l-B", "owner"),
            listMember(at(3, 8), "u-ann", "l-team", "editor"),
            listMember(at(4, 8), "u-ann", "l-hidden", "owner"),
            listMember(at(4, 9), "u-me", "l-hidden", "viewer", "declined"),
            // Invitations waiting for me.
            listMember(at(20, 8), "u-me", "l-club", "viewer", "pending", QStringLiteral("u-ann")),
            listMember(at(21, 8), "u-me", "l-gone", "editor", "pending", QStringLiteral("u-ann")),
            listMember(QStringLiteral("0190b6d2-8a3c-7000-8000-000000000000"), "u-me", "l-theirs", "editor",
                "pending"),
        });
        // The private folder is set on the user's membership and not on the list row, so the
        // filing belongs to this one member. The builder has no argument for it, hence the
        // separate put.
        MembershipRecord filed = listMember(at(2, 11), "u-me", "l-b", "owner");
        filed.privateFolderID = QStringLiteral("p-home");
        put(filed);
        putAll(std::vector<FolderMembershipRecord>{
            folderMember(at(3, 9), "u-ann", "f-team", "owner"),
            folderMember(at(3, 10), "u-me", "f-team", "admin"),
            folderMember(at(3, 11), "u-zed", "f-team", "editor", "pending"),
            folderMember(at(10, 8), "u-me", "f-club", "editor", "pending", QStringLiteral("u-ghost")),
        });
    }

    // Sets only what each to-do needs; every other field keeps the default of TaskRecord, so a
    // test can see how absent values are answered.
    static TaskRecord todo(const char* id, const char* list, const char* title, const char* position)
    {
        TaskRecord t;
        t.id = QString::fromLatin1(id);
        t.revision = 1;
        t.listID = QString::fromLatin1(list);
        t.title = QString::fromUtf8(title);
        t.position = QString::fromLatin1(position);
        return t;
    }

    void todos()
    {
        // The fullest to-do, repeating every 2 weeks. Its times come in three forms: whole
        // seconds, microseconds and an offset. The updatedAt of 09:00+01:00 is 08:00Z, the same
        // instant as assignedAt.
        TaskRecord plan = todo("t-plan", "l-trip", "Plan the route", "a1");
        plan.dueDate = QStringLiteral("2026-12-06");
        plan.starred = true;
        plan.recurrenceType = QStringLiteral("week");
        plan.recurrenceInterval = 2;
        plan.assigneeID = QStringLiteral("u-bot");
        plan.assignedByID = QStringLiteral("u-me");
        plan.assignedAt = QStringLiteral("2026-11-30T08:00:00Z");
        plan.createdByID = QStringLiteral("u-me");
        plan.createdAt = QStringLiteral("2026-11-29T10:00:00.123456Z");
        plan.updatedAt = QStringLiteral("2026-11-30T09:00:00+01:00");
        // Due on the 5th, which is today by UTC but already yesterday in Berlin. It repeats by
        // week with no interval set, unlike the plan above.
        TaskRecord pack = todo("t-pack", "l-trip", "Pack bags", "a2");
        pack.dueDate = QStringLiteral("2026-12-05");
        pack.recurrenceType = QStringLiteral("week");
        pack.createdByID = QStringLiteral("u-ghost");
        // Completed, yet its position a0 comes before the open to-dos of the list. Its due date
        // equals that of the bags, so only completion separates the two.
        TaskRecord done = todo("t-done", "l-trip", "Book hotel", "a0");
        done.dueDate = QStringLiteral("2026-12-05");
        done.completed = true;
        done.completedAt = QStringLiteral("2026-12-01T12:00:00Z");
        done.completedByID = QStringLiteral("u-ann");
        TaskRecord note = todo("t-note", "l-trip", "Notes #groceries", "a3");
        note.kindValue = QStringLiteral("note");
        TaskRecord link = todo("t-link", "l-trip", "Map", "a4");
        link.kindValue = QStringLiteral("link");
        link.url = QStringLiteral("https://example.com/map");
        // A kind that is neither "note" nor "link", the two other values set here.
        TaskRecord odd = todo("t-odd", "l-trip", "Odd", "a5");
        odd.kindValue = QStringLiteral("gadget");
        // The tag is written "#Groceries" here and "#groceries" on the note, so matching the two
        // depends on ignoring case.
        TaskRecord milk = todo("t-milk", "l-inbox", "Buy milk #Groceries", "a0");
        milk.dueDate = QStringLiteral("2026-12-10");
        TaskRecord team = todo("t-team", "l-team", "Team dinner", "a0");
        team.assigneeID = QStringLiteral("u-me");
        team.dueDate = QStringLiteral("2026-12-01");
        // Starred, assigned to the user, and sharing its words and tag with visible to-dos, but in
        // the list whose invitation was declined. Any answer that forgets to check access shows
        // it.
        TaskRecord secret = todo("t-secret", "l-hidden", "Buy milk secretly #groceries", "a0");
        secret.starred = true;
        secret.assigneeID = QStringLiteral("u-me");
        putAll(std::vector<TaskRecord>{plan, pack, done, note, link, odd, milk, team, secret,
            todo("t-orphan", "l-void", "Lost", "a0")});
    }

    // The list is fixed to l-trip, so use this only for to-dos of that list.
    static CommentRecord comment(const QString& id, const char* task, const char* author, const QString& text)
    {
        CommentRecord c;
        c.id = id;
        c.revision = 1;
        c.taskID = QString::fromLatin1(task);
        c.listID = QStringLiteral("l-trip");
        c.authorID = QString::fromLatin1(author);
        c.text = text;
        return c;
    }

    void children()
    {
        std::vector<CommentRecord> comments;
        // 150 on the plan (the last by someone not stored), exactly 100 on the bags.
        for (int i = 0; i < 150; ++i) {
            // All share one instant, so the serial alone keeps the ids apart and in order; it is
            // zero-padded, so 9 sorts before 10 as text. Below 149, odd numbers are Ann's and even
            // ones the user's.
            comments.push_back(comment(at(5, 8, 0, 0, i), "t-plan", i == 149 ? "u-ghost" : (i % 2 ? "u-ann" : "u-me"),
                QStringLiteral("plan %1").arg(i)));
        }
        for (int i = 0; i < 100; ++i)
            comments.push_back(comment(at(6, 8, 0, 0, i), "t-pack", "u-ann", QStringLiteral("bags %1").arg(i)));
        // Index 149 is the plan's last comment only because the plan's 150 were pushed first; the
        // bags start at 150. Its createdAt matches the time in its id, while editedAt cannot be
        // read as a time.
        comments[149].createdAt = QStringLiteral("2026-11-05T08:00:00Z");
        comments[149].editedAt = QStringLiteral("not a time");
        putAll(comments);

        // Positions are "b", "B" and "a" in order of insertion. By character code they sort as
        // Fuel, Tolls, Maps; ignoring case, Tolls comes first and the other two tie. Two of the
        // three are done.
        std::vector<SubtaskRecord> subtasks;
        for (const auto& [id, title, done, position] : {std::tuple{"s-1", "Maps", true, "b"},
                 std::tuple{"s-2", "Fuel", false, "B"}, std::tuple{"s-3", "Tolls", true, "a"}}) {
            SubtaskRecord s;
            s.id = QString::fromLatin1(id);
            s.revision = 1;
            s.taskID = QStringLiteral("t-plan");
            s.listID = QStringLiteral("l-trip");
            s.title = QString::fromLatin1(title);
            s.completed = done;
            s.position = QString::fromLatin1(position);
            subtasks.push_back(s);
        }
        subtasks[0].createdByID = QStringLiteral("u-bot");
        subtasks[0].createdAt = QStringLiteral("2026-11-30T08:05:00Z");
        putAll(subtasks);

        FileRecord photo;
        photo.id = at(7, 8);
        photo.revision = 1;
        photo.taskID = QStringLiteral("t-plan");
        photo.listID = QStringLiteral("l-trip");
        photo.uploaderID = QStringLiteral("u-ghost");
        photo.name = QStringLiteral("pass.png");
        photo.contentType = QStringLiteral("image/png");
        photo.byteSize = 2048;
        photo.state = QStringLiteral("ready");
        // Starts as a copy of the photo, so it keeps the same to-do and list; the id, uploader,
        // name, type, size and state are replaced.
        FileRecord sheet = photo;
        sheet.id = at(7, 9);
        sheet.uploaderID = QStringLiteral("u-ann");
        sheet.name = QStringLiteral("costs.csv");
        sheet.contentType = QString();
        sheet.byteSize = 0;
        sheet.state = QStringLiteral("pending");
        // Inserted with the later id first, so insertion order and id order disagree.
        putAll(std::vector<FileRecord>{sheet, photo});

        LinkRecord web(QStringLiteral("k-1"), 1, QStringLiteral("t-plan"), QStringLiteral("l-trip"),
            QStringLiteral("https://example.com/road"), QStringLiteral("Road"), QStringLiteral("Works"), std::nullopt,
            QStringLiteral("Example"), std::nullopt, QStringLiteral("b"), QStringLiteral("u-ann"));
        // Has none of the optional texts and no creator. Its position "a" comes before the "b" of
        // the link above, the reverse of both id and insertion order.
        LinkRecord bare(QStringLiteral("k-2"), 1, QStringLiteral("t-plan"), QStringLiteral("l-trip"),
            QStringLiteral("https://example.com/x"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
            std::nullopt, QStringLiteral("a"), std::nullopt);
        putAll(std::vector<LinkRecord>{web, bare});

        ItemLinkRecord toPack(QStringLiteral("i-1"), 1, QStringLiteral("t-plan"), QStringLiteral("t-pack"),
            QStringLiteral("l-trip"), QStringLiteral("l-trip"), QStringLiteral("u-me"));
        toPack.createdAt = QStringLiteral("2026-11-30T10:00:00Z");
        // The target to-do t-gone is not stored, though the list named for it is.
        ItemLinkRecord toGone(QStringLiteral("i-2"), 1, QStringLiteral("t-plan"), QStringLiteral("t-gone"),
            QStringLiteral("l-trip"), QStringLiteral("l-trip"), QStringLiteral("u-me"));
        putAll(std::vector<ItemLinkRecord>{toPack, toGone});

        PageRecord page(QStringLiteral("g-1"), 1, QStringLiteral("t-plan"), QStringLiteral("l-trip"),
            QByteArray(), QStringLiteral("Route notes"), QStringLiteral("u-me"));
        page.updatedAt = QStringLiteral("2026-11-30T11:00:00Z");
        put(page);

        ReminderRecord mine;
        mine.id = QStringLiteral("r-1");
        mine.revision = 1;
        mine.userID = QStringLiteral("u-me");
        mine.taskID = QStringLiteral("t-plan");
        mine.remindAt = QStringLiteral("2026-12-06T07:00:00Z");
        ReminderRecord later = mine;
        later.id = QStringLiteral("r-2");
        later.remindAt = QStringLiteral("2026-12-07T07:00:00Z");
        // A copy of the user's first reminder, with the same time but another owner and to-do. The
        // user has none on t-pack, so one appearing there means the owner was not checked.
        ReminderRecord annsOwn = mine;
        annsOwn.id = QStringLiteral("r-3");
        annsOwn.userID = QStringLiteral("u-ann");
        annsOwn.taskID = QStringLiteral("t-pack");
        putAll(std::vector<ReminderRecord>{mine, later, annsOwn});
    }
};

} // namespace tf::testing
