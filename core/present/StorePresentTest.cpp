/*
 * Checks the presentation reads of the store and the Markdown functions that write and read task
 * lines. The fixture gives each test its own store with a user id set, and its helpers insert rows
 * directly; dropping a table is how a test makes a read fail. The TaskMarkdown tests need no store
 * and work on literal text, ending with a round trip from written lines back to titles.
 */
#include "core/present/StorePresent.h"
#include "core/present/TaskMarkdown.h"
#include "core/present/TestPrinting.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

class StorePresent : public ::testing::Test {
protected:
    Store store{std::nullopt};

    // The same user id that startWeek puts on its setting.
    void SetUp() override { store.setMeta(QStringLiteral("user_id"), QStringLiteral("u-me")); }

    template <class R>
    void put(const R& record)
    {
        store.write([&](sql::Handle& h) { RowCoding::insert(h, record); });
    }

    void startWeek(const QString& value)
    {
        SettingRecord s;
        s.id = QStringLiteral("s-week");
        s.revision = 1;
        s.userID = QStringLiteral("u-me");
        s.key = QStringLiteral("start_week");
        s.value = value;
        // Every call inserts the id s-week, so the old row goes first, in the same write; this
        // lets one test set several values in turn.
        store.write([&](sql::Handle& h) {
            h.execute(QStringLiteral("DELETE FROM settings"));
            RowCoding::insert(h, s);
        });
    }

    static TaskRecord task(const char* id, const char* title, bool completed)
    {
        return TaskRecord(QString::fromLatin1(id), 1, QStringLiteral("l1"), QString::fromUtf8(title),
            QStringLiteral("a"), false, std::nullopt, std::nullopt, std::nullopt, completed, std::nullopt, std::nullopt,
            std::nullopt, std::nullopt, std::nullopt);
    }
    void subtask(const char* id, const char* task, const char* title, bool completed, const char* position)
    {
        put(SubtaskRecord(QString::fromLatin1(id), 1, QString::fromLatin1(task), QStringLiteral("l1"),
            QString::fromUtf8(title), completed, QString::fromLatin1(position), std::nullopt));
    }
};

TEST_F(StorePresent, FirstWeekdayFromTheStartWeekSetting)
{
    EXPECT_EQ(present::firstWeekday(store), 2); // the built-in default
    struct Case {
        const char* value;
        int weekday;
    } cases[] = {{"sunday", 1}, {"saturday", 7}, {"monday", 2}, {"Sunday", 2}, {"", 2}, {"friday", 2}};
    // "Sunday" with a capital gives 2 where "sunday" gives 1, so case is not folded, and unknown
    // or empty words fall back to Monday too.
    for (const Case& c : cases) {
        startWeek(QString::fromLatin1(c.value));
        EXPECT_EQ(present::firstWeekday(store), c.weekday) << c.value;
    }
    startWeek(QStringLiteral("sunday"));
    const Calendar calendar = present::calendar(store);
    EXPECT_EQ(calendar.firstWeekday, 1);
    EXPECT_EQ(calendar.zone, QTimeZone::systemTimeZone());
}

