// A long list's first screenful in sections by due date: the rows its whole
// shows first in those sections, whichever way each section is read.

#include "core/store/DateSectionHeads.h"

#include "core/model/records/RecordTypes.h"
#include "core/model/rules/RecordOrder.h"
#include "core/store/RowCoding.h"
#include "core/store/RowScreen.h"
#include "core/store/Store.h"
#include "platform/sql/Handle.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/StoreReadFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace tf::testing::date_section_heads {
namespace {

const QString kList = QStringLiteral("l-1");
const QString kOther = QStringLiteral("l-2");
// Every case passes this to head as today, so the 2024-03-10 that sectionOf spells out is the day
// after it; the two must change together.
const QString kDay = QStringLiteral("2024-03-09");

// Where the grouping by date puts a due date, first to last.
int sectionOf(const std::optional<QString>& due)
{
    // wholeInSections sorts by this number, so the undated need the highest one to come last.
    if (!due)
        return 4;
    // These compare as text, as the sections' conditions do: 2024-03-09T08 is greater than
    // 2024-03-09 and is not tomorrow's key, so it counts as later, not as today.
    if (*due < kDay)
        return 0;
    if (*due == kDay)
        return 1;
    return *due == QStringLiteral("2024-03-10") ? 2 : 3;
}

// The cases fill these fields by position, so reordering them changes every case. A case that
// stops early keeps the defaults: the list's own order, makeTask's titles and no mark.
struct Case {
    const char* what;
    // Counts the to-dos of kList alone, done ones included; fill adds as many again to kOther.
    int count;
    // The i-th to-do's due date in the list's order, and whether done.
    std::function<std::pair<std::optional<QString>, bool>(int)> item;
    // May be more than the open to-dos there are; the head then holds them all.
    std::int64_t rows;
    // Whether its long sections' first rows are within the walk.
    bool head;
    // The list's sort word; by title, the i-th to-do's title.
    const char* sort = "";
    std::function<QString(int)> title = {};
    // In the list's own order, whether there is a head newest first and by
    // hand too.
    bool newestHead = true;
    bool byHandHead = true;
    // Through a filter, whether it keeps the i-th to-do.
    std::function<bool(int)> kept = {};
};

// The filter of the cases that have one: its to-dos' titles are marked.
const QString kMark = QStringLiteral(" #kept");
// Serves as the filter given to head. A case's `kept` only tells fill which titles to mark, and
// this reads the mark back, so a case with `kept` has to run with this filter for the two to
// agree.
bool marked(const TaskRecord& task)
{
    return task.title.endsWith(kMark);
}

// Titles in ASCII and outside it, tying once lower-cased or composed, most
// outside it: a list kept in another language.
QString mixedTitle(int i)
{
    // Twenty-one to-dos in a row share a number, so each spelling comes three times with it: i =
    // 0, 7 and 14 have the very same title, and something besides the title must settle their
    // order.
    const char* spellings[] = {"\xC3\x89lan %1", "e\xCC\x81lan %1", "\xC3\xA9LAN %1", "Zebra %1", "zebra %1",
        "\xD0\x97\xD0\xB0\xD0\xB4\xD0\xB0\xD1\x87\xD0\xB0 %1", "\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1 %1"};
    return QString::fromUtf8(spellings[i % 7]).arg(i / 21, 3, 10, QLatin1Char('0'));
}

// A null pointer would give an empty date, not an absent one, so the cases choose std::nullopt
// before they would look up a nullptr entry of their tables.
std::optional<QString> due(const char* day)
{
    return QString::fromLatin1(day);
}

class DateSectionHeadsTest : public ::testing::Test {
protected:
    Store store{std::nullopt};

    // Positions repeat, ids run against them; the other list's to-dos,
    // due today, lie between.
    // The list's order by hand: the list's to-dos scrambled.
    QStringList order;

