/*
 * Checks how ActivityFeed::build turns a loose list of items into days of events, and the helpers
 * that word times and days. Most tests build items around one fixed now and read the feed back as
 * lines of text, so order, grouping, wording and hidden line counts are compared together. Others
 * look at single fields of events, at ids, and at time zones where a day has no midnight or lasts
 * 23 hours. No test reads the system clock.
 */
#include "core/activity/ActivityFeed.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <string>
#include <vector>

namespace tf {
namespace {

using Kind = ActivityItem::Kind;

// Defined ahead of now, whose initialiser calls march and so reads this zone; globals of one
// source file are initialised from top to bottom.
const QTimeZone utc = QTimeZone::utc();

QDateTime march(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second), utc);
}

// The relative times expected below count from here: an item at 09:50 is "10m" old, one at 09:00
// "1h".
const QDateTime now = march(9, 10, 0);

// Place, text and titles are the same for each item made here, so tests vary kind, actor, time and
// client unless they set more. A null actor or via becomes an absent value, not an empty string.
ActivityItem item(Kind kind, const char* actor, const QDateTime& at, const char* via = nullptr)
{
    const std::optional<QString> who = actor ? std::optional(QString::fromLatin1(actor)) : std::nullopt;
    const std::optional<QString> client = via ? std::optional(QString::fromLatin1(via)) : std::nullopt;
    return ActivityItem(kind, who, at, QStringLiteral("t1"), QStringLiteral("l1"), QStringLiteral("text"), client,
        QStringLiteral("Task"), QStringLiteral("List"));
}

// A feed as lines of text: each day's label, then its events as
// "actor|verb|place|time|lines shown+more".
std::vector<std::string> describe(const ActivityFeed::Feed& feed)
{
    std::vector<std::string> out;
    for (const ActivityFeed::Day& day : feed.days) {
        out.push_back(ActivityFeed::Day::rawValue(day.label).toStdString());
        for (const ActivityFeed::Event& e : day.events) {
            // The strings go into one arg call together, so a "%" inside a verb or place can't be
            // taken for a placeholder; the two numbers then fill %5 and %6.
            out.push_back(QStringLiteral("%1|%2|%3|%4|%5+%6")
                              .arg(e.actorID.value_or(QStringLiteral("-")), e.verb, e.place, e.time.relative)
                              .arg(e.lines.size())
                              .arg(e.more)
                              .toStdString());
        }
    }
    return out;
}