TEST_F(StorePresent, AFailedReadStartsTheWeekOnMonday)
{
    // With Sunday stored a successful read would give 1, so the 2 below can only come from the
    // failure path.
    startWeek(QStringLiteral("sunday"));
    store.write([](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE settings")); });
    EXPECT_EQ(present::firstWeekday(store), 2);
}

TEST_F(StorePresent, MarkdownOfToDosWithTheirSubtasksInPositionOrder)
{
    // Eggs goes in before Milk but has the later position, so the expected text shows that
    // insertion order does not decide. The to-dos themselves are never stored: their titles come
    // from the vector, and only subtasks are looked up, by to-do id. That leaves out s4, whose
    // to-do is not passed, and gives t9 a line alone.
    subtask("s2", "t1", "Eggs", false, "b");
    subtask("s1", "t1", "Milk", false, "a");
    subtask("s3", "t2", "Call back", true, "a");
    subtask("s4", "t3", "Not asked for", false, "a");
    const std::vector<TaskRecord> tasks{task("t1", "Shopping", true), task("t2", "Phone", false), task("t9", "Alone", false)};
    EXPECT_EQ(present::markdown(store, tasks),
        QStringLiteral("- [x] Shopping\n  - [ ] Milk\n  - [ ] Eggs\n- [ ] Phone\n  - [x] Call back\n- [ ] Alone"));
    EXPECT_EQ(present::markdown(store, {}), QString());
}

TEST_F(StorePresent, MarkdownPassesTheDatabaseErrorOn)
{
    // One to-do has to be passed for the error to show, as an empty vector would lead to no read
    // of the dropped table.
    store.write([](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE subtasks")); });
    EXPECT_THROW(present::markdown(store, {task("t1", "Shopping", false)}), TfError);
}

TEST(TaskMarkdown, WritesNestedItems)
{
    using Item = TaskMarkdown::Item;
    // Three levels, one more than the store's to-dos produce: each level adds two spaces, so Seats
    // is indented by four. The second item shows that a title's own outer spaces are written
    // unchanged.
    const std::vector<Item> items{
        Item{QStringLiteral("Trip"), false,
            {Item{QStringLiteral("Tickets"), true, {Item{QStringLiteral("Seats"), false, {}}}}}},
        Item{QStringLiteral("  spaced title "), false, {}},
    };
    EXPECT_EQ(TaskMarkdown::text(items),
        QStringLiteral("- [ ] Trip\n  - [x] Tickets\n    - [ ] Seats\n- [ ]   spaced title "));
    EXPECT_EQ(TaskMarkdown::text({}), QString());
}

TEST(TaskMarkdown, ReadsTheTitleOfAnyBulletedOrPlainLine)
{
    // The lines that expect no title are those with nothing left once the bullet, the box and the
    // surrounding spaces are taken off.
    struct Case {
        const char* line;
        std::optional<QString> title;
    } cases[] = {
        {"- [ ] Buy milk", QStringLiteral("Buy milk")},
        {"* [ ] Buy milk", QStringLiteral("Buy milk")},
        {"\u2022 [x] Buy milk", QStringLiteral("Buy milk")},
        {"- [X] Buy milk", QStringLiteral("Buy milk")},
        {"- \u2610 Buy milk", QStringLiteral("Buy milk")},
        {"\u2611 Buy milk", QStringLiteral("Buy milk")},
        {"- Buy milk", QStringLiteral("Buy milk")},
        {"Buy milk", QStringLiteral("Buy milk")},
        {"\t    - [ ] Buy milk  ", QStringLiteral("Buy milk")},
        {"-[ ]Buy milk", QStringLiteral("Buy milk")},
        {"- [ ]", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
        {"1. Buy milk", QStringLiteral("1. Buy milk")},
        {"- [ ] [x] Buy milk", QStringLiteral("[x] Buy milk")}, // one box only
        {"- - Buy milk", QStringLiteral("- Buy milk")},          // one bullet only
        {"[ ]x", QStringLiteral("x")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaskMarkdown::title(QString::fromUtf8(c.line)), c.title) << c.line;
}

TEST(TaskMarkdown, WrittenLinesReadBack)
{
    using Item = TaskMarkdown::Item;
    const QString text = TaskMarkdown::text(
        {Item{QStringLiteral("Plan"), true, {Item{QStringLiteral("Book hall"), false, {}}}}});
    QStringList titles;
    // A line that gave no title would add an empty string here and fail the comparison, rather
    // than be dropped from the list.
    for (const QString& line : text.split(u'\n'))
        titles.push_back(TaskMarkdown::title(line).value_or(QString()));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Plan"), QStringLiteral("Book hall")}));
}

} // namespace
} // namespace tf
