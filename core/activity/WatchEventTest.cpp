/*
 * Checks how WatchEvent::between turns the difference between two looks into events, how kinds map
 * to raw values, and what activity::watchSnapshot reads from a store. The first two tests build
 * records by hand through small helpers with fixed list, author and creator ids, so an expected
 * event shows which record a field was taken from. Whole event vectors are compared, which pins
 * the order as well as the fields. The snapshot test works on the fixture's store and changes it
 * as it goes, so its steps must stay in order.
 */
#include "core/activity/WatchEvent.h"

#include "testing/activity/ActivityFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace tf {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in namespace tf beside
// WatchEvent. An absent optional prints as "-" and an empty string as nothing, which keeps the two
// apart in a failure message.
void PrintTo(const WatchEvent& e, std::ostream* out)
{
    const auto text = [](const std::optional<QString>& s) { return s ? s->toStdString() : std::string("-"); };
    *out << WatchEvent::rawValue(e.kind).toStdString() << " task " << e.taskID.toStdString() << " list "
         << e.listID.toStdString() << " \"" << e.title.toStdString() << "\" by " << text(e.byID) << " to "
         << text(e.assigneeID) << " comment " << text(e.commentID) << " \"" << text(e.text) << "\" invitation "
         << text(e.invitationID) << (e.isFolder ? " folder" : "");
}

