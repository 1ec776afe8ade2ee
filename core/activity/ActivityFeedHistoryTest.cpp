/*
 * Checks the step from history entries to activity items. The first test runs a table of single
 * entries through ActivityFeed::items and compares each result as one string; the second compares
 * a whole item and checks which entries of a longer log survive, and in what order. Both build
 * their entries from JSON, so HistoryEntry::fromJSON is exercised along the way.
 */
#include "core/activity/ActivityFeed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tf {
namespace {

using Kind = ActivityItem::Kind;

// A field left out of the JSON is how a case expresses an absent title, change or via.
HistoryEntry entry(const char* json)
{
    return HistoryEntry::fromJSON(JSONValue::parse(QByteArray(json)));
}

// kind|text|detail|via, "-" for absent.
std::string describe(const ActivityItem& item)
{
    // Absent and empty stay apart in this form: "created||-|" has an empty via, "created||-|-" has
    // none.
    return QStringLiteral("%1|%2|%3|%4")
        .arg(ActivityItem::rawValue(item.kind), item.text, item.detail.value_or(QStringLiteral("-")),
            item.via.value_or(QStringLiteral("-")))
        .toStdString();
}

TEST(ActivityFeedHistory, KindTextDetailAndViaFollowTheEntry)
{
    struct Case {
        const char* name;
        const char* entry;
        std::string item;
    };
    // The cases walk through the kinds and the fallbacks of the text. Where completed changes to
    // true and then to false, the later change decides, so the item is changed and its detail is
    // the entry's text, "reopened".
    const Case cases[] = {
        {"a to-do made", R"({"entity":"task","action":"created","task_title":"Milk","title":"T","text":"added"})",
            "created|Milk|-|-"},
        {"a to-do deleted", R"({"entity":"task","action":"deleted","title":"Milk"})", "deleted|Milk|-|-"},
        {"a comment's text is its title",
            R"({"entity":"comment","action":"created","title":"Which brand?","task_title":"Milk"})",
            "commented|Which brand?|-|-"},
        {"a comment without a title", R"({"entity":"comment","action":"created","task_title":"Milk"})",
            "commented||-|-"},
        {"completed", R"({"entity":"task","action":"updated","task_title":"Milk",
            "changes":[{"field":"completed","to":true}]})", "completed|Milk|-|-"},
        {"completed then not", R"({"entity":"task","action":"updated","task_title":"Milk","text":"reopened",
            "changes":[{"field":"completed","to":true},{"field":"completed","to":false}]})",
            "changed|Milk|reopened|-"},
        {"completed as a text", R"({"entity":"task","action":"updated","task_title":"Milk","change":"completed",
            "text":"x","changes":[{"field":"completed","to":"true"}]})", "changed|Milk|completed|-"},
        {"a rename", R"({"entity":"task","action":"updated","task_title":"Oat milk","change":"title",
            "text":"renamed"})", "changed|Oat milk|title|-"},
        {"a list takes its list title", R"({"entity":"list","action":"updated","list_title":"Shopping",
            "task_title":"Milk","text":"renamed the list"})", "changed|Shopping|renamed the list|-"},
        {"a list without its title", R"({"entity":"list","action":"updated","task_title":"Milk","title":"S"})",
            "changed|S||-"},
        {"a note", R"({"entity":"note","action":"created","task_title":"Milk","text":"wrote"})",
            "changed|Milk|wrote|-"},
        {"a comment edited", R"({"entity":"comment","action":"updated","title":"Hi","task_title":"Milk",
            "change":"text"})", "changed|Milk|text|-"},
        {"a subtask made", R"({"entity":"subtask","action":"created","title":"Ask Ed"})", "changed|Ask Ed||-"},
        {"nothing to name it", R"({"entity":"task","action":"created"})", "created||-|-"},
        {"an app", R"({"entity":"task","action":"created","via":"oauth:claude-desktop"})",
            "created||-|claude-desktop"},
        {"only the prefix", R"({"entity":"task","action":"created","via":"oauth:"})", "created||-|"},
        {"another client", R"({"entity":"task","action":"created","via":"mcp oauth:x"})", "created||-|mcp oauth:x"},
        {"upper case", R"({"entity":"task","action":"created","via":"OAUTH:x"})", "created||-|OAUTH:x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryEntry e = entry(c.entry);
        // The table's entries carry no time and would be dropped without one, so a valid time is
        // set before the call.
        e.at = QStringLiteral("2024-03-09T10:00:00Z");
        const std::vector<ActivityItem> made = ActivityFeed::items({e});
        // Stops the test here on a mismatch, since made[0] below needs an element to read.
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(describe(made[0]), c.item);
    }
}

TEST(ActivityFeedHistory, ItemsCarryTheEntrysFactsAndUnparseableTimesAreDropped)
{
    const HistoryEntry kept = entry(R"({"id":"h1","entity":"task","action":"created","actor_id":"u2",
        "task_id":"t1","list_id":"l1","task_title":"Milk","list_title":"Shopping","task_done":true,
        "task_comments":4,"at":"2024-03-09T10:00:00.250Z"})");
    // Differs from kept in id and time alone, so the id tells which entry came through.
    HistoryEntry later = kept;
    later.id = QStringLiteral("h2");
    later.at = QStringLiteral("2024-03-09T11:00:00Z");
    std::vector<HistoryEntry> log{kept};
    // A bare date and a time without a zone are refused just like an empty string. These four sit
    // between kept and later, so the log of six entries gives two items.
    for (const char* at : {"", "not a time", "2024-03-09", "2024-03-09T10:00:00"}) {
        HistoryEntry dropped = kept;
        dropped.at = QString::fromLatin1(at);
        log.push_back(dropped);
    }
    log.push_back(later);

    const std::vector<ActivityItem> made = ActivityFeed::items(log);
    ASSERT_EQ(made.size(), 2u);
    // "Milk" appears twice: as the text, which a to-do's entry takes from its task title, and as
    // the task title itself. The 250 milliseconds must survive the parsing.
    ActivityItem expected(Kind::created, QStringLiteral("u2"),
        QDateTime(QDate(2024, 3, 9), QTime(10, 0, 0, 250), QTimeZone::utc()), QStringLiteral("t1"),
        QStringLiteral("l1"), QStringLiteral("Milk"), std::nullopt, QStringLiteral("Milk"), QStringLiteral("Shopping"));
    expected.taskDone = true;
    expected.taskComments = 4;
    expected.historyID = QStringLiteral("h1");
    EXPECT_EQ(made[0], expected);
    // An item that has a historyID uses it as its id instead of one composed from kind, place and
    // time.
    EXPECT_EQ(made[0].id(), QStringLiteral("h1"));
    EXPECT_EQ(made[1].historyID, QStringLiteral("h2")) << "the log's order is kept";
    // The conversion from history sets neither the unread flag nor a membership, so both keep
    // their defaults.
    EXPECT_FALSE(made[1].unread);
    EXPECT_FALSE(made[1].membershipID);
}

} // namespace
} // namespace tf
