/*
 * Plays taps on to-dos against a PendingCompletions table at chosen times, and checks both the
 * table's answers and what completionTap and TaskRowState make of them. All times are offsets from
 * one fixed UTC instant, so nothing waits or depends on the clock. The test acts as the caller: it
 * begins an entry on a tap, ends it on a cancel, and asks isCurrent at the moment the delayed
 * write would run.
 */
#include "core/present/PendingCompletions.h"
#include "core/present/TaskRowState.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace tf {
namespace {

const QDateTime t0(QDate(2026, 3, 3), QTime(8, 0), QTimeZone::utc());

QDateTime after(double seconds)
{
    // The cast cuts off fractions of a millisecond; 0.55 becomes 550 ms.
    return t0.addMSecs(static_cast<qint64>(seconds * 1000));
}

// Without a kind argument kindValue stays unset, and such a record is treated as a to-do in the
// row table below.
TaskRecord todo(const char* id, bool completed = false, std::optional<QString> kind = std::nullopt)
{
    TaskRecord t;
    t.id = QString::fromLatin1(id);
    t.completed = completed;
    t.kindValue = std::move(kind);
    return t;
}

TEST(PendingCompletions, SecondTapWithinTheDelayCancelsAndTheDelayedWriteFindsNothing)
{
    PendingCompletions pending;
    const TaskRecord task = todo("a");
    ASSERT_EQ(completionTap(task, pending, t0), CompletionTap::complete);
    const std::int64_t token = pending.begin(task.id, t0);
    EXPECT_EQ(token, 1);
    // The same record now reads as a cancel because its entry is 0.3 seconds old and still active.
    EXPECT_EQ(completionTap(task, pending, after(0.3)), CompletionTap::cancel);
    pending.end(task.id);
    // The writer's token no longer finds an entry, so a write that asks first is held back.
    EXPECT_FALSE(pending.isCurrent(task.id, token, after(0.55)));
    EXPECT_TRUE(pending.isEmpty());
}

TEST(PendingCompletions, OnlyTheLastOfRepeatedTapsWrites)
{
    PendingCompletions pending;
    const std::int64_t first = pending.begin("a", t0);
    pending.end("a");
    const std::int64_t third = pending.begin("a", after(0.2));
    // Ending the first entry does not reset the counter, so the second begin gets 2.
    EXPECT_EQ(third, 2);
    // The to-do has an active entry at this time, but it carries token 2, so token 1 is refused.
    EXPECT_FALSE(pending.isCurrent("a", first, after(0.55)));
    EXPECT_TRUE(pending.isCurrent("a", third, after(0.75)));
    // Tokens are unique across to-dos too.
    EXPECT_EQ(pending.begin("b", after(0.3)), 3);
}

TEST(PendingCompletions, AnEntryIsActiveForLessThanItsLifetime)
{
    PendingCompletions pending;
    pending.begin("a", t0);
    struct Case {
        QDateTime at;
        bool active;
    } cases[] = {
        {t0, true},
        {after(2.999), true},
        {after(3.0), false}, // 3.0 is not less than 3.0
        {after(-5), true},   // a start later than the time asked at
        {QDateTime(), false}, // no time: no difference
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pending.contains("a", c.at), c.active) << c.at.toString(Qt::ISODateWithMs).toStdString();
    }
    // Past its lifetime the entry stays until it is ended, and a tap completes again.
    EXPECT_FALSE(pending.isEmpty());
    // A lapsed entry does not block the to-do: the tap reads as a fresh complete, not as a cancel.
    EXPECT_EQ(completionTap(todo("a"), pending, after(3.0)), CompletionTap::complete);
    EXPECT_EQ(TaskRowState(todo("a"), pending, after(3.0)).checked, false);
}

TEST(PendingCompletions, EndingWithoutAnEntryChangesNothingAndTokensTakePartInEquality)
{
    PendingCompletions pending;
    pending.begin("a", t0);
    const PendingCompletions before = pending;
    pending.end("b");
    EXPECT_EQ(pending, before);

    PendingCompletions other = before;
    // The entries are still the same, so the counter alone makes the two unequal.
    other.nextToken = 7;
    EXPECT_NE(other, before);
}

TEST(TaskRowState, RowsFollowTheRecordAndTheTable)
{
    PendingCompletions pending;
    pending.begin("open", t0);
    pending.begin("done", t0);
    pending.begin("note", t0);
    // Each row is looked at one second after the entries began, so "open", "done" and "note" have
    // active ones. "note" is drawn ticked by its entry although its tap is notATodo, and the
    // unknown kind "gadget" behaves as a to-do. The due date shows only on rows that are not
    // checked.
    struct Case {
        TaskRecord task;
        bool checked, completing, showsDue;
        CompletionTap tap;
        const char* title;
    } cases[] = {
        {todo("open"), true, true, false, CompletionTap::cancel, "Undo Complete"},
        {todo("idle"), false, false, true, CompletionTap::complete, "Complete"},
        // The entry of a completed record is ignored.
        {todo("done", true), true, false, false, CompletionTap::reopen, "Reopen"},
        {todo("note", false, QStringLiteral("note")), true, true, false, CompletionTap::notATodo, ""},
        {todo("file", true, QStringLiteral("file")), true, false, false, CompletionTap::notATodo, ""},
        {todo("todo", false, QStringLiteral("todo")), false, false, true, CompletionTap::complete, "Complete"},
        {todo("odd", false, QStringLiteral("gadget")), false, false, true, CompletionTap::complete, "Complete"},
    };
    for (const Case& c : cases) {
        const TaskRowState row(c.task, pending, after(1));
        SCOPED_TRACE(c.task.id.toStdString());
        EXPECT_EQ(row.checked, c.checked);
        EXPECT_EQ(row.completing, c.completing);
        // A row is struck through exactly when it is checked, so the table has no column of its
        // own for it.
        EXPECT_EQ(row.struck, c.checked);
        EXPECT_EQ(row.showsDue, c.showsDue);
        EXPECT_EQ(row.tap, c.tap);
        EXPECT_EQ(row.actionTitle(), QString::fromLatin1(c.title));
    }
}

} // namespace
} // namespace tf
