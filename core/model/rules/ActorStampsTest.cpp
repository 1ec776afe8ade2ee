/*
 * Runs pairs of stored and edited to-dos through stampingActor with "me" as the acting user and
 * compares the assigner, completer and assignment time with a table. The task helper builds both
 * sides of a pair, and the loop changes the title of the edited side before stamping.
 */
#include "core/model/rules/ActorStamps.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TaskRecord task(std::optional<QString> assignee, std::optional<QString> assignedBy, bool completed,
                std::optional<QString> completedBy)
{
    TaskRecord t;
    t.id = QStringLiteral("t1");
    t.title = QStringLiteral("Milk");
    t.assigneeID = std::move(assignee);
    t.assignedByID = std::move(assignedBy);
    // A time is present exactly when there is an assignee, so assignedAtKept in the table is true
    // for the rows whose edited side has one.
    t.assignedAt = t.assigneeID ? std::optional<QString>(QStringLiteral("2024-01-01T00:00:00Z")) : std::nullopt;
    t.completed = completed;
    t.completedByID = std::move(completedBy);
    return t;
}

TEST(ActorStampsTest, AssignmentAndCompletionNameTheActingUser)
{
    const QString me = QStringLiteral("me");
    const auto none = std::optional<QString>();
    const auto u = [](const char* id) { return std::optional<QString>(QString::fromLatin1(id)); };
    struct Case {
        const char* what;
        TaskRecord old;
        TaskRecord edited;
        std::optional<QString> assignedBy;
        bool assignedAtKept;
        std::optional<QString> completedBy;
    };
    // The edited side still carries the stored assigner or completer, like an edit that touched
    // nothing but the assignee or the completed flag. In "reassigned", "al" must therefore give
    // way to "me", while the same assignee leaves "al" in place.
    const Case cases[] = {
        {"assigned", task(none, none, false, none), task(u("bo"), none, false, none), me, true, none},
        {"reassigned", task(u("bo"), u("al"), false, none), task(u("cy"), u("al"), false, none), me, true, none},
        {"same assignee keeps the assigner", task(u("bo"), u("al"), false, none), task(u("bo"), u("al"), false, none),
         u("al"), true, none},
        {"unassigned", task(u("bo"), u("al"), false, none), task(none, u("al"), false, none), none, false, none},
        {"completed", task(none, none, false, none), task(none, none, true, none), none, false, me},
        {"reopened", task(none, none, true, u("al")), task(none, none, false, u("al")), none, false, none},
        {"title only keeps the completer", task(none, none, true, u("al")), task(none, none, true, u("al")), none,
         false, u("al")},
        {"both at once", task(none, none, false, none), task(u("bo"), none, true, none), me, true, me},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TaskRecord edited = c.edited;
        // The stored title is "Milk", so the rows without a change of assignee or state still
        // contain an edit, which must not bring in the acting user.
        edited.title = QStringLiteral("Oat milk");
        const TaskRecord stamped = ActorStamps::stampingActor(edited, c.old, me);
        EXPECT_EQ(stamped.assignedByID, c.assignedBy);
        EXPECT_EQ(stamped.assignedAt.has_value(), c.assignedAtKept);
        EXPECT_EQ(stamped.completedByID, c.completedBy);
        EXPECT_EQ(stamped.title, QStringLiteral("Oat milk"));
        EXPECT_EQ(stamped.assigneeID, edited.assigneeID);
    }
}

} // namespace
} // namespace tf