    // Replaces the to-dos and the preference with the case's own in one write, and leaves in
    // `order` the names that wholeInSections sorts by hand with. It has to run before either the
    // head or the whole is read.
    void fill(const Case& c)
    {
        store.write([&](sql::Handle& h) {
            // One store serves all the cases of a test and the ids take the same forms in each, so
            // rows left from the case before would mix with these.
            h.execute(QStringLiteral("DELETE FROM tasks"));
            QStringList ids;
            QStringList others;
            for (int i = 0; i < c.count; ++i) {
                const auto [dueDate, done] = c.item(i);
                // With 60 to-dos, i = 0, 1 and 2 share position a00000 and get the ids t00060,
                // t00059 and t00058, so a read ordered by id alone would come out backwards.
                TaskRecord t = makeTask(QStringLiteral("t%1").arg(c.count - i, 5, 10, QLatin1Char('0')), kList);
                if (c.title) {
                    t.title = c.title(i);
                    // One id in four starts outside ASCII, so equal titles can have ids of both
                    // kinds: i = 1 does and i = 8, titled the same, does not.
                    if (i % 4 == 1)
                        t.id = QStringLiteral("\u00e9%1").arg(c.count - i, 5, 10, QLatin1Char('0'));
                }
                // Comes after the title is chosen, since `marked` looks at the title's end, and
                // before the row is inserted.
                if (c.kept && c.kept(i))
                    t.title += kMark;
                t.position = QStringLiteral("a%1").arg(i / 3, 5, 10, QLatin1Char('0'));
                t.dueDate = dueDate;
                t.completed = done;
                RowCoding::insert(h, t);
                // Each shares a position with a to-do of kList, is due today and has a title early
                // in the alphabet, so a read that missed the list's condition would show it near
                // the top.
                TaskRecord other = makeTask(QStringLiteral("o%1").arg(i, 5, 10, QLatin1Char('0')), kOther);
                other.position = t.position;
                other.dueDate = kDay;
                other.title = QStringLiteral("Aaa elsewhere");
                RowCoding::insert(h, other);
                ids.append(t.id);
                others.append(other.id);
            }
            h.execute(QStringLiteral("DELETE FROM list_preferences"));
            ListPreferenceRecord preference = makePreference(QStringLiteral("p-1"), kMe, kList);
            // One scrambled order goes both into the stored preference and into the fixture, so
            // the head and the expected rows go by the same names.
            order = scrambledManualOrder(ids, others);
            preference.manualOrder = order;
            RowCoding::insert(h, preference);
        });
    }

    // The whole's open to-dos, in the list's order, section by section.
    QStringList wholeInSections(const QString& sort, const HeadKeep& filter = {})
    {
        // The expected rows come from the whole list, sorted in memory, and so share nothing with
        // the section reads under test. For the list's own order no sort follows: the order this
        // read returns is kept.
        std::vector<TaskRecord> open = store.read([](sql::Handle& h) { return Store::tasks(kList, h); });
        std::erase_if(open, [&](const TaskRecord& t) { return t.completed || (filter && !filter(t)); });
        if (sort == QLatin1String("alpha"))
            RecordOrder::sort(open, RecordOrder::title);
        if (sort == QLatin1String("recent"))
            RecordOrder::sort(open, RecordOrder::recent);
        if (sort == QLatin1String("manual"))
            open = RecordOrder::manualSorted(std::move(open), order);
        // Has to be stable: the comparison sees only section numbers, so the order made above
        // survives within a section only if equal elements stay as they are.
        std::stable_sort(open.begin(), open.end(),
            [](const TaskRecord& a, const TaskRecord& b) { return sectionOf(a.dueDate) < sectionOf(b.dueDate); });
        return idsOf(open);
    }