TEST(ActivityFeed, GroupingIntoDaysAndEvents)
{
    struct Case {
        const char* name;
        std::vector<ActivityItem> items;
        std::vector<std::string> feed;
    };
    // The window is ten minutes, bounds included: 09:50 joins 10:00, while 09:49:59 starts a new
    // event. It is measured from the newest item of the event, so with items at 10:00, 09:55,
    // 09:51 and 09:49 the last stands alone, though it is two minutes from its neighbour. Several
    // cases list older items first, so build has to sort. In the case of older days, 23:00 the
    // evening before reads "1d" although it is eleven hours old, and midnight itself belongs to
    // the new day.
    const std::vector<Case> cases{
        {"no items", {}, {}},
        {"at the window",
            {item(Kind::created, "bob", march(9, 9, 50)), item(Kind::created, "bob", march(9, 10, 0))},
            {"today", "bob|added 2 in|List|now|2+0"}},
        {"just past the window",
            {item(Kind::created, "bob", march(9, 10, 0)), item(Kind::created, "bob", march(9, 9, 49, 59))},
            {"today", "bob|added to|List|now|1+0", "bob|added to|List|10m|1+0"}},
        {"the window counts from the newest item, not the previous one",
            {item(Kind::created, "bob", march(9, 10, 0)), item(Kind::created, "bob", march(9, 9, 55)),
                item(Kind::created, "bob", march(9, 9, 51)), item(Kind::created, "bob", march(9, 9, 49))},
            {"today", "bob|added 3 in|List|now|3+0", "bob|added to|List|11m|1+0"}},
        {"another client splits a run",
            {item(Kind::created, "bob", march(9, 10, 0), "mcp"), item(Kind::created, "bob", march(9, 9, 59))},
            {"today", "bob|added to|List|now|1+0", "bob|added to|List|1m|1+0"}},
        {"mentions stand alone",
            {item(Kind::mentioned, "bob", march(9, 9, 59)), item(Kind::mentioned, "bob", march(9, 9, 58))},
            {"today", "bob|mentioned you|Task|1m|1+0", "bob|mentioned you|Task|2m|1+0"}},
        {"items without actor group only with each other",
            {item(Kind::created, nullptr, march(9, 10, 0)), item(Kind::created, nullptr, march(9, 9, 59)),
                item(Kind::created, "bob", march(9, 9, 58))},
            {"today", "-|added 2 in|List|now|2+0", "bob|added to|List|2m|1+0"}},
        {"an older run joins across another person's",
            {item(Kind::completed, "ann", march(9, 10, 0)), item(Kind::commented, "bob", march(9, 9, 58)),
                item(Kind::completed, "ann", march(9, 9, 57))},
            {"today", "ann|completed 2 in|List|now|2+0", "bob|commented|Task|2m|1+0"}},
        {"three lines and more",
            {item(Kind::completed, "ann", march(9, 9, 0)), item(Kind::completed, "ann", march(9, 8, 59)),
                item(Kind::completed, "ann", march(9, 8, 58)), item(Kind::completed, "ann", march(9, 8, 57))},
            {"today", "ann|completed 4 in|List|1h|3+1"}},
        {"joins have no lines",
            {item(Kind::joined, "ann", march(9, 9, 0)), item(Kind::joined, "ann", march(9, 8, 59))},
            {"today", "ann|joined|List|1h|0+0"}},
        {"every verb once and in numbers",
            {item(Kind::assigned, "a", march(9, 9, 0)), item(Kind::assigned, "a", march(9, 9, 0)),
                item(Kind::deleted, "b", march(9, 9, 0)), item(Kind::deleted, "b", march(9, 9, 0)),
                item(Kind::changed, "c", march(9, 9, 0)), item(Kind::changed, "c", march(9, 9, 0)),
                item(Kind::assigned, "d", march(9, 9, 0)), item(Kind::deleted, "d", march(9, 9, 0)),
                item(Kind::changed, "d", march(9, 9, 0)), item(Kind::completed, "d", march(9, 9, 0))},
            {"today", "a|assigned you 2 in|List|1h|2+0", "b|deleted 2 in|List|1h|2+0",
                "c|made 2 changes in|List|1h|2+0", "d|assigned you in|List|1h|1+0", "d|deleted from|List|1h|1+0",
                "d|made a change in|List|1h|1+0", "d|completed in|List|1h|1+0"}},
        {"yesterday and older days",
            {item(Kind::created, "bob", march(6, 1, 0)), item(Kind::created, "bob", march(8, 23, 0)),
                item(Kind::created, "bob", march(9, 0, 0))},
            {"today", "bob|added to|List|10h|1+0", "yesterday", "bob|added to|List|1d|1+0", "date",
                "bob|added to|List|3d|1+0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as one vector, so a missing day, an extra event or a changed order fails the
        // case.
        EXPECT_EQ(describe(ActivityFeed::build(c.items, now, utc)), c.feed);
    }
}

TEST(ActivityFeed, InvitationsApartAndTheFieldsOfEvents)
{
    // The invitations are passed oldest first below, and the result must be newest first.
    ActivityItem older = item(Kind::invited, "bob", march(9, 8, 0));
    ActivityItem newer = item(Kind::invited, "ann", march(9, 9, 0));
    ActivityItem comment = item(Kind::commented, "bob", march(9, 9, 30), "mcp");
    comment.taskComments = 4;
    comment.unread = true;
    comment.taskDone = true;
    ActivityItem earlierComment = item(Kind::commented, "bob", march(9, 9, 29), "mcp");
    // The two comments of one to-do carry different counts, 9 on the earlier and 4 on the newest,
    // to show which one the event takes. Only the newest is unread, which is enough to mark the
    // event.
    earlierComment.taskComments = 9;
    ActivityItem created = item(Kind::created, "ann", march(9, 9, 10));
    // Set on an item whose place is a list, so that the event's count of 0 below shows the value
    // was left out rather than missing from the start.
    created.taskComments = 4;

    const ActivityFeed::Feed onlyInvitations = ActivityFeed::build({older, newer}, now, utc);
    EXPECT_EQ(onlyInvitations.invitations, (std::vector<ActivityItem>{newer, older}));
    EXPECT_TRUE(onlyInvitations.days.empty());

    // Three of the four items make events: the two comments, a minute apart, share one, and the
    // creation gets its own. The invitation stays outside the days.
    const ActivityFeed::Feed feed = ActivityFeed::build({older, created, earlierComment, comment}, now, utc);
    EXPECT_EQ(feed.invitations, std::vector<ActivityItem>{older});
    ASSERT_EQ(feed.days.size(), 1u);
    EXPECT_EQ(feed.days[0].start, march(9, 0, 0));
    ASSERT_EQ(feed.days[0].events.size(), 2u);

    const ActivityFeed::Event& talk = feed.days[0].events[0];
    EXPECT_EQ(talk.kind, Kind::commented);
    EXPECT_EQ(talk.taskID, QStringLiteral("t1"));
    EXPECT_EQ(talk.listID, QStringLiteral("l1"));
    EXPECT_EQ(talk.comments, 4) << "the first item's count";
    EXPECT_EQ(talk.at, march(9, 9, 30));
    EXPECT_TRUE(talk.unread);
    EXPECT_EQ(talk.via(), QStringLiteral("mcp"));
    // An id without a historyID is kind, place and seconds. 1709976600 is the comment at 09:30;
    // the earlier one, a minute before, ends in 1709976540.
    EXPECT_EQ(talk.id(), QStringLiteral("commented:t1:1709976600.0"));
    EXPECT_EQ(talk.items, (std::vector<ActivityItem>{comment, earlierComment}));
    // Each line keeps its own item's flags: the event is unread as a whole, yet its second line is
    // read and not done.
    const std::vector<ActivityFeed::Line> lines{
        {QStringLiteral("t1"), QStringLiteral("text"), true, true, QStringLiteral("commented:t1:1709976600.0"),
            std::nullopt, std::nullopt},
        {QStringLiteral("t1"), QStringLiteral("text"), false, false, QStringLiteral("commented:t1:1709976540.0"),
            std::nullopt, std::nullopt},
    };
    EXPECT_EQ(talk.allLines, lines);
    EXPECT_EQ(talk.lines, lines);

    const ActivityFeed::Event& adding = feed.days[0].events[1];
    // A list event names no to-do, even though the item it came from has a taskID.
    EXPECT_EQ(adding.taskID, std::nullopt);
    EXPECT_EQ(adding.comments, 0);
    EXPECT_FALSE(adding.unread);
    EXPECT_EQ(adding.via(), std::nullopt);
}

TEST(ActivityFeed, IDsOfLinesAndEvents)
{
    ActivityItem fromHistory = item(Kind::changed, "bob", march(9, 9, 0));
    fromHistory.historyID = QStringLiteral("h-7");
    fromHistory.detail = QStringLiteral("renamed");
    // With no task and no list the place in the id is empty, which leaves two colons in a row, and
    // the 250 milliseconds show as ".25".
    ActivityItem nowhere(Kind::created, std::nullopt, march(9, 9, 0).addMSecs(250), std::nullopt, std::nullopt,
        QString(), std::nullopt);
    // Two items of one kind, place and instant: one id, both kept.
    ActivityItem twin = nowhere;

    // The history item comes first in the input but is 250 milliseconds older, so its event lands
    // second.
    const ActivityFeed::Feed feed = ActivityFeed::build({fromHistory, nowhere, twin}, now, utc);
    ASSERT_EQ(feed.days.size(), 1u);
    ASSERT_EQ(feed.days[0].events.size(), 2u);
    const ActivityFeed::Line& history = feed.days[0].events[1].lines.at(0);
    EXPECT_EQ(history.id, QStringLiteral("h-7"));
    EXPECT_EQ(history.historyID, QStringLiteral("h-7"));
    EXPECT_EQ(history.detail, QStringLiteral("renamed"));
    EXPECT_EQ(feed.days[0].events[1].id(), QStringLiteral("h-7"));
    const ActivityFeed::Event& twins = feed.days[0].events[0];
    ASSERT_EQ(twins.lines.size(), 2u);
    EXPECT_EQ(twins.lines[0].id, QStringLiteral("created::1709974800.25"));
    // Ids of lines aren't unique, so code that uses them as keys must cope with a repeat; grouping
    // drops neither twin.
    EXPECT_EQ(twins.lines[1].id, twins.lines[0].id);

    // An event built by hand has no items, so its id comes from kind and time alone, without a
    // place.
    ActivityFeed::Event empty;
    empty.kind = Kind::joined;
    empty.at = march(9, 9, 0);
    EXPECT_EQ(empty.id(), QStringLiteral("joined:1709974800.0"));
    EXPECT_EQ(empty.via(), std::nullopt);
}

TEST(ActivityFeed, RelativeTimesAtTheirBounds)
{
    // Units are cut off, not rounded: 119 seconds are "1m" and 3599 are "59m". A time five seconds
    // in the future reads "now", and 90000 seconds stay in hours as "25h", because this helper
    // doesn't switch to days.
    const std::vector<std::pair<qint64, const char*>> cases{
        {-5, "now"}, {0, "now"}, {59, "now"}, {60, "1m"}, {119, "1m"}, {3599, "59m"}, {3600, "1h"}, {90000, "25h"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(ActivityFeed::relative(now.addSecs(-seconds), now), QString::fromLatin1(text)) << seconds;
    // Just short of a minute must not round up to "1m".
    EXPECT_EQ(ActivityFeed::relative(now.addMSecs(-59'999), now), QStringLiteral("now"));
}

TEST(ActivityFeed, DaysCountCalendarDaysInTheZone)
{
    const QTimeZone angeles("America/Los_Angeles");
    // Fails at once where the zone isn't installed, instead of giving misleading day counts below.
    ASSERT_TRUE(angeles.isValid());
    struct Case {
        QDateTime from;
        QDateTime to;
        QTimeZone zone;
        const char* text;
    };
    // What counts is the dates in the zone, not the hours between: two minutes across midnight are
    // "1d". The result is at least "1d", also within one date or when the end lies before the
    // start.
    const std::vector<Case> cases{
        {march(8, 23, 59), march(9, 0, 1), utc, "1d"},
        {march(7, 0, 1), march(9, 23, 59), utc, "2d"},
        {march(9, 1, 0), march(9, 23, 0), utc, "1d"},
        {march(10, 1, 0), march(9, 1, 0), utc, "1d"},
        // Clocks go forward on 10 March there: 47 hours span two days.
        {march(9, 8, 0), march(11, 7, 0), angeles, "2d"},
        {march(9, 7, 59), march(9, 8, 1), angeles, "1d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActivityFeed::days(c.from, c.to, c.zone), QString::fromLatin1(c.text))
            << c.from.toString(Qt::ISODate).toStdString() << " " << c.to.toString(Qt::ISODate).toStdString();
}

TEST(ActivityFeed, DayBoundariesFollowTheZone)
{
    const QTimeZone angeles("America/Los_Angeles");
    // In UTC the two items fall on either side of midnight. In Los Angeles they are 18:00 and
    // 14:00 of one date, so they share a day, which is yesterday there because now is 02:00 of the
    // next.
    const std::vector<ActivityItem> items{
        item(Kind::created, "bob", march(9, 2, 0)), item(Kind::completed, "bob", march(8, 22, 0))};
    // 10:00 UTC is 02:00 in Los Angeles: both items fell on its 8 March.
    EXPECT_EQ(describe(ActivityFeed::build(items, now, utc)),
        (std::vector<std::string>{"today", "bob|added to|List|8h|1+0", "yesterday", "bob|completed in|List|1d|1+0"}));
    const ActivityFeed::Feed there = ActivityFeed::build(items, now, angeles);
    EXPECT_EQ(describe(there),
        (std::vector<std::string>{"yesterday", "bob|added to|List|1d|1+0", "bob|completed in|List|1d|1+0"}));
    // The start is an instant: midnight there is 08:00 UTC.
    EXPECT_EQ(there.days[0].start, march(8, 8, 0));
}

TEST(ActivityFeed, ADayThatSkipsMidnightStartsWhereTheClocksResume)
{
    // Santiago moves from -04 to -03 at midnight on 8 September 2024.
    const QTimeZone santiago("America/Santiago");
    // The expectations hold only with the zone's real rules.
    ASSERT_TRUE(santiago.isValid());
    // Three hours behind UTC after the change, 15:00 UTC is noon there; the other item, at 12:00
    // UTC, is 08:00 of the previous day.
    const QDateTime noon(QDate(2024, 9, 8), QTime(15, 0), utc);
    const QDateTime before(QDate(2024, 9, 7), QTime(12, 0), utc);
    const ActivityFeed::Feed feed = ActivityFeed::build(
        {item(Kind::created, "bob", noon), item(Kind::completed, "bob", before)}, noon.addSecs(3600), santiago);
    ASSERT_EQ(feed.days.size(), 2u);
    EXPECT_EQ(feed.days[0].label, ActivityFeed::Day::Label::today);
    // The clock jumps from 00:00 to 01:00, so the day's first instant is 01:00 at three hours
    // behind, which is 04:00 UTC. The day before begins at a real midnight four hours behind, also
    // 04:00 UTC, so the two starts are 24 hours apart.
    EXPECT_EQ(feed.days[0].start, QDateTime(QDate(2024, 9, 8), QTime(4, 0), utc));
    EXPECT_EQ(feed.days[1].label, ActivityFeed::Day::Label::yesterday);
    EXPECT_EQ(feed.days[1].start, QDateTime(QDate(2024, 9, 7), QTime(4, 0), utc));
    // It is 28 hours old, but is worded in days because it isn't on today's date.
    EXPECT_EQ(feed.days[1].events.at(0).time.relative, QStringLiteral("1d"));
}

} // namespace
} // namespace tf
