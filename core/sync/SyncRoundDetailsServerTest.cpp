// Comments, notes, reminders and read marks made offline, pushed by one
// round to the stand-in server in this process: the other member sees the
// comments and notes, only the user's other device the reminder and the
// read mark.

#include "testing/sync/ServerRoundFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace tf::testing;
using tf::testing::SyncedDevice;

// Both tests use annLaptop, bobPhone and task without setting them up, so they rely on
// SharedListFixture to have the two devices ready and the task within reach of both members.
class SyncRoundDetailsServer : public SharedListFixture {};

TEST_F(SyncRoundDetailsServer, CommentsAndNotesReachTheOtherMemberAndPersonalRowsOnlyTheUsersOtherDevice)
{
    // Bob comments first, so that Ann has something of others to mark read.
    const CommentRecord bobsComment = bobPhone.engine->details().addComment(task, QStringLiteral("Which colour?"));
    bobPhone.sync();
    // An empty queue shows that Bob's comment has left his phone. Were it still waiting, Ann's
    // walk could not bring it and the checks further down would fail for an unrelated reason.
    ASSERT_EQ(queued(bobPhone), 0);
    annLaptop.sync(true);
    ASSERT_TRUE(annLaptop.find<CommentRecord>(bobsComment.id));

    // Offline, the four edits below pile up in the queue, so that the single sync() after them has
    // to carry all of them in one round.
    annLaptop.engine->setOffline(true);
    // The spaces around the text are deliberate: Bob's copy must still have them, so neither the
    // client nor the server may trim a comment.
    const CommentRecord comment = annLaptop.engine->details().addComment(task, QStringLiteral("  Blue, I think  "));
    const QString noteID = st::newId();
    // Only the two lines with a box count as checklist items: "Buy" adds nothing, so Bob's copy
    // must show one done of two.
    annLaptop.engine->details().addNote(task, QStringLiteral("Buy\n- [ ] brushes\n- [x] tape"), noteID);
    annLaptop.engine->reminders().setReminder(task, QStringLiteral("2027-03-01T09:00:00Z"), QStringLiteral("Europe/Paris"));
    annLaptop.engine->details().markRead(task);
    annLaptop.engine->setOffline(false);
    annLaptop.sync();
    EXPECT_EQ(queued(annLaptop), 0);

    bobPhone.sync(true);
    ASSERT_TRUE(bobPhone.find<CommentRecord>(comment.id));
    EXPECT_EQ(bobPhone.find<CommentRecord>(comment.id)->text, QStringLiteral("  Blue, I think  "));
    ASSERT_TRUE(bobPhone.find<NoteRecord>(noteID));
    EXPECT_EQ(bobPhone.find<NoteRecord>(noteID)->plainText, annLaptop.find<NoteRecord>(noteID)->plainText);
    EXPECT_EQ(bobPhone.find<NoteRecord>(noteID)->checklistDone, 1);
    EXPECT_EQ(bobPhone.find<NoteRecord>(noteID)->checklistTotal, 2);
    // Bob's empty tables alone could also mean that the rows were never pushed. The checks on
    // Ann's phone below rule that out by finding the same rows there.
    EXPECT_TRUE(bobPhone.ids(QStringLiteral("reminders")).isEmpty());
    EXPECT_TRUE(bobPhone.ids(QStringLiteral("read_markers")).isEmpty());

    SyncedDevice annPhone = device(ann);
    annPhone.sync();
    EXPECT_TRUE(annPhone.find<CommentRecord>(comment.id));
    EXPECT_TRUE(annPhone.find<NoteRecord>(noteID));
    EXPECT_EQ(annPhone.ids(QStringLiteral("reminders")), annLaptop.ids(QStringLiteral("reminders")));
    // The size is checked as well as the equality, since two empty lists would also be equal, and
    // the next line takes element 0.
    ASSERT_EQ(annPhone.ids(QStringLiteral("reminders")).size(), 1);
    const ReminderRecord reminder = *annPhone.find<ReminderRecord>(annPhone.ids(QStringLiteral("reminders"))[0]);
    EXPECT_EQ(reminder.remindAt, QStringLiteral("2027-03-01T09:00:00Z"));
    EXPECT_EQ(reminder.taskID, task);
    ASSERT_EQ(annPhone.ids(QStringLiteral("read_markers")).size(), 1);
    EXPECT_EQ(annPhone.ids(QStringLiteral("read_markers")), annLaptop.ids(QStringLiteral("read_markers")));
}

TEST_F(SyncRoundDetailsServer, EditsAndDeletesOfCommentsAndNotesReachTheOtherMember)
{
    const CommentRecord comment = annLaptop.engine->details().addComment(task, QStringLiteral("Blue"));
    const QString keptNote = st::newId(), goneNote = st::newId();
    annLaptop.engine->details().addNote(task, QStringLiteral("- [ ] brushes"), keptNote);
    annLaptop.engine->details().addNote(task, QStringLiteral("scratch"), goneNote);
    annLaptop.sync();
    bobPhone.sync(true);
    // Bob has to hold the scratch note before it is deleted, or its absence at the end would prove
    // nothing.
    ASSERT_TRUE(bobPhone.find<NoteRecord>(goneNote));

    annLaptop.engine->setOffline(true);
    annLaptop.engine->details().editComment(comment.id, QStringLiteral("Green"));
    // Item 0 is the note's only box, so the done count goes from 0 to 1.
    annLaptop.engine->details().setChecklistItem(keptNote, 0, true);
    annLaptop.engine->details().deleteNote(goneNote);
    annLaptop.engine->setOffline(false);
    annLaptop.sync();
    EXPECT_EQ(queued(annLaptop), 0);

    bobPhone.sync(true);
    EXPECT_EQ(bobPhone.find<CommentRecord>(comment.id)->text, QStringLiteral("Green"));
    EXPECT_EQ(bobPhone.find<NoteRecord>(keptNote)->checklistDone, 1);
    EXPECT_FALSE(bobPhone.find<NoteRecord>(goneNote));
}

} // namespace
} // namespace tf