    // The case's head through `filter` in its sort, and in the list's own
    // order newest first and by hand too: the whole's first rows, or none.
    void headsInEverySort(
        const Case& c, const HeadKeep& filter = {}, const std::optional<RowScreen>& screen = std::nullopt)
    {
        fill(c);
        // A case in the list's own order is checked three times over the same rows, each time with
        // its own expectation; one by title is checked once, and its newestHead and byHandHead are
        // not looked at.
        std::vector<std::pair<const char*, bool>> sorts = {{c.sort, c.head}};
        if (!*c.sort)
            sorts.insert(sorts.end(), {{"recent", c.newestHead}, {"manual", c.byHandHead}});
        for (const auto& [word, headed] : sorts) {
            SCOPED_TRACE(*word ? word : "own");
            // The empty word becomes no sort at all, which head takes as the list's own order.
            // Otherwise the sort carries the id of the preference that fill wrote.
            const std::optional<ListSort> sort
                = *word ? std::optional(ListSort{QStringLiteral("p-1"), 1, QString::fromLatin1(word)}) : std::nullopt;
            const std::optional<std::vector<TaskRecord>> head = store.read(
                [&](sql::Handle& h) { return DateSectionHeads::head(kList, sort, kDay, c.rows, h, filter, screen); });
            // A mismatch leaves this function, so the case's remaining sorts are skipped, while
            // the test's loop goes on to the next case.
            ASSERT_EQ(head.has_value(), headed);
            if (head) {
                // Joined ids compare the order as well as the rows. When fewer are open than asked
                // for, mid returns them all.
                EXPECT_EQ(idsOf(*head).join(u' ').toStdString(),
                    wholeInSections(QString::fromLatin1(word), filter).mid(0, c.rows).join(u' ').toStdString());
            }
        }
    }
};

TEST_F(DateSectionHeadsTest, AreTheFirstRowsOfTheWholeInSections)
{
    // In the fourth case the 2,600 later to-dos start at i = 6000, past the first 5,000 open ones
    // that a walk in the list's own order covers. So no head is expected there, although their
    // section is shown before the undated one.
    const Case cases[] = {
        {"every section, short, with done to-dos among them", 60,
            [](int i) {
                // Of these 60, 8 are open and overdue, 8 due today and 9 tomorrow, which makes
                // exactly the 25 rows asked for. Were 2024-03-09T08 taken for today, its to-dos
                // would push tomorrow's out.
                const char* days[] = {"2024-03-01", nullptr, "2024-03-09", "2024-03-10", "2024-04-01", "2024-03-09T08"};
                return std::pair{i % 6 == 1 ? std::nullopt : due(days[i % 6]), i % 7 == 0};
            },
            25, true},
        {"fewer open than asked", 12, [](int i) { return std::pair{i % 2 ? due("2024-03-10") : std::nullopt, false}; }, 50,
            true},
        {"no overdue, a long section after a short one", 2600,
            [](int i) { return std::pair{i % 400 == 7 ? due("2024-03-09") : std::nullopt, i % 5 == 0}; }, 30, true},
        {"a long section at the end of the list, past the walk in its own order; newest first, its screen walks "
         "further",
            8600, [](int i) { return std::pair{i < 6000 ? std::nullopt : due("2025-01-01"), false}; }, 30, false, "",
            {}, true, true},
        {"a long section past even that walk, but for the order by hand", 18000,
            [](int i) { return std::pair{i < 15400 ? std::nullopt : due("2025-01-01"), false}; }, 30, false, "", {},
            false, true},
        {"a short section half named nowhere by hand, then a long one", 2600,
            [](int i) { return std::pair{i % 200 == 3 || i % 200 == 7 ? due("2024-03-09") : std::nullopt, i % 9 == 0}; }, 40,
            true},
        {"a short section named nowhere by hand, more than the head", 2600,
            [](int i) { return std::pair{i % 20 == 3 || i % 20 == 4 ? due("2024-03-02") : std::nullopt, i % 9 == 0}; }, 40, true},
        {"by title, every section short, with done to-dos among them", 60,
            [](int i) {
                // The same days and done to-dos as in the first case, so the same 25 to-dos are
                // expected, now by title within each section.
                const char* days[] = {"2024-03-01", nullptr, "2024-03-09", "2024-03-10", "2024-04-01", "2024-03-09T08"};
                return std::pair{i % 6 == 1 ? std::nullopt : due(days[i % 6]), i % 7 == 0};
            },
            25, true, "alpha", mixedTitle},
        {"by title, none overdue, a few today, a long undated section outside ASCII", 2600,
            [](int i) { return std::pair{i % 400 == 7 ? due("2024-03-09") : std::nullopt, i % 5 == 0}; }, 30, true,
            "alpha", mixedTitle},
        {"by title, a long later section walked past the undated that come first", 2600,
            [](int i) { return std::pair{i % 13 == 4 ? std::nullopt : due("2024-05-01"), i % 11 == 0}; }, 120, true,
            "alpha", mixedTitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headsInEverySort(c);
    }
}

TEST_F(DateSectionHeadsTest, ThroughAFilterAreTheFirstRowsOfTheFilteredWholeInSections)
{
    // Gives each of the five sections a fifth of the to-dos. The cases capture it by reference, so
    // it is declared before them.
    const auto dayOf = [](int i) {
        const char* days[] = {"2024-03-01", nullptr, "2024-03-09", "2024-03-10", "2024-04-01"};
        return i % 5 == 1 ? std::nullopt : due(days[i % 5]);
    };
    // The third case keeps 9 overdue and 52 undated to-dos, 61 for 60 rows, so the overdue walk
    // must reach the list's end before the undated can follow. The fourth and fifth keep one in
    // 100 alike, but of 3,800 and of 2,000: what decides between no head and a head of 20 is how
    // much must be read.
    const Case cases[] = {
        {"every section short, each read whole and kept", 300, [&](int i) { return std::pair{dayOf(i), i % 7 == 0}; },
            40, true, "", {}, true, true, [](int i) { return i % 3 != 0; }},
        {"a short section the filter empties, then a long one walked through it", 2600,
            [](int i) { return std::pair{i % 400 == 7 ? due("2024-03-09") : std::nullopt, i % 5 == 0}; }, 30, true, "", {},
            true, true, [](int i) { return i % 400 != 7 && i % 3 == 1; }},
        {"a long section the filter keeps a few of, walked to the list's end, then a short one", 2600,
            [](int i) { return std::pair{i % 50 == 9 ? std::nullopt : due("2024-03-01"), false}; }, 60, true, "", {}, true,
            true, [](int i) { return i % 300 == 2 || i % 50 == 9; }},
        {"short sections of more than a sort in all, the filter keeping few", 3800,
            [](int i) { return std::pair{i % 2 ? due("2024-03-01") : due("2024-03-09"), false}; }, 40, false, "", {}, false,
            false, [](int i) { return i % 100 == 5; }},
        {"two short sections of a sort in all, the filter keeping few", 2000,
            [](int i) { return std::pair{i % 2 ? due("2024-03-01") : due("2024-03-09"), false}; }, 40, true, "", {}, true,
            true, [](int i) { return i % 100 == 5; }},
        {"a long section the filter keeps too little of for a walk", 6000,
            [](int i) { return std::pair{i % 1000 == 3 ? due("2024-03-09") : std::nullopt, false}; }, 40, false, "", {},
            false, false, [](int i) { return i % 500 == 0; }},
        {"by title, short sections read whole and kept", 300, [&](int i) { return std::pair{dayOf(i), i % 7 == 0}; }, 40,
            true, "alpha", mixedTitle, true, true, [](int i) { return i % 3 != 0; }},
        {"by title, a long undated section walked through the filter", 2600,
            [](int i) { return std::pair{i % 400 == 7 ? due("2024-03-09") : std::nullopt, i % 5 == 0}; }, 30, true, "alpha",
            mixedTitle, true, true, [](int i) { return i % 3 == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headsInEverySort(c, marked);
    }
}

// The mark's screen lets a long section's walk pass over three times the
// rows: where the filter keeps a to-do in 250, the plain walk ends before a
// screenful, the screened one finds it.
TEST_F(DateSectionHeadsTest, ThroughTheFiltersScreenALongSectionIsWalkedFurther)
{
    // Dropping the mark's space and number sign leaves the bare tag. Each to-do that `marked`
    // keeps has to meet this screen, or the screened head would lack rows the filter keeps.
    const RowScreen screen = RowScreen::ofTag(kMark.mid(2));
    // In the first case 5 open kept to-dos are due today, so 35 of the 40 rows come from the
    // undated. The 35th of those is at i = 10007, with over 8,000 open to-dos before it.
    const Case cases[] = {
        {"a short section half kept, then a long undated one the filter keeps one in 250 of", 12000,
            [](int i) { return std::pair{i % 1000 == 3 ? due("2024-03-09") : std::nullopt, i % 7 == 0}; }, 40, true, "",
            {}, true, true, [](int i) { return i % 250 == 7 || i % 2000 == 3; }},
        {"a long later section, then a long undated one, both kept from", 9000,
            [](int i) { return std::pair{i % 2 ? due("2024-06-01") : std::nullopt, i % 5 == 0}; }, 80, true, "", {},
            true, true, [](int i) { return i % 40 == 1 || i % 40 == 6; }},
        {"by title, a long undated section walked through the screen, titles outside ASCII among it", 2600,
            [](int i) { return std::pair{i % 400 == 7 ? due("2024-03-09") : std::nullopt, i % 5 == 0}; }, 30, true,
            "alpha", mixedTitle, true, true, [](int i) { return i % 3 == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected rows are filtered by `marked` alone, so a screen that passed over a kept
        // to-do would show as a difference.
        headsInEverySort(c, marked, screen);
    }
    SCOPED_TRACE("the first case without the screen");
    // Relies on that case staying first in the table. It has no sort word, so all three orders are
    // checked and each expectation has to be turned off.
    Case plain = cases[0];
    plain.head = false;
    plain.newestHead = false;
    plain.byHandHead = false;
    headsInEverySort(plain, marked);
}

} // namespace
} // namespace tf::testing::date_section_heads
