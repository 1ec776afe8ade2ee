// The timelines on a pinned clock and zone: which to-dos each entry holds,
// and when the widgets change day.

#include "extensions/widget/ListProvider.h"
#include "extensions/widget/QuickAddProvider.h"
#include "extensions/widget/TodayProvider.h"
#include "extensions/widget/WidgetDay.h"
#include "extensions/widget/WidgetKind.h"

#include <gtest/gtest.h>

namespace tf::widget {
namespace {

// Reads the numbers as wall-clock time in the zone and converts them to UTC: 21:00 on 4 May 2024
// in Berlin, two hours ahead, becomes 19:00 UTC.
QDateTime local(const char* zone, int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone(zone)).toUTC();
}

QDateTime utc(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

// Each row gives a moment and the instant at which the zone's next day begins, both in UTC. On an
// ordinary evening in Berlin, 5 May starts at 22:00 UTC on 4 May. At midnight itself the answer is
// the following midnight, not the same instant, since otherwise a reload would be due at once.
TEST(WidgetDay, TheNextMidnightIsTheStartOfTomorrowEvenOnShortAndLongDays)
{
    struct Case {
        const char* name;
        const char* zone;
        QDateTime now;
        QDateTime midnight;
    };
    // Both Santiago rows end at 04:00 UTC for different reasons. In September the day begins at
    // 01:00, three hours behind UTC. In April the clock falls back from midnight to 23:00, so the
    // new date starts an hour later, four hours behind UTC.
    const std::vector<Case> table = {
        {"an ordinary evening", "Europe/Berlin", local("Europe/Berlin", 2024, 5, 4, 21, 0), utc(2024, 5, 4, 22, 0)},
        {"a minute before midnight", "UTC", utc(2024, 5, 4, 23, 59), utc(2024, 5, 5, 0, 0)},
        {"at midnight itself", "UTC", utc(2024, 5, 4, 0, 0), utc(2024, 5, 5, 0, 0)},
        // 86,400 s from here is 00:30 on 1 April: a whole day would be skipped.
        {"the evening before spring forward", "Europe/Berlin", local("Europe/Berlin", 2024, 3, 30, 23, 30),
            utc(2024, 3, 30, 23, 0)},
        {"on the 23-hour day", "Europe/Berlin", local("Europe/Berlin", 2024, 3, 31, 12, 0), utc(2024, 3, 31, 22, 0)},
        // 86,400 s from here is 23:30 the same day: the widget would wait for a past midnight.
        {"just after midnight on the 25-hour day", "Europe/Berlin", utc(2024, 10, 26, 22, 30), utc(2024, 10, 27, 23, 0)},
        // Santiago skips from 23:59:59 to 01:00: the day begins at 01:00.
        {"a midnight that never happens", "America/Santiago", local("America/Santiago", 2024, 9, 7, 12, 0),
            utc(2024, 9, 8, 4, 0)},
        {"a midnight after the clock fell back", "America/Santiago", local("America/Santiago", 2024, 4, 6, 12, 0),
            utc(2024, 4, 7, 4, 0)},
    };
    for (const Case& c : table) {
        // The zone is passed separately from the UTC moment, so the results do not depend on the
        // zone of the machine running the test.
        EXPECT_EQ(WidgetDay::nextMidnight(c.now, QTimeZone(c.zone)), c.midnight)
            << c.name << ": " << WidgetDay::nextMidnight(c.now, QTimeZone(c.zone)).toString(Qt::ISODate).toStdString();
    }
}

TEST(WidgetDay, TodayIsTheDayOfTheZone)
{
    // 23:30 UTC is already 01:30 on 5 May in Berlin, so the same instant has two day keys.
    EXPECT_EQ(WidgetDay::todayKey(utc(2024, 5, 4, 23, 30), QTimeZone("Europe/Berlin")), QStringLiteral("2024-05-05"));
    EXPECT_EQ(WidgetDay::todayKey(utc(2024, 5, 4, 23, 30), QTimeZone::utc()), QStringLiteral("2024-05-04"));
}

// Makes a file dated 4 May 2024 whose count matches its items. Its lists stay unset, which the
// list test uses as its "lists absent" case.
WidgetSnapshot fileWith(std::vector<WidgetSnapshot::Item> items)
{
    WidgetSnapshot s;
    s.date = QStringLiteral("2024-05-04");
    s.items = std::move(items);
    s.count = static_cast<std::int64_t>(s.items.size());
    return s;
}

// The id doubles as the title, and both flags start false, so an overdue mark in a result must
// come from the provider rather than the input.
WidgetSnapshot::Item due(const char* id, const char* day)
{
    return {QString::fromLatin1(id), QString::fromLatin1(id), QStringLiteral("Inbox"), false, false, QString::fromLatin1(day)};
}

// Reduces a to-do to the two values the day tests compare; the defaulted equality lets whole
// vectors be checked at once, order included.
struct Shown {
    QString id;
    bool overdue;
    bool operator==(const Shown&) const = default;
};

std::vector<Shown> shown(const WidgetSnapshot& s)
{
    std::vector<Shown> all;
    for (const auto& i : s.items)
        all.push_back({i.id, i.overdue});
    return all;
}

// Follows three to-dos over midnight. The one due on 4 May is on time in the first entry and
// overdue in the second, the one due on 5 May appears only in the second, and the one due on 9 May
// is in neither.
TEST(TodayProvider, EachEntryHoldsTheToDosOfItsOwnDay)
{
    const QTimeZone zone("Europe/Berlin");
    const QDateTime now = local("Europe/Berlin", 2024, 5, 4, 20, 0);
    const auto timeline = TodayProvider::timeline(
        fileWith({due("today", "2024-05-04"), due("tomorrow", "2024-05-05"), due("later", "2024-05-09")}), now, zone);
    ASSERT_EQ(timeline.entries.size(), 2u);
    EXPECT_EQ(timeline.entries[0].date, now);
    EXPECT_EQ(timeline.entries[0].snapshot.date, QStringLiteral("2024-05-04"));
    EXPECT_EQ(shown(timeline.entries[0].snapshot), (std::vector<Shown>{{"today", false}}));
    // Midnight in Berlin, two hours after the 20:00 start, is 22:00 UTC.
    EXPECT_EQ(timeline.entries[1].date, utc(2024, 5, 4, 22, 0));
    EXPECT_EQ(timeline.entries[1].snapshot.date, QStringLiteral("2024-05-05"));
    EXPECT_EQ(shown(timeline.entries[1].snapshot), (std::vector<Shown>{{"today", true}, {"tomorrow", false}}));
    EXPECT_EQ(timeline.reloadAfter, timeline.entries[1].date);
    // Comparing addresses shows that `at` refers to the stored entry itself. At the exact instant
    // of midnight the second entry already applies.
    EXPECT_EQ(&timeline.at(now), &timeline.entries[0]);
    EXPECT_EQ(&timeline.at(utc(2024, 5, 4, 22, 0)), &timeline.entries[1]);
}

TEST(TodayProvider, TheDayAfterASpringForwardMidnightIsTheRightOne)
{
    // The 86,400-second day would have dated entry 2 a day late.
    const QTimeZone zone("Europe/Berlin");
    // Starts at 23:30 on 30 March. Adding 86,400 seconds would give 00:30 on 1 April, when the
    // to-do due on 31 March would already count as overdue; the correct second entry shows it as
    // on time.
    const auto timeline = TodayProvider::timeline(fileWith({due("sunday", "2024-03-31")}),
        local("Europe/Berlin", 2024, 3, 30, 23, 30), zone);
    EXPECT_EQ(timeline.entries[1].snapshot.date, QStringLiteral("2024-03-31"));
    EXPECT_EQ(shown(timeline.entries[1].snapshot), (std::vector<Shown>{{"sunday", false}}));
}

// A missing file gives empty entries, not sample data, in both the timeline and the snapshot. Only
// the placeholder carries the two sample to-dos.
TEST(TodayProvider, WithoutAFileBothEntriesAreEmptyAndTheReloadStillComes)
{
    const QDateTime now = utc(2024, 5, 4, 10, 0);
    const auto timeline = TodayProvider::timeline(std::nullopt, now, QTimeZone::utc());
    ASSERT_EQ(timeline.entries.size(), 2u);
    for (const auto& entry : timeline.entries) {
        EXPECT_TRUE(entry.snapshot.items.empty());
        EXPECT_EQ(entry.snapshot.count, 0);
    }
    // The reload is still set for the next midnight, so a widget without a file asks again later.
    EXPECT_EQ(timeline.reloadAfter, utc(2024, 5, 5, 0, 0));
    EXPECT_TRUE(TodayProvider::snapshot(std::nullopt, now, QTimeZone::utc()).snapshot.items.empty());
    const auto sample = TodayProvider::placeholder(now).snapshot;
    EXPECT_EQ(sample.count, 2);
    EXPECT_EQ(sample.items.at(0).title, QStringLiteral("Call mom"));
    EXPECT_TRUE(sample.items.at(0).starred);
    EXPECT_EQ(sample.items.at(1).title, QStringLiteral("Pay rent"));
    EXPECT_TRUE(sample.items.at(1).overdue);
}

// No file, absent lists and empty lists are treated alike. For each, the preview swaps in the
// sample, while the timeline keeps to what the file holds.
TEST(ListProvider, TheSampleStandsInOnlyForThePreview)
{
    const QDateTime now = utc(2024, 5, 4, 10, 0);
    struct Case {
        const char* name;
        std::optional<WidgetSnapshot> file;
    };
    WidgetSnapshot noLists = fileWith({});
    WidgetSnapshot emptyLists = fileWith({});
    emptyLists.lists = std::vector<WidgetSnapshot::ListItems>{};
    for (const Case& c : std::vector<Case>{{"no file", std::nullopt}, {"lists absent", noLists}, {"lists empty", emptyLists}}) {
        const ListEntry preview = ListProvider::snapshot(c.file, QStringLiteral("L"), now, QTimeZone::utc());
        // An assertion that stops the test, because the next lines dereference the lists.
        ASSERT_TRUE(preview.snapshot.lists) << c.name;
        EXPECT_EQ(preview.snapshot.lists->at(0).title, QStringLiteral("Chores")) << c.name;
        EXPECT_EQ(preview.snapshot.lists->at(0).emoji, QStringLiteral("\U0001F9F9")) << c.name;
        // The preview was asked for "L" but answers with "1", the id that goes with the sample;
        // keeping "L" would point at a list the sample is not known under.
        EXPECT_EQ(preview.listID, QStringLiteral("1")) << c.name;
        const auto timeline = ListProvider::timeline(c.file, QStringLiteral("L"), now, QTimeZone::utc());
        ASSERT_EQ(timeline.entries.size(), 2u) << c.name;
        // The timeline finds no list "L" and yet keeps that id in its entries, so the user's
        // choice is not replaced by the sample's.
        EXPECT_FALSE(timeline.entries[0].snapshot.list(QStringLiteral("L"))) << c.name;
        EXPECT_EQ(timeline.entries[1].listID, QStringLiteral("L")) << c.name;
    }
    WidgetSnapshot withList = fileWith({});
    withList.lists = std::vector<WidgetSnapshot::ListItems>{{QStringLiteral("L"), QStringLiteral("Home"), std::nullopt, {}, 0}};
    // One real list is enough for the preview to use the file and the requested id, even though
    // that list has no to-dos.
    const ListEntry real = ListProvider::snapshot(withList, QStringLiteral("L"), now, QTimeZone::utc());
    EXPECT_EQ(real.snapshot.lists->at(0).title, QStringLiteral("Home"));
    EXPECT_EQ(real.listID, QStringLiteral("L"));
}

// The to-do due on 9 May, five days after the clock's date, has to survive: this provider passes
// on the whole file, theme included, without filtering by day. With no change at midnight there is
// no reload time either.
TEST(QuickAddProvider, OneEntryOfTheWholeFileThatNeverReloads)
{
    const QDateTime now = utc(2024, 5, 4, 10, 0);
    WidgetSnapshot file = fileWith({due("later", "2024-05-09")});
    file.theme = QStringLiteral("Ocean");
    const auto timeline = QuickAddProvider::timeline(file, now);
    ASSERT_EQ(timeline.entries.size(), 1u);
    EXPECT_EQ(timeline.entries[0].snapshot, file);
    EXPECT_EQ(timeline.reloadAfter, std::nullopt);
    // Without a file the single entry still exists and holds the empty snapshot.
    EXPECT_EQ(QuickAddProvider::timeline(std::nullopt, now).entries[0].snapshot, WidgetSnapshot::empty());
}

// Pins the order of the families as well as their presence, since vectors compare element by
// element. The identifiers are spelled out in full, so a changed key or prefix fails here.
TEST(WidgetKinds, AddATodoIsSmallOnly)
{
    const std::vector<WidgetFamily> all = {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large};
    EXPECT_EQ(WidgetKinds::families(WidgetKind::today), all);
    EXPECT_EQ(WidgetKinds::families(WidgetKind::list), all);
    EXPECT_EQ(WidgetKinds::families(WidgetKind::add), std::vector<WidgetFamily>{WidgetFamily::small});
    EXPECT_EQ(WidgetKinds::kindID(WidgetKind::today), QStringLiteral("com.corvane.tallyforge.today"));
    EXPECT_EQ(WidgetKinds::kindID(WidgetKind::list), QStringLiteral("com.corvane.tallyforge.list"));
    EXPECT_EQ(WidgetKinds::kindID(WidgetKind::add), QStringLiteral("com.corvane.tallyforge.add"));
}

} // namespace
} // namespace tf::widget
