/*
 * Checks TaskListEdit::between by replaying what it returns. Short specs become row vectors, the
 * edit between two of them is applied to pointers into the old vector as a table batch would apply
 * it, and the outcome is compared with the new vector by key and by equality. A second test holds
 * the limit on the number of edits from both sides.
 */
#include "app/tasks/list/TaskListEdit.h"

#include <gtest/gtest.h>

#include <set>

using namespace tf;
using app::TaskListEdit;
using app::TaskListRow;

namespace {

// "a" is a to-do row of id a, "a*" the same to-do drawn with another title,
// "T2" the completed toggle counting two.
TaskListRow row(const QString& spec)
{
    // Tested before anything else, so no to-do id in a spec may begin with a capital T.
    if (spec.startsWith(QLatin1Char('T'))) {
        return TaskListRow::completedToggle(spec.mid(1).toInt(), false);
    }
    const QString id = spec.endsWith(QLatin1Char('*')) ? spec.chopped(1) : spec;
    TaskRowContent content;
    // "b" and "b*" get the same id but different titles, so they pair up by key and still compare
    // unequal.
    content.task = TaskRecord(id, 1, QStringLiteral("l-1"), spec, id, false, std::nullopt, std::nullopt, std::nullopt,
        false, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    return TaskListRow::task(std::move(content));
}

std::vector<TaskListRow> rows(const QStringList& specs)
{
    std::vector<TaskListRow> out;
    for (const QString& spec : specs) {
        out.push_back(row(spec));
    }
    return out;
}

} // namespace

// Applied as a table applies it, an edit turns the old rows into the new
// ones, and names as changed exactly the kept rows that draw otherwise.
TEST(TaskListEdit, TurnsTheOldRowsIntoTheNewAndNamesTheRowsThatDrawOtherwise)
{
    struct Case {
        const char* what;
        QStringList old;
        QStringList now;
    };
    // The swap takes the insertion branch first: "a" is found one ahead in the new rows, so "b" is
    // inserted at 0, "a" is kept, and old row 1 goes at the end.
    const Case cases[] = {
        {"the first row ticked away", {"a", "b", "c", "T1"}, {"b", "c", "T2"}},
        {"a row in the middle gone", {"a", "b", "c", "d"}, {"a", "b", "d"}},
        {"a row come", {"a", "b"}, {"a", "x", "b"}},
        {"a row moved down", {"a", "b", "c", "d"}, {"a", "c", "d", "b"}},
        {"a row moved up", {"a", "b", "c", "d"}, {"d", "a", "b", "c"}},
        {"two rows swapped", {"a", "b"}, {"b", "a"}},
        {"a row drawn otherwise", {"a", "b", "c"}, {"a", "b*", "c"}},
        {"everything replaced", {"a", "b"}, {"x", "y", "z"}},
        {"from none", {}, {"a"}},
        {"to none", {"a", "T1"}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<TaskListRow> old = rows(c.old);
        const std::vector<TaskListRow> now = rows(c.now);
        const std::optional<TaskListEdit> edit = TaskListEdit::between(old, now);
        ASSERT_TRUE(edit) << c.what;
        // Removals, then insertions in ascending order, as a batch does.
        std::vector<const TaskListRow*> result;
        const std::set<int> removed(edit->removals.begin(), edit->removals.end());
        for (std::size_t i = 0; i < old.size(); ++i) {
            if (!removed.count(static_cast<int>(i))) {
                result.push_back(&old[i]);
            }
        }
        for (int at : edit->insertions) {
            // Each index is a place in the finished list, so it fits only once all lower places
            // are filled; ascending order ensures that.
            result.insert(result.begin() + at, &now[static_cast<std::size_t>(at)]);
        }
        // Fatal on a mismatch, because the loop below indexes result by the positions of now.
        ASSERT_EQ(result.size(), now.size()) << c.what;
        const std::set<int> inserted(edit->insertions.begin(), edit->insertions.end());
        std::vector<int> differing;
        for (std::size_t j = 0; j < now.size(); ++j) {
            EXPECT_EQ(result[j]->diffKey(), now[j].diffKey()) << c.what << " row " << j;
            if (!inserted.count(static_cast<int>(j)) && !(*result[j] == now[j])) {
                differing.push_back(static_cast<int>(j));
            }
        }
        EXPECT_EQ(edit->changed, differing) << c.what;
    }
}

TEST(TaskListEdit, ManyChangesAreLeftToAFreshDrawing)
{
    QStringList old;
    QStringList now;
    for (int i = 0; i < 100; ++i) {
        old.append(QStringLiteral("a%1").arg(i));
        now.append(QStringLiteral("b%1").arg(i));
    }
    // No key matches, so each step adds a removal and an insertion: 64 after 32 steps is still
    // allowed, 66 after the next gives nullopt.
    EXPECT_FALSE(TaskListEdit::between(rows(old), rows(now)));
    now = old;
    now.removeAt(50);
    EXPECT_TRUE(TaskListEdit::between(rows(old), rows(now)));
}
