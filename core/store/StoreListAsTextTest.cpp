/*
 * Pins the exact text of listAsText for ordinary lists, for edge cases such as missing or untitled
 * ones, and for a failing read. Rows go straight into the tables through RowCoding, so each test
 * controls ids, positions and flags itself.
 */
#include "core/store/Store.h"

#include "core/model/records/RecordTypes.h"
#include "core/store/RowCoding.h"
#include "platform/sql/SqlError.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

const QString kList = QStringLiteral("l1");

// GoogleTest builds a new fixture, and with it a new store, for each test, so no rows carry over
// between them.
class StoreListAsTextTest : public ::testing::Test {
protected:
    Store store{std::nullopt};

    void SetUp() override { store.setMeta(QStringLiteral("user_id"), QStringLiteral("u-me")); }

    template <class R>
    void put(const R& record)
    {
        store.write([&](sql::Handle& h) { RowCoding::insert(h, record); });
    }

    void putList(const QString& title)
    {
        put(ListRecord(kList, 1, title, QStringLiteral("a0"), false, std::nullopt, std::nullopt));
    }

    // Only the fields that show in the text or decide its order can be set; the rest stay empty.
    void putTask(const QString& id, const QString& position, const QString& title, bool completed = false,
                 bool starred = false, std::optional<QString> due = std::nullopt)
    {
        put(TaskRecord(id, 1, kList, title, position, starred, std::move(due), std::nullopt, std::nullopt, completed,
                       std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    }

    void putSubtask(const QString& id, const QString& taskID, const QString& position, const QString& title,
                    bool completed = false)
    {
        put(SubtaskRecord(id, 1, taskID, kList, title, completed, position, std::nullopt));
    }
};

TEST_F(StoreListAsTextTest, RendersTitleToDosAndIndentedSubtasks)
{
    putList(QStringLiteral("Groceries"));
    putTask(QStringLiteral("t1"), QStringLiteral("a0"), QStringLiteral("Milk"), false, true,
            QStringLiteral("2024-03-09"));
    putTask(QStringLiteral("t2"), QStringLiteral("a1"), QStringLiteral("Bread"), true);
    // An empty title still gets its line: the box and the space after it.
    putTask(QStringLiteral("t3"), QStringLiteral("a2"), QString());
    // The line break, the markup characters and a due text that is no date must all come through
    // unchanged.
    putTask(QStringLiteral("t4"), QStringLiteral("a3"), QStringLiteral("Two\nlines & <b>"), false, false,
            QStringLiteral("tomorrow-ish"));
    // Equal keys fall back on the id.
    putSubtask(QStringLiteral("s2"), QStringLiteral("t1"), QStringLiteral("a0"), QStringLiteral("second"), true);
    // Inserted after s2 yet expected before it, which shows that the order comes from the id and
    // not from insertion.
    putSubtask(QStringLiteral("s1"), QStringLiteral("t1"), QStringLiteral("a0"), QStringLiteral("first"));
    // "Zz" sorts before "a0" because capital Z (0x5A) is below small a (0x61) in byte order, so
    // this subtask comes first.
    putSubtask(QStringLiteral("s0"), QStringLiteral("t1"), QStringLiteral("Zz"), QStringLiteral("top"));
    // Its parent is done, so this open subtask shows only when completed to-dos are included.
    putSubtask(QStringLiteral("s3"), QStringLiteral("t2"), QStringLiteral("a0"), QStringLiteral("of a done one"));

    EXPECT_EQ(store.listAsText(kList, false),
              QStringLiteral("Groceries\n"
                             "\u2610 Milk (due 2024-03-09) \u2605\n"
                             "    \u2610 top\n"
                             "    \u2610 first\n"
                             "    \u2611 second\n"
                             "\u2610 \n"
                             "\u2610 Two\nlines & <b> (due tomorrow-ish)"));
    EXPECT_EQ(store.listAsText(kList, true),
              QStringLiteral("Groceries\n"
                             "\u2610 Milk (due 2024-03-09) \u2605\n"
                             "    \u2610 top\n"
                             "    \u2610 first\n"
                             "    \u2611 second\n"
                             "\u2611 Bread\n"
                             "    \u2610 of a done one\n"
                             "\u2610 \n"
                             "\u2610 Two\nlines & <b> (due tomorrow-ish)"));
}

TEST_F(StoreListAsTextTest, EdgeListsGiveTheirTitleAloneOrNothing)
{
    // No list exists yet. The same result after the next line comes from another path: an untitled
    // list without to-dos joins one empty line, and QString compares null and empty as equal.
    EXPECT_EQ(store.listAsText(kList, true), QString());
    putList(QString());
    EXPECT_EQ(store.listAsText(kList, true), QString());
    putTask(QStringLiteral("t1"), QStringLiteral("a0"), QStringLiteral("A long title ").repeated(100));
    EXPECT_EQ(store.listAsText(kList, true),
              QStringLiteral("\n\u2610 ") + QStringLiteral("A long title ").repeated(100));
    store.write([](sql::Handle& h) { h.execute(QStringLiteral("DELETE FROM tasks")); });
    // The title is changed by plain SQL, so the next call has to read it from the table again.
    store.write([](sql::Handle& h) { h.execute(QStringLiteral("UPDATE lists SET title = 'Empty'")); });
    EXPECT_EQ(store.listAsText(kList, false), QStringLiteral("Empty"));
}

TEST_F(StoreListAsTextTest, AFailingReadIsThrownWithoutPartialText)
{
    putList(QStringLiteral("L"));
    // The open to-do is needed: subtasks are asked for only inside the loop over to-dos, so an
    // empty list would never get that far.
    putTask(QStringLiteral("t1"), QStringLiteral("a0"), QStringLiteral("Milk"));
    store.write([](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE subtasks")); });
    // The error has to leave listAsText itself; returning the lines gathered before it would fail
    // this test.
    EXPECT_THROW(store.listAsText(kList, false), sql::SqlError);
}

} // namespace
} // namespace tf
