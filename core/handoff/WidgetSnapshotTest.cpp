/*
 * Checks a snapshot once it has been built: saving and loading it, refusing damaged JSON, and the
 * views that a widget draws from. Nearly all tests start from sample(), whose numbers are chosen
 * so that the item lists and the counts can be told apart. The file tests use a temporary folder
 * in place of the container and look at the stored bytes or the file's time as well as at the
 * return values. The view tests change a fresh copy per case, so no case depends on the one before
 * it.
 */
#include "core/handoff/WidgetSnapshot.h"
#include "testing/store/RecordMakers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tf {
namespace {

using Item = WidgetSnapshot::Item;
using ListItems = WidgetSnapshot::ListItems;
using Json = nlohmann::json;

using testing::qs;

// `overdue` is set by hand and not worked out from `due`, so a caller has to keep the two in
// agreement with the snapshot's date.
Item item(const char* id, std::optional<QString> due, bool overdue = false)
{
    return {qs(id), qs("Title ") + qs(id), qs("Work"), overdue, false, std::move(due)};
}

// Made on the 4th: "old" was due on the 2nd, "today" on the 4th, "next" on
// the 5th; "loose" has no due day and only sits in a list.
WidgetSnapshot sample()
{
    WidgetSnapshot snap;
    snap.date = qs("2026-05-04");
    snap.items = {item("old", qs("2026-05-02"), true), item("today", qs("2026-05-04")), item("next", qs("2026-05-05"))};
    // "old" and "today" are due by the 4th; "next" is in the items but not in this count.
    snap.count = 2;
    snap.theme = qs("Mint");
    snap.appearance = qs("dark");
    snap.font = qs("serif");
    // The first list counts 5 open to-dos but holds 2, as an excerpt may. Code that recounted the
    // items instead of adjusting the stored count would show up here.
    snap.lists = std::vector<ListItems>{
        {qs("L1"), qs("Work"), qs("💼"), {item("old", qs("2026-05-02"), true), item("loose", std::nullopt)}, 5},
        {qs("L2"), qs("Home"), std::nullopt, {}, 0},
    };
    // The 4th holds 2 because the overdue "old" is counted there; the 2nd has no entry of its own.
    snap.due = std::map<QString, std::int64_t>{{qs("2026-05-04"), 2}, {qs("2026-05-05"), 1}};
    return snap;
}

// Gives each test its own empty folder, removed afterwards, so a file saved by one test cannot
// make a save in another look unchanged.
class WidgetSnapshotFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::optional<QString> base() const { return dir.path(); }
    QString path() const { return dir.filePath(qs("widget.json")); }
    void store(const QByteArray& bytes)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray stored() const
    {
        QFile f(path());
        // A file that cannot be opened reads as empty bytes, which the JSON parse in the tests
        // would then reject.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(WidgetSnapshotFileTest, AnUnchangedSaveLeavesTheFileAndItsTimeAlone)
{
    ASSERT_TRUE(sample().save(base()));
    // Two days back, so that a rewrite would show in whole seconds however fast the test runs.
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-2);
    {
        // Setting the time needs an open file. WriteOnly would empty it, and the next save would
        // then find a difference and write.
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(past, QFileDevice::FileModificationTime));
    }
    EXPECT_FALSE(sample().save(base()));
    EXPECT_EQ(QFileInfo(path()).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());
    // The mask covers Qt's group and other bits. The owner and user bits are left out, since the
    // owner has to be able to read the file.
    EXPECT_EQ(QFileInfo(path()).permissions() & 0x0077, QFileDevice::Permissions());

    WidgetSnapshot otherFont = sample();
    // One changed optional field is enough to make the content differ.
    otherFont.font = qs("mono");
    EXPECT_TRUE(otherFont.save(base()));
    EXPECT_EQ(WidgetSnapshot::load(base()), otherFont);
}

