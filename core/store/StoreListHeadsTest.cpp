// A long list's head: whatever its sort, the first open to-dos it gives are
// those the whole list, sorted, shows at its top.

#include "core/model/records/RecordTypes.h"
#include "core/model/rules/RecordOrder.h"
#include "core/store/Hashtags.h"
#include "core/store/KeptHeads.h"
#include "core/store/KindHeads.h"
#include "core/store/RowCoding.h"
#include "core/store/ScreenedWalk.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"
#include "core/store/TitleHead.h"
#include "platform/sql/Handle.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/StoreReadFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <ostream>
#include <vector>

namespace tf::testing {
namespace {

const QString kList = QStringLiteral("l-1");
const QString kOther = QStringLiteral("l-2");

TaskRecord task(const QString& id, const QString& title, const QString& position, bool done = false,
    const QString& list = kList)
{
    TaskRecord t = makeTask(id, list);
    t.title = title;
    t.position = position;
    t.completed = done;
    return t;
}

// `count` to-dos t000.. at tied positions, every third done.
std::vector<TaskRecord> many(int count)
{
    std::vector<TaskRecord> tasks;
    for (int i = 0; i < count; ++i) {
        tasks.push_back(task(QStringLiteral("t%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("To-do %1").arg(i),
            QStringLiteral("a%1").arg(i % 7), i % 3 == 0));
    }
    return tasks;
}

QStringList ids(const char* prefix, int from, int to, int step = 1, int width = 3)
{
    QStringList out;
    for (int i = from; step > 0 ? i < to : i > to; i += step)
        out.append(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, width, 10, QLatin1Char('0')));
    return out;
}

// Six open to-dos and two done, with one on another list.
std::vector<TaskRecord> few()
{
    return {task("t-a", "Apple", "a1"), task("t-b", "banana", "a0"), task("t-c", "Cherry", "a1"),
        task("t-d", "date", "a2", true), task("t-e", "apple", "a0"), task("t-f", "Fig", "a3"),
        task("t-g", "grape", "a1", true), task("t-o", "other", "a0", false, kOther)};
}

// `count` to-dos t000.. whose titles tie in pairs once lower-cased, written
// in three cases, every third done.
std::vector<TaskRecord> titled(int count)
{
    const char* spellings[] = {"to-do %1", "TO-DO %1", "To-Do %1"};
    std::vector<TaskRecord> tasks;
    for (int i = 0; i < count; ++i) {
        tasks.push_back(task(QStringLiteral("t%1").arg(count - i, 3, 10, QLatin1Char('0')),
            QString::fromLatin1(spellings[i % 3]).arg(i / 2), QStringLiteral("a%1").arg(i % 7), i % 3 == 0));
    }
    return tasks;
}

// Titles that Unicode lower-cases otherwise than ASCII does, or that sort by
// code point otherwise than by UTF-16 unit, among ASCII ones they tie or
// border on; an id outside ASCII; some done, one on another list.
std::vector<TaskRecord> unicodeTitles()
{
    return {task("u01", "Émile", "a0"), task("u02", "emile", "a0"), task("u03", "e\u0301mile", "a0"),
        task("u04", "zoe", "a0"), task("u05", "Zoë", "a0"), task("u06", "ΣΟΦΙΑ", "a0"), task("u07", "σοφία", "a0"),
        task("u08", "ΟΔΟΣ", "a0"), task("u09", "οδοσ", "a0"), task("u10", "Straße", "a0"), task("u11", "STRASSE", "a0"),
        task("u12", "strasse", "a0"), task("u13", "İstanbul", "a0"), task("u14", "Istanbul", "a0"),
        task("u15", "ılık", "a0"), task("u16", "ILIK", "a0"), task("u17", "\xF0\x9F\x98\x80 smile", "a0"),
        task("u18", "\xEF\xBC\xA1 wide", "a0"), task("u19", "Apple", "a0"), task("u0\xC3\xA9", "apple", "a0"),
        task("u21", "APPLE", "a0"), task("u22", "Zoë done", "a0", true), task("u23", "zoe done", "a0", true),
        task("u24", "Émile elsewhere", "a0", false, kOther), task("u25", "_under", "a0"), task("u26", "Ab", "a0"),
        task("u27", "ab", "a0"), task("u28", "a", "a0"), task("u29", "", "a0"), task("u30", "Zebra", "a0")};
}

// More than a thousand open to-dos outside ASCII among `ascii` in it: titles
// that tie once lower-cased and composed (in three spellings, one of them
// decomposed), ids outside ASCII, titles that start outside ASCII yet
// lower-case to it, titles in ASCII under ids outside it tying those in
// ASCII; every seventh done, some on another list titled to come first.
std::vector<TaskRecord> outsideAscii(int ascii)
{
    const char* spellings[] = {"\xC3\x89lan %1", "\xC3\xA9lan %1", "e\xCC\x81lan %1", "\xC3\x84rger %1",
        "\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1 %1", "\xD0\x97\xD0\xB0\xD0\xB4\xD0\xB0\xD1\x87\xD0\xB0 %1",
        "\xC4\xB0stanbul %1", "\xE2\x84\xAA" "elvin %1", "to-do %1", "\xF0\x9F\x98\x80 %1"};
    std::vector<TaskRecord> tasks;
    for (int i = 0; i < 1500; ++i) {
        const QString title = QString::fromUtf8(spellings[i % 10]).arg(i / 30, 2, 10, QLatin1Char('0'));
        const QString id = i % 3 ? QStringLiteral("\u00e9%1").arg(1500 - i, 4, 10, QLatin1Char('0'))
                                 : QStringLiteral("e%1").arg(1500 - i, 4, 10, QLatin1Char('0'));
        tasks.push_back(task(id, title, QStringLiteral("a%1").arg(i % 7), i % 7 == 0));
    }
    for (int i = 0; i < ascii; ++i) {
        tasks.push_back(task(QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0')),
            QString::fromLatin1(i % 4 ? "To-do %1" : "elan %1").arg(i / 4, 2, 10, QLatin1Char('0')), QStringLiteral("a0"),
            i % 7 == 3));
    }
    for (int i = 0; i < 20; ++i)
        tasks.push_back(task(QStringLiteral("\u00f8%1").arg(i), QStringLiteral("\u00c5 elsewhere"), "a0", false, kOther));
    return tasks;
}

// Thousands of open to-dos in other scripts, none in ASCII, whose places
// start below their first characters: a decomposed title that composes
// below its letter (iota with dialytika and tonos), voicing marks and jamo
// that compose, a compatibility ideograph, a leading mark, a byte order
// mark, letters read apart (Vietnamese), cases apart; some done.
std::vector<TaskRecord> otherScripts()
{
    const char* spellings[] = {"\xCE\xB9\xCC\x88\xCC\x81 %1", "\xCE\x90 %1", "\xCE\x99 %1", "\xCE\xAF\xCF\x83\xCF\x89\xCF\x82 %1",
        "\xE3\x81\x8C %1", "\xE3\x81\x8B\xE3\x82\x99 %1", "\xE3\x81\x8B %1", "\xEA\xB0\x80 %1",
        "\xE1\x84\x80\xE1\x85\xA1 %1", "\xEA\xB0\x81 %1", "\xEF\xA4\x80 %1", "\xE8\xB1\x88 %1", "\xCC\x81" "a %1",
        "\xC6\xAF %1", "\xC6\xB0 %1", "\xD0\x96\xD1\x83\xD0\xBA %1", "\xD0\xB6\xD1\x83\xD0\xBA %1", "\xEF\xBB\xBF %1",
        "\xF0\x9F\x98\x80 %1", "\xC3\x89lan %1"};
    std::vector<TaskRecord> tasks;
    const int kinds = static_cast<int>(std::size(spellings));
    for (int i = 0; i < 3000; ++i) {
        const QString title = QString::fromUtf8(spellings[i % kinds]).arg(i / kinds, 3, 10, QLatin1Char('0'));
        tasks.push_back(task(QStringLiteral("s%1").arg(3000 - i, 4, 10, QLatin1Char('0')), title,
            QStringLiteral("a%1").arg(i % 7), i % 11 == 0));
    }
    return tasks;
}

// Iota with dialytika and tonos, precomposed and spelled out: the spelled
// out start with iota, far past the precomposed letter, and tie with them.
std::vector<TaskRecord> composingBelow()
{
    std::vector<TaskRecord> tasks;
    for (int i = 0; i < 300; ++i) {
        const char* spelling = i % 2 ? "\xCE\xB9\xCC\x88\xCC\x81 %1" : "\xCE\x90 %1";
        tasks.push_back(task(QStringLiteral("c%1").arg(i, 3, 10, QLatin1Char('0')),
            QString::fromUtf8(spelling).arg(i / 2, 3, 10, QLatin1Char('0')), "a0"));
    }
    return tasks;
}

// `count` to-dos t00000.. in their own order, one in `every` holding
// "#Trip", as many "#trip", and as many "#tripod", which the screen of
// "trip" lets through; every third done.
std::vector<TaskRecord> thinlyTagged(int count, int every)
{
    std::vector<TaskRecord> tasks;
    for (int i = 0; i < count; ++i) {
        const int at = i % every;
        const QString title = at == 1 ? QStringLiteral("To-do %1 #Trip").arg(i)
            : at == 2                 ? QStringLiteral("To-do %1 #tripod").arg(i)
            : at == 3                 ? QStringLiteral("To-do %1 #trip").arg(i)
                                      : QStringLiteral("To-do %1").arg(i);
        tasks.push_back(task(QStringLiteral("t%1").arg(i, 5, 10, QLatin1Char('0')), title,
            QStringLiteral("a%1").arg(i, 5, 10, QLatin1Char('0')), i % 3 == 0));
    }
    return tasks;
}

// The same, those holding "#trip" pages under both names, those holding
// "#tripod" links.
std::vector<TaskRecord> thinlyPaged(int count, int every)
{
    std::vector<TaskRecord> tasks = thinlyTagged(count, every);
    for (TaskRecord& t : tasks) {
        if (t.title.contains(QLatin1String("#tripod")))
            t.kindValue = QStringLiteral("link");
        else if (t.title.contains(QLatin1String("#Trip")))
            t.kindValue = QStringLiteral("note");
        else if (t.title.contains(QLatin1String("#trip")))
            t.kindValue = QStringLiteral("page");
    }
    return tasks;
}

// The same 16,000, one in 200 holding the tag, every seventh title outside
// ASCII and sorting before the others.
std::vector<TaskRecord> abroadEvery(int every)
{
    std::vector<TaskRecord> tasks = thinlyTagged(16000, 200);
    for (std::size_t i = 0; i < tasks.size(); i += static_cast<std::size_t>(every))
        tasks[i].title.replace(QStringLiteral("To-do"), QStringLiteral("Ta-d\u00f6"));
    return tasks;
}

struct Case {
    const char* what;
    std::vector<TaskRecord> tasks;
    const char* sort;
    QStringList manual;
    std::int64_t rows;
    // When given, the head and the whole keep only the titles holding it.
    const char* tag = nullptr;
    // Whether the head is read through the tag's screen, keeping only the
    // titles whose tags hold it.
    bool screened = false;
    // Whether it keeps the pages alone, through their kind's screen.
    bool pages = false;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.what;
}

class StoreListHeads : public ::testing::TestWithParam<Case> {
protected:
    Store store{std::nullopt};

