/*
 * Stores seven items that differ in list, completion and kind word, then asks for their targets in
 * another order, with one id missing and one repeated. The table of cases is both the question and
 * the expected answer: its ids are added in order, so place i of the result belongs to case i.
 * Each answer is also held against the full record fetched from the same store.
 */
#include "core/store/NarrowReads.h"

#include "core/store/Store.h"

#include <gtest/gtest.h>

#include <string>

namespace tf {
namespace {

// The kind word is set raw after construction, so a test can store no word or one that no kind
// has.
TaskRecord item(const QString& id, const QString& listID, bool completed, std::optional<QString> kind)
{
    TaskRecord task(id, 1, listID, id, QStringLiteral("a0"), false, std::nullopt, std::nullopt, std::nullopt,
        completed, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    task.kindValue = std::move(kind);
    return task;
}

// Puts the four compared fields, or none, into one line of text, so a failed comparison prints
// readable values. An item "done" in l2 that is completed starts "done in l2 done", followed by
// its kind's word.
std::string described(const std::optional<TaskTarget>& target)
{
    if (!target)
        return "none";
    return QStringLiteral("%1 in %2%3 %4")
        .arg(target->id, target->listID, target->completed ? QStringLiteral(" done") : QString(),
            TaskRecord::rawValue(target->kind))
        .toStdString();
}

TEST(NarrowReadsTest, TargetsOfTasksAnswerEachPlaceWithItsRowOrNone)
{
    using Kind = TaskRecord::Kind;
    Store store{std::nullopt};
    store.write([](sql::Handle& h) {
        RowCoding::insert(h, item(QStringLiteral("open"), QStringLiteral("l1"), false, QStringLiteral("todo")));
        RowCoding::insert(h, item(QStringLiteral("done"), QStringLiteral("l2"), true, QStringLiteral("todo")));
        RowCoding::insert(h, item(QStringLiteral("note"), QStringLiteral("l1"), false, QStringLiteral("note")));
        RowCoding::insert(h, item(QStringLiteral("page"), QStringLiteral("l2"), true, QStringLiteral("page")));
        RowCoding::insert(h, item(QStringLiteral("link"), QStringLiteral("l1"), false, QStringLiteral("link")));
        RowCoding::insert(h, item(QStringLiteral("bare"), QStringLiteral("l1"), false, std::nullopt));
        RowCoding::insert(h, item(QStringLiteral("odd"), QStringLiteral("l2"), false, QStringLiteral("Todo")));
    });
    struct Case {
        QString id;
        std::optional<TaskTarget> target;
    };
    // Not the order of insertion: answers handed back in the table's order would land at the wrong
    // places. The word "note" is expected as a page.
    const std::vector<Case> cases{
        {QStringLiteral("done"), TaskTarget{QStringLiteral("done"), QStringLiteral("l2"), true, Kind::todo}},
        {QStringLiteral("gone"), std::nullopt},
        {QStringLiteral("open"), TaskTarget{QStringLiteral("open"), QStringLiteral("l1"), false, Kind::todo}},
        {QStringLiteral("note"), TaskTarget{QStringLiteral("note"), QStringLiteral("l1"), false, Kind::page}},
        {QStringLiteral("page"), TaskTarget{QStringLiteral("page"), QStringLiteral("l2"), true, Kind::page}},
        {QStringLiteral("link"), TaskTarget{QStringLiteral("link"), QStringLiteral("l1"), false, Kind::link}},
        // Absent or unknown kind words read as a to-do, as the record reads them.
        {QStringLiteral("bare"), TaskTarget{QStringLiteral("bare"), QStringLiteral("l1"), false, Kind::todo}},
        {QStringLiteral("odd"), TaskTarget{QStringLiteral("odd"), QStringLiteral("l2"), false, Kind::todo}},
        // Given twice, answered twice.
        {QStringLiteral("done"), TaskTarget{QStringLiteral("done"), QStringLiteral("l2"), true, Kind::todo}},
    };
    IDArray ids;
    for (const Case& c : cases) {
        ids.add(c.id);
    }
    const auto targets = store.read([&](sql::Handle& h) { return NarrowReads::targetsOfTasks(ids, h); });
    // Has to stop the test on a mismatch, as the loop below indexes the targets by case.
    ASSERT_EQ(targets.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(described(targets[i]), described(cases[i].target)) << "place " << i;
        // Skipped for "gone", which has no record to compare with.
        if (const std::optional<TaskRecord> stored = store.fetch<TaskRecord>(cases[i].id); stored && targets[i]) {
            EXPECT_EQ(targets[i]->isTodo(), stored->isTodo()) << cases[i].id.toStdString() << ": as the record says";
        }
    }
    EXPECT_TRUE(store.read([](sql::Handle& h) { return NarrowReads::targetsOfTasks(IDArray(), h); }).empty());
}

} // namespace
} // namespace tf