TEST_F(WidgetSnapshotFileTest, ADamagedStoredFileIsOverwritten)
{
    // Valid JSON without the required count, beside bytes that are not JSON: both must load as
    // none and must not keep save from writing.
    const QByteArray noCount = R"({"date":"2026-05-04","items":[]})";
    for (const QByteArray& bad : {QByteArray("{not json"), noCount}) {
        store(bad);
        EXPECT_FALSE(WidgetSnapshot::load(base()).has_value()) << bad.constData();
        EXPECT_TRUE(sample().save(base())) << bad.constData();
        EXPECT_EQ(WidgetSnapshot::load(base()), sample());
    }
}

TEST_F(WidgetSnapshotFileTest, AFailedWriteReportsNothingWritten)
{
    // The "container" is a plain file, so no folder can be made in it.
    QFile blocker(dir.filePath(qs("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The failure is reported as false, the same answer as for an unchanged file; save does not
    // throw.
    EXPECT_FALSE(sample().save(dir.filePath(qs("blocked"))));
    EXPECT_FALSE(WidgetSnapshot::load(dir.filePath(qs("blocked"))).has_value());
}

TEST_F(WidgetSnapshotFileTest, TheEmptySnapshotCarriesOnlyTheRequiredKeys)
{
    ASSERT_TRUE(WidgetSnapshot::empty().save(base()));
    // Compared as parsed JSON, so neither key order nor spacing matters, while an extra key, even
    // one set to null, would fail.
    EXPECT_EQ(Json::parse(stored().toStdString()), Json::parse(R"({"date":"","items":[],"count":0})"));

    WidgetSnapshot bare = sample();
    bare.theme.reset();
    bare.appearance.reset();
    bare.font.reset();
    bare.lists.reset();
    bare.due.reset();
    ASSERT_TRUE(bare.save(base()));
    const Json written = Json::parse(stored().toStdString());
    for (const char* key : {"theme", "appearance", "font", "lists", "due"})
        EXPECT_FALSE(written.contains(key)) << key;
    EXPECT_FALSE(written["items"][2].contains("due") && written["items"][2]["due"].is_null());
    EXPECT_EQ(WidgetSnapshot::load(base()), bare);
}

TEST(WidgetSnapshotCodingTest, AMissingOrMistypedRequiredKeyRefusesTheFile)
{
    // The cases damage a full, valid encoding in one respect each, so a refusal can be traced to
    // that change.
    const Json good = Json::parse(sample().encoded().toStdString());
    struct Case {
        const char* name;
        std::function<void(Json&)> damage;
        bool readable;
    };
    // Number types are strict: 2.5 is not rounded, 1 is not taken for true, and 2 to the power of
    // 63, one past the largest signed 64-bit value, is refused instead of wrapping to a negative
    // count. A mistyped optional field refuses the whole file too, whereas an absent one, or an
    // unknown key, does not.
    const std::vector<Case> cases = {
        {"no date", [](Json& j) { j.erase("date"); }, false},
        {"count as text", [](Json& j) { j["count"] = "2"; }, false},
        {"count as fraction", [](Json& j) { j["count"] = 2.5; }, false},
        {"item without list", [](Json& j) { j["items"][0].erase("list"); }, false},
        {"starred as number", [](Json& j) { j["items"][1]["starred"] = 1; }, false},
        {"list without count", [](Json& j) { j["lists"][0].erase("count"); }, false},
        {"due value as text", [](Json& j) { j["due"]["2026-05-04"] = "2"; }, false},
        {"theme as number", [](Json& j) { j["theme"] = 3; }, false},
        {"count past 64 bits", [](Json& j) { j["count"] = std::uint64_t(1) << 63; }, false},
        {"not an object", [](Json& j) { j = Json::array(); }, false},
        {"unknown keys", [](Json& j) { j["extra"] = 1; j["items"][0]["note"] = "x"; }, true},
        {"no optional keys", [](Json& j) { j.erase("lists"); j.erase("due"); j.erase("font"); }, true},
    };
    for (const auto& c : cases) {
        Json damaged = good;
        c.damage(damaged);
        const auto read = WidgetSnapshot::decoded(QByteArray::fromStdString(damaged.dump()));
        EXPECT_EQ(read.has_value(), c.readable) << c.name;
    }
}

TEST(WidgetSnapshotViewTest, TheLookFallsBackToTheDefaults)
{
    // With every optional field absent, the theme is the one that Theme::named gives for no name.
    const Appearance plain = WidgetSnapshot::empty().look();
    EXPECT_EQ(plain.theme.name, Theme::named(std::nullopt).name);
    EXPECT_EQ(plain.mode, Appearance::Mode::system);
    EXPECT_EQ(plain.fontChoice, qs("theme"));
    EXPECT_FALSE(plain.soundOn);

    struct Case {
        std::optional<QString> appearance;
        Appearance::Mode mode;
    };
    // The words are matched by exact case: "Dark" is not "dark" and falls back to the system mode.
    for (const Case& c : std::vector<Case>{{qs("light"), Appearance::Mode::light}, {qs("dark"), Appearance::Mode::dark},
             {qs("Dark"), Appearance::Mode::system}, {qs("system"), Appearance::Mode::system}}) {
        WidgetSnapshot snap = sample();
        snap.appearance = c.appearance;
        EXPECT_EQ(snap.look().mode, c.mode) << c.appearance->toStdString();
    }
    const Appearance chosen = sample().look();
    EXPECT_EQ(chosen.fontChoice, qs("serif"));
    EXPECT_EQ(chosen.theme.name, Theme::named(qs("Mint")).name);
}

TEST(WidgetSnapshotViewTest, AListIsFoundByIDElseTheFirstIsShown)
{
    struct Case {
        std::optional<QString> id;
        const char* expected;
    };
    // "L9" exists nowhere in the sample, so like a missing id it yields the first list, not none.
    for (const Case& c : std::vector<Case>{{qs("L2"), "L2"}, {qs("L9"), "L1"}, {std::nullopt, "L1"}})
        EXPECT_EQ(sample().list(c.id)->id, qs(c.expected)) << (c.id ? c.id->toStdString() : "none");

    WidgetSnapshot none = sample();
    // An empty set of lists and an absent one give the same answer: there is no first list to fall
    // back on.
    none.lists = std::vector<ListItems>{};
    EXPECT_FALSE(none.list(qs("L1")).has_value());
    none.lists = std::nullopt;
    EXPECT_FALSE(none.list(std::nullopt).has_value());
}

TEST(WidgetSnapshotViewTest, OnALaterDayAddsThatDaysToDosAndTurnsTheEarlierOnesOverdue)
{
    struct Case {
        const char* day;
        std::vector<std::pair<const char*, bool>> items; // id, overdue
        std::int64_t count;
    };
    // On the 5th the count is 2 from the 4th plus 1 from the 5th, making 3. On the 1st, before
    // every due day, nothing is left and the count is 0.
    const std::vector<Case> cases = {
        {"2026-05-04", {{"old", true}, {"today", false}}, 2},
        {"2026-05-05", {{"old", true}, {"today", true}, {"next", false}}, 3},
        {"2026-05-01", {}, 0},
    };
    for (const auto& c : cases) {
        const WidgetSnapshot later = sample().on(qs(c.day));
        EXPECT_EQ(later.date, qs(c.day));
        ASSERT_EQ(later.items.size(), c.items.size()) << c.day;
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(later.items[i].id, qs(c.items[i].first)) << c.day;
            EXPECT_EQ(later.items[i].overdue, c.items[i].second) << c.day << " " << c.items[i].first;
        }
        EXPECT_EQ(later.count, c.count) << c.day;
        // Lists keep everything; only the overdue flags follow the day.
        EXPECT_EQ(later.lists->at(0).items.size(), 2u);
        EXPECT_EQ(later.lists->at(0).count, 5);
        // The flag is worked out anew for the day, in both directions: "old" is stored as overdue,
        // but seen from the 1st it is not.
        EXPECT_EQ(later.lists->at(0).items[0].overdue, qs("2026-05-02") < qs(c.day));
        // "loose" has no due day, so no day can make it overdue.
        EXPECT_FALSE(later.lists->at(0).items[1].overdue);
        EXPECT_EQ(later.due, sample().due);
    }

    WidgetSnapshot noDue = sample();
    noDue.due = std::nullopt;
    // Without the per-day table the count comes from the items that remain, here all three.
    EXPECT_EQ(noDue.on(qs("2026-05-05")).count, 3);
    EXPECT_FALSE(noDue.dueCount(qs("2026-05-05")).has_value());
    // A day before the first entry sums nothing and gives 0; none is kept for a snapshot without
    // the table.
    EXPECT_EQ(sample().dueCount(qs("2026-04-01")), 0);
}

TEST(WidgetSnapshotViewTest, RemovingATickedToDoLowersEveryCountItAppearedIn)
{
    struct Case {
        const char* id;
        std::vector<const char*> items;
        std::int64_t count;
        std::int64_t dueToday;
        std::int64_t firstListCount;
    };
    // Removing "old" lowers the entry of the 4th from 2 to 1, the total to 1 and its list from 5
    // to 4. Removing "next" lowers the entry of the 5th, which leaves the total and the 4th at 2.
    const std::vector<Case> cases = {
        // Overdue: counted under the snapshot's day, not its own.
        {"old", {"today", "next"}, 1, 1, 4},
        {"next", {"old", "today"}, 2, 2, 5},
        // Only in a list: its count drops, the day counts stay.
        {"loose", {"old", "today", "next"}, 2, 2, 4},
        {"unknown", {"old", "today", "next"}, 2, 2, 5},
    };
    for (const auto& c : cases) {
        WidgetSnapshot snap = sample();
        snap.remove(qs(c.id));
        std::vector<QString> ids;
        for (const auto& it : snap.items)
            ids.push_back(it.id);
        std::vector<QString> expected;
        for (const char* id : c.items)
            expected.push_back(qs(id));
        EXPECT_EQ(ids, expected) << c.id;
        EXPECT_EQ(snap.count, c.count) << c.id;
        EXPECT_EQ(snap.due->at(qs("2026-05-04")), c.dueToday) << c.id;
        // Lowering the count under the item's own past day would have created this entry.
        EXPECT_FALSE(snap.due->contains(qs("2026-05-02"))) << c.id;
        EXPECT_EQ(snap.lists->at(0).count, c.firstListCount) << c.id;
    }
}

TEST(WidgetSnapshotViewTest, CountsNeverGoBelowZero)
{
    WidgetSnapshot snap = sample();
    // The to-do is present although its list counts 0, so a plain decrement would give -1.
    snap.lists->at(1).items = {item("today", qs("2026-05-04"))};
    snap.lists->at(1).count = 0;
    snap.due = std::map<QString, std::int64_t>{{qs("2026-05-04"), 0}};
    snap.remove(qs("today"));
    EXPECT_EQ(snap.lists->at(1).count, 0);
    EXPECT_EQ(snap.due->at(qs("2026-05-04")), 0);
    // The count began at 2 and lowering it by one would leave 1. The expected 0 ties it to the due
    // table, whose entry for the day is 0.
    EXPECT_EQ(snap.count, 0);

    // Without a due table the count is what is left due by the day.
    WidgetSnapshot noDue = sample();
    noDue.due = std::nullopt;
    noDue.remove(qs("today"));
    // Of "old" and "next", which remain, only "old" is due by the 4th.
    EXPECT_EQ(noDue.count, 1);
}

TEST_F(WidgetSnapshotFileTest, RemovingAnUnknownIDLeavesNothingToSave)
{
    ASSERT_TRUE(sample().save(base()));
    // Works on the loaded copy, so this also shows that a round trip through the file changes
    // nothing that save would notice.
    WidgetSnapshot snap = *WidgetSnapshot::load(base());
    snap.remove(qs("nobody"));
    EXPECT_FALSE(snap.save(base()));
}

} // namespace
} // namespace tf