    StoreListHeads()
    {
        store.write([](sql::Handle& h) { Store::setMeta(QStringLiteral("user_id"), QStringLiteral("u-me"), h); });
    }

    // The whole list sorted as the window shows it, its open to-dos alone,
    // those `keep` keeps.
    QStringList wholeOpen(const std::optional<ListPreferenceRecord>& preference, const HeadKeep& keep)
    {
        QStringList open;
        for (const TaskRecord& t :
            RecordOrder::sortedTasks(store.read([](sql::Handle& h) { return Store::tasks(kList, h); }), preference)) {
            if (!t.completed && (!keep || keep(t)))
                open.append(t.id);
        }
        return open;
    }
};

TEST_P(StoreListHeads, AreTheFirstOpenToDosOfTheSortedWhole)
{
    const Case& c = GetParam();
    store.write([&](sql::Handle& h) {
        for (const TaskRecord& t : c.tasks)
            RowCoding::insert(h, t);
    });
    std::optional<ListPreferenceRecord> preference;
    if (*c.sort) {
        preference = makePreference(QStringLiteral("p-1"), QStringLiteral("u-me"), kList);
        preference->sort = QString::fromLatin1(c.sort);
        preference->manualOrder = c.manual;
        store.write([&](sql::Handle& h) { RowCoding::insert(h, *preference); });
    }
    const std::optional<ListSort> sort = store.listSort(kList);
    ASSERT_EQ(sort.has_value(), preference.has_value());
    HeadKeep keep;
    std::optional<RowScreen> screen;
    if (c.pages) {
        keep = [](const TaskRecord& t) { return t.kind() == TaskRecord::Kind::page; };
        screen = KindHeads::screenOf(TaskRecord::Kind::page);
    } else if (c.tag && c.screened) {
        keep = [tag = QString::fromUtf8(c.tag)](const TaskRecord& t) { return Hashtags::in(t.title).contains(tag); };
        screen = RowScreen::ofTag(QString::fromUtf8(c.tag));
    } else if (c.tag) {
        keep = [tag = QString::fromUtf8(c.tag)](const TaskRecord& t) { return t.title.contains(tag); };
    }
    const std::optional<std::vector<TaskRecord>> head
        = store.read([&](sql::Handle& h) { return KeptHeads::head(kList, sort, c.rows, keep, h, screen); });
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ(idsOf(*head).join(u' ').toStdString(), wholeOpen(preference, keep).mid(0, c.rows).join(u' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Sorts, StoreListHeads,
    ::testing::Values(Case{"own order, tied positions", few(), "", {}, 4},
        Case{"newest first", few(), "recent", {}, 3},
        Case{"by hand, named, then the newest unnamed", few(), "manual", {"t-c", "t-a"}, 4},
        Case{"by hand, naming the missing, the done, another list's and one twice", few(), "manual",
            {"t-x", "t-d", "t-o", "t-b", "t-f", "t-b", "t-a"}, 3},
        Case{"by hand, a twice-named one where first named", few(), "manual", {"t-f", "t-a", "t-e", "t-f"}, 10},
        Case{"by hand, fewer open than asked", few(), "manual", {"t-e", "t-g"}, 10},
        Case{"by hand, named nothing", few(), "manual", {}, 4},
        Case{"by hand, the done and missing first, over several lookups", many(600), "manual",
            ids("t", 0, 600, 3) + ids("x", 0, 300) + ids("t", 599, 0, -1) + ids("t", 0, 600), 101},
        Case{"by hand, the named run out between lookups", many(600), "manual",
            ids("t", 0, 300, 2) + ids("t", 0, 300, 2) + ids("x", 0, 200), 250},
        Case{"by title, cases apart and ties by id", few(), "alpha", {}, 4},
        Case{"by title, ties in three cases over several batches", titled(600), "alpha", {}, 101},
        Case{"by title, outside ASCII, the first few", unicodeTitles(), "alpha", {}, 6},
        Case{"by title, outside ASCII, past the ASCII ones", unicodeTitles(), "alpha", {}, 20},
        Case{"by title, outside ASCII, all asked for", unicodeTitles(), "alpha", {}, 40},
        Case{"by title, beyond a thousand outside ASCII, a screenful in ASCII", outsideAscii(400), "alpha", {}, 101},
        Case{"by title, beyond a thousand outside ASCII, few in ASCII", outsideAscii(30), "alpha", {}, 101},
        Case{"by title, beyond a thousand outside ASCII, none in ASCII", outsideAscii(0), "alpha", {}, 101},
        Case{"by title, beyond a thousand outside ASCII, kept by a word", outsideAscii(400), "alpha", {}, 60, "3"},
        Case{"by title, a letter spelled out that composes below its first", composingBelow(), "alpha", {}, 101},
        Case{"by title, other scripts, a screenful", otherScripts(), "alpha", {}, 101},
        Case{"by title, other scripts, past their first letters", otherScripts(), "alpha", {}, 700},
        Case{"by title, other scripts, kept by a word", otherScripts(), "alpha", {}, 101, "7"},
        Case{"own order, through a tag's screen past thousands", thinlyTagged(16000, 200), "", {}, 101, "trip", true},
        Case{"newest first, through a tag's screen past thousands", thinlyTagged(16000, 200), "recent", {}, 101,
            "trip", true},
        Case{"by hand, through a tag's screen, then past thousands unnamed", thinlyTagged(16000, 200), "manual",
            ids("t", 2000, 0, -1, 5), 101, "trip", true},
        Case{"by hand, through a tag's screen past thousands of names, half of them named twice",
            thinlyTagged(16000, 200), "manual", ids("t", 15999, 7999, -1, 5) + ids("t", 15999, -1, -1, 5), 101, "trip",
            true},
        Case{"by hand, through a tag's screen, scrambled, then the newest unnamed", thinlyTagged(16000, 200), "manual",
            scrambledManualOrder(ids("t", 0, 16000, 1, 5)), 101, "trip", true},
        Case{"by hand, pages past thousands of names, half of them named twice", thinlyPaged(16000, 200), "manual",
            ids("t", 15999, 7999, -1, 5) + ids("t", 15999, -1, -1, 5), 101, nullptr, false, true},
        Case{"by hand, pages, scrambled, then the newest unnamed", thinlyPaged(16000, 200), "manual",
            scrambledManualOrder(ids("t", 0, 16000, 1, 5)), 101, nullptr, false, true},
        Case{"own order, through a tag's screen, fewer than asked", thinlyTagged(3000, 200), "", {}, 101, "trip",
            true},
        Case{"by title, through a tag's screen past thousands", thinlyTagged(16000, 200), "alpha", {}, 101, "trip",
            true},
        Case{"by title, through a tag's screen, every seventh title outside ASCII and first", abroadEvery(7), "alpha",
            {}, 101, "trip", true},
        Case{"own order, through a tag's screen, many let through", thinlyTagged(600, 4), "", {}, 101, "trip", true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::to_string(info.index); });

// Thousands of titles outside ASCII that start with one letter, their
// later letters in either case, come in the whole's order: alone, after a
// screenful in ASCII that they come before, and as capitals that lower-case
// past it. Each is read by its key, not told apart by its first letter.
TEST(StoreListHeadsByTitle, ThousandsOutsideAsciiOfOneFirstLetterHaveTheWholesFirstRows)
{
    struct Case {
        const char* what;
        bool asciiScreenful;
        const char* title;
    };
    const Case cases[] = {
        {"none in ASCII", false, "\xC3\x89%2an %1"},
        {"each before the screenful's last", true, "a\xC3\xA9%2 %1"},
        {"capitals before the screenful's last that lower-case past it", true, "Z\xC3\xA9%2 %1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store store{std::nullopt};
        store.write([&](sql::Handle& h) {
            Store::setMeta(QStringLiteral("user_id"), QStringLiteral("u-me"), h);
            if (c.asciiScreenful) {
                for (const TaskRecord& t : many(300))
                    RowCoding::insert(h, t);
            }
            // %2 in turn "l", "L", "LL", "l\u0301", and "\u013a" which that
            // composes to: capitals after the first letter sort by their
            // small ones.
            const char* seconds[] = {"l", "L", "LL", "l\xCC\x81", "\xC4\xBA"};
            for (int i = 0; i < 13000; ++i) {
                const QString title = QString::fromUtf8(c.title)
                                          .arg(12999 - i, 5, 10, QLatin1Char('0'))
                                          .arg(QString::fromUtf8(seconds[i % 5]));
                RowCoding::insert(h, task(QStringLiteral("e%1").arg(i), title, "a0", i % 9 == 0));
            }
            ListPreferenceRecord preference = makePreference(QStringLiteral("p-1"), QStringLiteral("u-me"), kList);
            preference.sort = QStringLiteral("alpha");
            RowCoding::insert(h, preference);
        });
        const std::optional<ListSort> sort = store.listSort(kList);
        ASSERT_TRUE(sort);
        const std::optional<std::vector<TaskRecord>> head
            = store.read([&](sql::Handle& h) { return Store::openHead(kList, sort, 101, h); });
        ASSERT_TRUE(head.has_value());
        QStringList whole;
        for (const TaskRecord& t : RecordOrder::sortedTasks(
                 store.read([](sql::Handle& h) { return Store::tasks(kList, h); }), store.preference(kList))) {
            if (!t.completed)
                whole.append(t.id);
        }
        EXPECT_EQ(idsOf(*head).join(u' ').toStdString(), whole.mid(0, 101).join(u' ').toStdString());
    }
}

// The walks by title take their indexes in their order, within a section by
// due date and up to a place too, and a short section's titles are read off
// its index alone: a scan of the list or a sort would see every to-do of
// it, and reading the table's rows would cost what the index spares.
TEST(StoreListHeadsByTitle, TheReadsTakeTheirIndexesInTheirOrder)
{
    Store store{std::nullopt};
    const QString section = QStringLiteral("due_date > ? AND due_date <> ?");
    const QString day = QStringLiteral("2024-03-09");
    struct Read {
        QString statement;
        sql::Arguments arguments;
        const char* index;
    };
    const Read reads[] = {
        {StoreStatements::openAsciiByTitleOfListFrom(), {kList, 10, 0}, "INDEX tasks_open_on_list_id_title "},
        {StoreStatements::openAsciiByTitleOfListFrom(section), {day, day, kList, 10, 0},
            "INDEX tasks_open_on_list_id_title "},
        {StoreStatements::openOutsideAsciiByTitleKeyOfListFrom(), {kList, 10, 0},
            "INDEX tasks_open_outside_ascii_on_list_id_title_key (list_id=?)"},
        {StoreStatements::openOutsideAsciiByTitleKeyOfListFrom(section), {day, day, kList, 10, 0},
            "INDEX tasks_open_outside_ascii_on_list_id_title_key (list_id=?)"},
        {StoreStatements::openOutsideAsciiByTitleKeyOfListFrom(QStringLiteral("(title_key, id) < (?, ?)")),
            {"m", "", kList, 10, 0}, "INDEX tasks_open_outside_ascii_on_list_id_title_key (list_id=? AND "},
        {StoreStatements::openDueTitlesOfList(section, QStringLiteral("tasks_open_dated_rows")), {kList, day, day, 10},
            "COVERING INDEX tasks_open_dated_rows "},
        {StoreStatements::openDueTitlesOfList(QStringLiteral("due_date IS NULL"),
             QStringLiteral("tasks_open_on_list_id_due_date")),
            {kList, 10}, "INDEX tasks_open_on_list_id_due_date "},
    };
    for (const Read& read : reads) {
        SCOPED_TRACE(read.statement.toStdString());
        const QString plan = store.read([&](sql::Handle& h) {
            QStringList lines;
            for (const sql::Row& row : h.query(QStringLiteral("EXPLAIN QUERY PLAN ") + read.statement, read.arguments))
                lines.append(row.text(QStringLiteral("detail")));
            return lines.join(u'\n');
        });
        EXPECT_TRUE(plan.contains(QLatin1String(read.index))) << plan.toStdString();
        EXPECT_FALSE(plan.contains(QLatin1String("TEMP B-TREE"))) << plan.toStdString();
    }
}

// Names of no open to-do of the list head the order: past 5,000 looked up
// there is no head, nor through a tag's or a kind's screen, where only the
// to-dos that may meet it are looked up past those, beyond 30,000 passed.
// A tag's are the list's open holders, however many other lists' titles or
// done ones hold it.
TEST(StoreListHeadsByHand, AManualOrderThatNamesNoOpenToDoForThousandsOfNamesHasNoHead)
{
    enum class Through { none, tag, kind };
    struct {
        const char* what;
        int missing;
        Through through;
        bool headed;
        int heldElsewhere = 0;
    } const cases[] = {
        {"6,000 looked up", 6000, Through::none, false},
        {"6,000 passed through a tag's screen", 6000, Through::tag, true},
        {"6,000 passed through a tag's screen, the tag's titles thousands elsewhere", 6000, Through::tag, true, 2500},
        {"6,000 passed through a kind's screen", 6000, Through::kind, true},
        {"31,000 passed through a tag's screen", 31000, Through::tag, false},
        {"31,000 passed through a kind's screen", 31000, Through::kind, false},
    };
    const std::vector<TaskRecord> tasks = thinlyPaged(3000, 20);
    const QStringList named = ids("t", 2999, -1, -1, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store store{std::nullopt};
        ListPreferenceRecord preference = makePreference(QStringLiteral("p-1"), QStringLiteral("u-me"), kList);
        preference.manualOrder = ids("gone-", 0, c.missing, 1, 1) + named;
        store.write([&](sql::Handle& h) {
            Store::setMeta(QStringLiteral("user_id"), QStringLiteral("u-me"), h);
            for (const TaskRecord& t : tasks)
                RowCoding::insert(h, t);
            for (int i = 0; i < c.heldElsewhere; ++i) {
                TaskRecord far = task(QStringLiteral("far-%1").arg(i), QStringLiteral("Far #trip"), QStringLiteral("a0"));
                far.listID = i % 2 ? QStringLiteral("l-other") : kList;
                far.completed = i % 2 == 0;
                RowCoding::insert(h, far);
            }
            RowCoding::insert(h, preference);
        });
        const std::optional<ListSort> sort = store.listSort(kList);
        ASSERT_TRUE(sort);
        const QString tag = QStringLiteral("trip");
        HeadKeep keep;
        std::optional<RowScreen> screen;
        if (c.through == Through::tag) {
            keep = [&](const TaskRecord& t) { return Hashtags::in(t.title).contains(tag); };
            screen = RowScreen::ofTag(tag);
        } else if (c.through == Through::kind) {
            keep = [](const TaskRecord& t) { return t.kind() == TaskRecord::Kind::page; };
            screen = KindHeads::screenOf(TaskRecord::Kind::page);
        }
        const std::optional<std::vector<TaskRecord>> head
            = store.read([&](sql::Handle& h) { return KeptHeads::head(kList, sort, 101, keep, h, screen); });
        ASSERT_EQ(head.has_value(), c.headed);
        if (head) {
            QStringList expected;
            for (const QString& id : named) {
                const TaskRecord& t = tasks[static_cast<std::size_t>(id.mid(1).toInt())];
                if (!t.completed && keep(t) && expected.size() < 101)
                    expected.append(id);
            }
            EXPECT_EQ(idsOf(*head).join(u' ').toStdString(), expected.join(u' ').toStdString());
        }
    }
}

// The walk by hand looks up a screen's holders only so far: a keep that
// turns down what meets a kind's screen (a file type's) leaves no head past
// 7,000 lookups in all.
TEST(StoreListHeadsByHand, AScreensHoldersAreLookedUpOnlySoFar)
{
    struct {
        const char* what;
        int keptBelow;
        bool headed;
    } const cases[] = {
        {"kept after 1,600 turned down", 7400, true},
        {"kept after 7,500 turned down", 1500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store store{std::nullopt};
        ListPreferenceRecord preference = makePreference(QStringLiteral("p-1"), QStringLiteral("u-me"), kList);
        preference.manualOrder = ids("gone-", 0, 6000, 1, 1) + ids("t", 8999, -1, -1, 5);
        store.write([&](sql::Handle& h) {
            Store::setMeta(QStringLiteral("user_id"), QStringLiteral("u-me"), h);
            for (int i = 0; i < 9000; ++i) {
                const QString id = QStringLiteral("t%1").arg(i, 5, 10, QLatin1Char('0'));
                TaskRecord page = task(id, QStringLiteral("Page"), QStringLiteral("a0"));
                page.setKind(TaskRecord::Kind::page);
                RowCoding::insert(h, page);
            }
            RowCoding::insert(h, preference);
        });
        const std::optional<ListSort> sort = store.listSort(kList);
        ASSERT_TRUE(sort);
        const HeadKeep keep = [&](const TaskRecord& t) {
            return t.kind() == TaskRecord::Kind::page && t.id.mid(1).toInt() < c.keptBelow;
        };
        const std::optional<std::vector<TaskRecord>> head = store.read([&](sql::Handle& h) {
            return KeptHeads::head(kList, sort, 101, keep, h, KindHeads::screenOf(TaskRecord::Kind::page));
        });
        ASSERT_EQ(head.has_value(), c.headed);
        if (head) {
            EXPECT_EQ(idsOf(*head).join(u' ').toStdString(),
                ids("t", c.keptBelow - 1, c.keptBelow - 102, -1, 5).join(u' ').toStdString());
        }
    }
}

// A tag's holders, each costing several lookups, are read before the bound
// of names looked up only where the rows kept foretell a walk well past it;
// else at the bound, and the walk goes on past it through them.
TEST(StoreListHeadsByHand, ATagsHoldersAreReadAtTheBoundWhereTheWalkWasForetoldShort)
{
    const auto named = [](int i) { return QStringLiteral("n%1").arg(i, 4, 10, QLatin1Char('0')); };
    const auto late = [](int i) { return QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0')); };
    Store store{std::nullopt};
    ListPreferenceRecord preference = makePreference(QStringLiteral("p-1"), QStringLiteral("u-me"), kList);
    QStringList expected;
    store.write([&](sql::Handle& h) {
        Store::setMeta(QStringLiteral("user_id"), QStringLiteral("u-me"), h);
        // One in twelve of the first thousand named holds the tag, then
        // 6,000 names of no to-do, then a thousand that all hold it.
        for (int i = 0; i < 1000; ++i) {
            const bool tagged = i % 12 == 5;
            RowCoding::insert(h, task(named(i), tagged ? QStringLiteral("Pack #trip") : QStringLiteral("Pack"), "a0"));
            preference.manualOrder.append(named(i));
            if (tagged)
                expected.append(named(i));
        }
        preference.manualOrder += ids("gone-", 0, 6000, 1, 4);
        for (int i = 0; i < 1000; ++i) {
            RowCoding::insert(h, task(late(i), QStringLiteral("Book #trip"), "a0"));
            preference.manualOrder.append(late(i));
            if (expected.size() < 101)
                expected.append(late(i));
        }
        RowCoding::insert(h, preference);
    });
    const std::optional<ListSort> sort = store.listSort(kList);
    ASSERT_TRUE(sort);
    const QString tag = QStringLiteral("trip");
    const HeadKeep keep = [&](const TaskRecord& t) { return Hashtags::in(t.title).contains(tag); };
    const std::optional<std::vector<TaskRecord>> head = store.read(
        [&](sql::Handle& h) { return KeptHeads::head(kList, sort, 101, keep, h, RowScreen::ofTag(tag)); });
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ(idsOf(*head).join(u' ').toStdString(), expected.join(u' ').toStdString());
}

// Through a tag's screen the walks pass over rows off the index of their
// order, without a sort, and look at no more than their bound: short of a
// screenful by then there is no head.
TEST(StoreListHeadsThroughAScreen, TheWalksTakeTheirOrdersIndexesAndStopAtTheirBound)
{
    Store store{std::nullopt};
    const RowScreen screen = RowScreen::ofTag(QStringLiteral("trip"));
    const std::pair<QString, const char*> walks[] = {
        {StoreStatements::screenedOpenOfListFrom(screen), "INDEX tasks_on_list_id_position "},
        {StoreStatements::screenedNewestOpenOfListFrom(screen), "INDEX tasks_open_on_list_id_id "},
    };
    for (const auto& [statement, index] : walks) {
        SCOPED_TRACE(statement.toStdString());
        std::vector<sql::Value> arguments = screen.values();
        arguments.insert(arguments.end(), {kList, 10, 0});
        const QString plan = store.read([&](sql::Handle& h) {
            QStringList lines;
            for (const sql::Row& row :
                h.query(QStringLiteral("EXPLAIN QUERY PLAN ") + statement, sql::Arguments(arguments)))
                lines.append(row.text(QStringLiteral("detail")));
            return lines.join(u'\n');
        });
        EXPECT_TRUE(plan.contains(QLatin1String(index))) << plan.toStdString();
        EXPECT_FALSE(plan.contains(QLatin1String("TEMP B-TREE"))) << plan.toStdString();
    }
    // An assignee's rows through a screen of ids are told off the index
    // alone, each row read only once it meets the screen.
    const RowScreen ids = RowScreen::ofIDs({QStringLiteral("t1"), QStringLiteral("t2")});
    std::vector<sql::Value> arguments = ids.values();
    arguments.insert(arguments.end(), {QStringLiteral("ag-1"), kList, 10, 0});
    const QString assignees = store.read([&](sql::Handle& h) {
        QStringList lines;
        for (const sql::Row& row : h.query(QStringLiteral("EXPLAIN QUERY PLAN ")
                     + StoreStatements::screenedOpenOfAssigneeFrom(ids),
                 sql::Arguments(arguments)))
            lines.append(row.text(QStringLiteral("detail")));
        return lines.join(u'\n');
    });
    EXPECT_TRUE(assignees.contains(
        QLatin1String("SEARCH tasks USING COVERING INDEX tasks_open_on_assignee_id (assignee_id=? AND list_id=?)")))
        << assignees.toStdString();
    EXPECT_FALSE(assignees.contains(QLatin1String("TEMP B-TREE"))) << assignees.toStdString();

    // 100 kept among the first 15,000 open to-dos looked at, the 101st
    // just past them.
    const int every = static_cast<int>(ScreenedWalk::lookedAtUpTo / 100);
    store.write([&](sql::Handle& h) {
        Store::setMeta(QStringLiteral("user_id"), QStringLiteral("u-me"), h);
        for (int i = 0; i <= 100 * every; ++i) {
            const QString title
                = i % every == every - 1 ? QStringLiteral("#trip %1").arg(i) : QStringLiteral("x %1").arg(i);
            RowCoding::insert(h, task(QStringLiteral("t%1").arg(i, 5, 10, QLatin1Char('0')), title,
                QStringLiteral("a%1").arg(i, 5, 10, QLatin1Char('0'))));
        }
    });
    const HeadKeep keep = [](const TaskRecord& t) { return Hashtags::in(t.title).contains(QStringLiteral("trip")); };
    const auto head = [&](std::int64_t rows) {
        return store.read([&](sql::Handle& h) { return KeptHeads::head(kList, std::nullopt, rows, keep, h, screen); });
    };
    ASSERT_TRUE(head(100).has_value());
    EXPECT_EQ(head(100)->back().title, QStringLiteral("#trip %1").arg(100 * every - 1));
    EXPECT_FALSE(head(101).has_value()) << "the 101st lies past the rows a walk looks at";

    // Titles of a longer tag, which the screen lets through, before any
    // kept: past as many decoded as a walk of decoded rows looks at, none.
    Store longer{std::nullopt};
    longer.write([&](sql::Handle& h) {
        for (int i = 0; i < ScreenedWalk::decodedUpTo + 200; ++i) {
            const QString title = i < ScreenedWalk::decodedUpTo ? QStringLiteral("#tripod %1").arg(i)
                                                                : QStringLiteral("#trip %1").arg(i);
            RowCoding::insert(h, task(QStringLiteral("t%1").arg(i, 5, 10, QLatin1Char('0')), title,
                QStringLiteral("a%1").arg(i, 5, 10, QLatin1Char('0'))));
        }
    });
    EXPECT_FALSE(longer.read([&](sql::Handle& h) { return KeptHeads::head(kList, std::nullopt, 101, keep, h, screen); }))
        << "the rows decoded would outlast a frame";
    EXPECT_TRUE(longer.read([&](sql::Handle& h) {
        return KeptHeads::head(kList, std::nullopt, 101, HeadKeep([](const TaskRecord&) { return true; }), h, screen);
    })) << "a keep of every row the screen lets through";
}

// Pages thinly spread past thousands of to-dos, newest first and by hand:
// the walks pass over the rows through the pages' screen, where the
// decoded rows they could look at would hold too few of them.
// Pages, or to-dos stored with no kind, as "todo" or as a kind not known,
// two in 200 among thousands of other items: to-dos have no index of their
// own, and are walked through their screen in the list's own order too.
TEST(StoreListHeadsThroughAScreen, AKindsHeadIsTheWholesFirstOfThatKind)
{
    for (const TaskRecord::Kind kind : {TaskRecord::Kind::page, TaskRecord::Kind::todo}) {
        const bool pages = kind == TaskRecord::Kind::page;
        for (const char* sort : {"", "recent", "manual"}) {
            SCOPED_TRACE(std::string(pages ? "pages, " : "to-dos, ") + (*sort ? sort : "own"));
            Store store{std::nullopt};
            ListPreferenceRecord preference = makePreference(QStringLiteral("p-1"), QStringLiteral("u-me"), kList);
            preference.sort = QString::fromLatin1(sort);
            preference.manualOrder = ids("t", 2000, 0, -1, 5);
            store.write([&](sql::Handle& h) {
                Store::setMeta(QStringLiteral("user_id"), QStringLiteral("u-me"), h);
                int tagged = 0;
                for (TaskRecord t : thinlyTagged(16000, 200)) {
                    if (t.title.contains(QLatin1String("#tripod")))
                        t.kindValue = QStringLiteral("link");
                    else if (t.title.contains(u'#') && pages)
                        t.kindValue = QStringLiteral("note");
                    else if (t.title.contains(u'#'))
                        t.kindValue = tagged++ % 3 == 0
                            ? std::nullopt
                            : std::optional(tagged % 3 ? QStringLiteral("todo") : QStringLiteral("Page"));
                    else
                        t.kindValue = pages ? std::nullopt : std::optional(QStringLiteral("page"));
                    RowCoding::insert(h, t);
                }
                if (*sort)
                    RowCoding::insert(h, preference);
            });
            const std::optional<ListSort> listSort = store.listSort(kList);
            const std::optional<std::vector<TaskRecord>> head
                = store.read([&](sql::Handle& h) { return KindHeads::head(kList, listSort, kind, 101, h); });
            ASSERT_TRUE(head.has_value());
            QStringList whole;
            const std::optional<ListPreferenceRecord> sorted = *sort ? std::optional(preference) : std::nullopt;
            for (const TaskRecord& t :
                RecordOrder::sortedTasks(store.read([](sql::Handle& h) { return Store::tasks(kList, h); }), sorted)) {
                if (!t.completed && t.kind() == kind)
                    whole.append(t.id);
            }
            EXPECT_EQ(idsOf(*head).join(u' ').toStdString(), whole.mid(0, 101).join(u' ').toStdString());
        }
    }
}

} // namespace
} // namespace tf::testing