namespace {

using WatchKind = WatchEvent::Kind;

// The last constructor argument makes "maker" the creator, who is expected behind the new-kind
// events. A null `kind` leaves kindValue absent, unlike an unknown text such as "poem"; both must
// count as a plain to-do.
TaskRecord task(const char* id, const char* title, const char* kind = "todo")
{
    TaskRecord t(QString::fromLatin1(id), 1, QStringLiteral("l1"), QString::fromLatin1(title), QStringLiteral("a"),
        false, std::nullopt, std::nullopt, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, QStringLiteral("maker"));
    t.kindValue = kind ? std::optional(QString::fromLatin1(kind)) : std::nullopt;
    return t;
}

// The list is "l2" while task() uses "l1", so an event with "l2" shows that the list came from the
// comment and not from its to-do.
CommentRecord comment(const char* id, const char* taskID)
{
    CommentRecord c;
    c.id = QString::fromLatin1(id);
    c.taskID = QString::fromLatin1(taskID);
    c.listID = QStringLiteral("l2");
    c.authorID = QStringLiteral("writer");
    c.text = QStringLiteral("hello");
    return c;
}

// Fits the kinds that concern a to-do: the list is "l1" as in task(), and comment id and text stay
// absent.
WatchEvent taskEvent(WatchKind kind, const char* id, const char* title, std::optional<QString> by,
    std::optional<QString> assignee = std::nullopt)
{
    return WatchEvent(kind, QString::fromLatin1(id), QStringLiteral("l1"), QString::fromLatin1(title), std::move(by),
        std::move(assignee), std::nullopt, std::nullopt);
}

const std::optional<QString> maker = QStringLiteral("maker");

// Against an empty mark the whole snapshot is news. The to-dos go in as t5, t4, t2, t1, t3, t6 and
// the invitations as i2, i1, so the expected id order can't come from the input order.
TEST(WatchEvent, AnEmptyMarkSeesEverythingInItsOrder)
{
    // This one to-do yields three events, new-task, assigned and completed, because it is new, has
    // an assignee and is done.
    TaskRecord assigned = task("t2", "Assigned");
    assigned.assigneeID = QStringLiteral("ann");
    assigned.completed = true;
    assigned.completedByID = QStringLiteral("bob");
    TaskRecord delegated = task("t5", "Delegated", nullptr);
    delegated.assigneeID = QStringLiteral("ann");
    // The assigner differs from the creator, so t5 is new by "maker" but assigned by "cat".
    delegated.assignedByID = QStringLiteral("cat");
    // Comment c1 belongs to a to-do that is not in the snapshot: its event is still expected, with
    // an empty title, while c2 takes the title "Note" from t1.
    const WatchSnapshot later({delegated, task("t4", "File", "file"), assigned, task("t1", "Note", "note"),
                                  task("t3", "Link", "link"), task("t6", "Odd", "poem")},
        {comment("c2", "t1"), comment("c1", "t-gone")},
        {{QStringLiteral("i2"), QStringLiteral("sf"), true, QStringLiteral("Club"), QStringLiteral("cat")},
            {QStringLiteral("i1"), QStringLiteral("l9"), false, QStringLiteral("Books"), std::nullopt}});

    WatchEvent folder(WatchKind::invited, QString(), QStringLiteral("sf"), QStringLiteral("Club"), QStringLiteral("cat"),
        std::nullopt, std::nullopt, std::nullopt);
    // The constructor has no parameters for the invitation id and the folder flag, so they are set
    // afterwards.
    folder.invitationID = QStringLiteral("i2");
    folder.isFolder = true;
    WatchEvent list(WatchKind::invited, QString(), QStringLiteral("l9"), QStringLiteral("Books"), std::nullopt,
        std::nullopt, std::nullopt, std::nullopt);
    list.invitationID = QStringLiteral("i1");
    const std::vector<WatchEvent> expected{
        taskEvent(WatchKind::newPage, "t1", "Note", maker),
        taskEvent(WatchKind::newTask, "t2", "Assigned", maker, QStringLiteral("ann")),
        // Without an assigner the creator assigned it.
        taskEvent(WatchKind::assigned, "t2", "Assigned", maker, QStringLiteral("ann")),
        taskEvent(WatchKind::completed, "t2", "Assigned", QStringLiteral("bob"), QStringLiteral("ann")),
        taskEvent(WatchKind::newLink, "t3", "Link", maker),
        taskEvent(WatchKind::newFile, "t4", "File", maker),
        taskEvent(WatchKind::newTask, "t5", "Delegated", maker, QStringLiteral("ann")),
        taskEvent(WatchKind::assigned, "t5", "Delegated", QStringLiteral("cat"), QStringLiteral("ann")),
        taskEvent(WatchKind::newTask, "t6", "Odd", maker),
        list,
        folder,
        WatchEvent(WatchKind::comment, QStringLiteral("t-gone"), QStringLiteral("l2"), QString(), QStringLiteral("writer"),
            std::nullopt, QStringLiteral("c1"), QStringLiteral("hello")),
        WatchEvent(WatchKind::comment, QStringLiteral("t1"), QStringLiteral("l2"), QStringLiteral("Note"),
            QStringLiteral("writer"), std::nullopt, QStringLiteral("c2"), QStringLiteral("hello")),
    };
    EXPECT_EQ(WatchEvent::between(WatchMark(), later), expected);
    EXPECT_TRUE(WatchEvent::between(later, later).empty());
}

// t1 gets a new title, a new assignee and is completed, so it gives three events. t2 loses its
// assignee, t3 is reopened, t4 changes its kind and t5 disappears; these give none, and neither do
// the edited comment and the vanished invitation.
TEST(WatchEvent, WhatChangedSinceTheMark)
{
    TaskRecord changed = task("t1", "Old title");
    changed.assigneeID = QStringLiteral("ann");
    TaskRecord unassigned = task("t2", "Unassigned");
    unassigned.assigneeID = QStringLiteral("ann");
    TaskRecord reopened = task("t3", "Reopened");
    reopened.completed = true;
    // The snapshot holds copies of the records, so changing the same variables below leaves
    // `earlier` as it was.
    const WatchSnapshot earlier({changed, unassigned, reopened, task("t4", "Kind"), task("t5", "Gone")},
        {comment("c1", "t1")}, {{QStringLiteral("i1"), QStringLiteral("l9"), false, QStringLiteral("Books"), std::nullopt}});

    changed.title = QStringLiteral("New title");
    changed.assigneeID = QStringLiteral("bob");
    changed.assignedByID = QStringLiteral("cat");
    changed.completed = true;
    changed.completedByID = QStringLiteral("dan");
    unassigned.assigneeID.reset();
    reopened.completed = false;
    TaskRecord page = task("t4", "Kind", "page");
    CommentRecord edited = comment("c1", "t1");
    edited.text = QStringLiteral("edited");
    const WatchSnapshot later({changed, unassigned, reopened, page}, {edited}, {});

    // The expected events carry the later assignee, even the rename, which has no known author.
    const std::optional<QString> bob = QStringLiteral("bob");
    const std::vector<WatchEvent> expected{
        taskEvent(WatchKind::renamed, "t1", "New title", std::nullopt, bob),
        taskEvent(WatchKind::assigned, "t1", "New title", QStringLiteral("cat"), bob),
        taskEvent(WatchKind::completed, "t1", "New title", QStringLiteral("dan"), bob),
    };
    EXPECT_EQ(WatchEvent::between(earlier, later), expected);
    // A mark keeps just the title, assignee and completion of a to-do, and that must be enough to
    // find the same events as the full snapshot.
    EXPECT_EQ(WatchEvent::between(WatchMark(earlier), later), expected);
}

TEST(WatchEvent, KindsByRawValue)
{
    for (WatchKind kind : WatchEvent::allKinds())
        EXPECT_EQ(WatchEvent::kindFromRawValue(WatchEvent::rawValue(kind)), kind);
    // An accepted second spelling: rawValue gives "new-page" for this kind, so the loop above
    // doesn't cover it.
    EXPECT_EQ(WatchEvent::kindFromRawValue(u"new-note"), WatchKind::newPage);
    // Matching is case-sensitive, and unknown or empty text gives nullopt instead of a default
    // kind.
    EXPECT_EQ(WatchEvent::kindFromRawValue(u"New-task"), std::nullopt);
    EXPECT_EQ(WatchEvent::kindFromRawValue(u""), std::nullopt);
}

class WatchSnapshotRead : public testing::ActivityFixture {};

TEST_F(WatchSnapshotRead, EverythingStoredAndTheUsersPendingInvitations)
{
    const WatchSnapshot snapshot = activity::watchSnapshot(*store);
    EXPECT_EQ(snapshot.tasks.size(), 11u);
    EXPECT_EQ(snapshot.tasks.at(tHidden).title, QStringLiteral("Surprise"));
    EXPECT_EQ(snapshot.comments.size(), 7u);
    // The invitations to a list and a folder not stored are left out.
    const std::map<QString, WatchSnapshot::Invitation, IDOrder> invitations{
        {testing::idAt(-2),
            {testing::idAt(-2), QStringLiteral("l-invited"), false, QStringLiteral("Book club"), testing::kBob}},
        {testing::idAt(-45), {testing::idAt(-45), QStringLiteral("sf-2"), true, QStringLiteral("Club"), testing::kCat}},
    };
    EXPECT_EQ(snapshot.invitations, invitations);
    EXPECT_TRUE(WatchEvent::between(snapshot, snapshot).empty());

    // Without a stored user id watchSnapshot doesn't look for invitations at all, so none may be
    // left after signing out.
    signOut();
    EXPECT_TRUE(activity::watchSnapshot(*store).invitations.empty());
    // With the table gone the comment read, the last one watchSnapshot makes, fails, and its error
    // must come through instead of a snapshot without comments. This has to be the final step, as
    // the store can't give a snapshot afterwards.
    store->write([](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE comments")); });
    EXPECT_THROW(activity::watchSnapshot(*store), sql::SqlError);
}

} // namespace
} // namespace tf
