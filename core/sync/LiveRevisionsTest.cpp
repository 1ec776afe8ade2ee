/*
 * Runs the live-message decision against a small in-memory store and checks the exact plan that
 * comes back. The free helpers build JSON messages, and HeldRevisions supplies the two lookups
 * plan() needs while logging every question put to it. The walk tests pin the reason text as well
 * as the order of the checks, so rewording a reason or moving a check shows up here. The apply
 * tests pin which object indexes are listed and which revisions are recorded. The last tests cover
 * thrown lookups, account messages and the key type that the maps rest on.
 */
#include "core/sync/LiveRevisions.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace tf {
namespace {

// Names the same row as "root r1" in HeldRevisions, so a message with an entry for root r1 passes
// the root check by default.
const QString kRoot = QStringLiteral("r1");

// Takes the revision as a JSONValue so that a case can pass text, 1e30 or 42.9 where a whole
// number belongs.
JSONValue entry(const char* type, const char* id, JSONValue revision)
{
    return JSONValue::object({{"type", type}, {"id", id}, {"revision", std::move(revision)}});
}

// Without a revision the member is left out altogether, not set to null. The double lets a case go
// beyond 64 bits.
JSONValue object(const char* type, const char* id, std::optional<double> revision = std::nullopt)
{
    JSONValue::Object o{{"type", type}, {"id", id}};
    if (revision)
        o.emplace(QStringLiteral("revision"), JSONValue(*revision));
    return JSONValue(std::move(o));
}

// Works on a copy, so the value passed in stays as it was. The value must be a JSON object,
// because the pointer is dereferenced unchecked.
JSONValue with(const JSONValue& value, const char* key, JSONValue member)
{
    JSONValue::Object o = *value.objectValue();
    o.insert_or_assign(QString::fromLatin1(key), std::move(member));
    return JSONValue(std::move(o));
}

// A store whose root is at 41, list "l1" at 7 and to-do "t1" at 5; "t9"
// has a queued change.
struct HeldRevisions {
    // Keyed by LiveKey::description(), that is type, a space and the ID. A row added by a test
    // must use the same form or the lookup misses it.
    std::map<QString, std::int64_t> rows{{QStringLiteral("root r1"), 41}, {QStringLiteral("list l1"), 7},
                                         {QStringLiteral("task t1"), 5}, {QStringLiteral("task t9"), 5}};
    // Lookups in the order plan() made them, which shows how far it got before it stopped.
    QStringList asked;

    LivePlan plan(const std::vector<JSONValue>& objects, std::optional<JSONValue> revisions,
                  std::optional<QString> rootID = kRoot)
    {
        return LiveRevisions::plan(
            objects, revisions, rootID,
            [this](const LiveKey& key) -> std::optional<std::int64_t> {
                asked << QStringLiteral("held ") + key.description();
                const auto found = rows.find(key.description());
                // A missing row gives no value rather than 0, since a row may really be held at
                // revision 0.
                return found == rows.end() ? std::nullopt : std::optional(found->second);
            },
            [this](const LiveKey& key) {
                asked << QStringLiteral("pending ") + key.description();
                // Only the ID is compared, so an object of any type with the ID t9 counts as
                // having a queued change.
                return key.id == QLatin1String("t9");
            });
    }
};

JSONValue revs(std::initializer_list<JSONValue> items)
{
    return JSONValue(JSONValue::Array(items));
}

LiveKey key(const char* type, const char* id)
{
    return LiveKey{QString::fromLatin1(type), QString::fromLatin1(id)};
}

// Revisions that are absent (nullopt) and revisions that are JSON null are separate inputs, and
// both have to end in the same reason.
struct WalkCase {
    const char* name;
    std::vector<JSONValue> objects;
    std::optional<JSONValue> revisions;
    const char* reason;
};

TEST(LiveRevisionsTest, EachDefectWalksWithItsReason)
{
    // One step past the stored 41, so the root itself passes and the walk comes from the defect
    // the case is about.
    const JSONValue root42 = entry("root", "r1", 42);
    // The later cases turn on t1 being held at 5. With an entry of 6 the bump is recorded, and an
    // object at 7, or with no revision, then differs from it. Without an entry, an object at 6 is
    // newer than 5 and nothing announced it.
    const std::vector<WalkCase> cases{
        {"revisions absent", {}, std::nullopt, "no revisions"},
        {"revisions null", {}, JSONValue(), "no revisions"},
        {"revisions a number", {}, JSONValue(3), "no revisions"},
        {"revisions an object", {}, JSONValue::object({{"root", 1}}), "no revisions"},
        {"revisions empty", {}, revs({}), "no revisions"},
        {"entry without revision", {}, revs({root42, JSONValue::object({{"type", "task"}, {"id", "t1"}})}),
         "unreadable revision"},
        {"revision as text", {}, revs({root42, entry("task", "t1", "6")}), "unreadable revision"},
        {"revision beyond 64 bits", {}, revs({root42, entry("task", "t1", 1e30)}), "unreadable revision"},
        {"entry an empty object", {}, revs({root42, JSONValue::object({})}), "unreadable revision"},
        {"entry not an object", {}, revs({root42, JSONValue("task")}), "unreadable revision"},
        {"no root entry", {}, revs({entry("list", "l1", 8)}), "no root"},
        {"another root's entry", {}, revs({entry("root", "r2", 42)}), "no root"},
        {"object not an object", {JSONValue(1)}, revs({root42}), "unreadable object"},
        {"object without id", {JSONValue::object({{"type", "task"}})}, revs({root42}), "unreadable object"},
        {"object with a number id", {JSONValue::object({{"type", "task"}, {"id", 4}})}, revs({root42}),
         "unreadable object"},
        {"object revision beyond 64 bits", {object("task", "t2", 1e30)}, revs({root42}), "unreadable object"},
        {"membership", {object("list_membership", "m1")}, revs({root42}), "a list_membership"},
        {"reminder", {object("reminder", "x1")}, revs({root42}), "a reminder"},
        {"gone", {with(object("task", "t1", 6), "gone", true)}, revs({root42}), "task gone"},
        {"deleted", {with(object("task", "t1", 6), "deleted_at", "2026-01-02T03:04:05.000Z")}, revs({root42}),
         "task deleted"},
        {"local change", {object("task", "t9", 6)}, revs({root42, entry("task", "t9", 6)}),
         "task t9 has local changes"},
        {"row not held", {}, revs({root42, entry("task", "t7", 3)}), "no task t7"},
        {"root two ahead", {}, revs({entry("root", "r1", 43)}), "root r1 at 41, now 43"},
        {"bump with another object revision", {object("task", "t1", 7)}, revs({root42, entry("task", "t1", 6)}),
         "task t1 object and revision differ"},
        {"bump with no object revision", {object("task", "t1")}, revs({root42, entry("task", "t1", 6)}),
         "task t1 object and revision differ"},
        {"newer object without an entry", {object("task", "t1", 6)}, revs({root42}),
         "task t1 changed without a bump"},
        {"a list new here, whose to-dos do not come with it", {object("list", "l5", 3)}, revs({root42}),
         "list l5 arrives without its contents"},
    };
    for (const WalkCase& c : cases) {
        HeldRevisions store;
        // Compares whole plans, so a right decision with a different reason fails too. The case
        // name tells which row of the table broke.
        EXPECT_EQ(store.plan(c.objects, c.revisions), LivePlan::walk(QString::fromUtf8(c.reason))) << c.name;
    }
}

TEST(LiveRevisionsTest, NoRootIDWalks)
{
    HeldRevisions store;
    // The message does have a root entry, but without an ID to match it against, it counts as
    // having none.
    EXPECT_EQ(store.plan({}, revs({entry("root", "r1", 42)}), std::nullopt), LivePlan::walk("no root"));
}

TEST(LiveRevisionsTest, TheFirstFailureDecidesWithRevisionsInTextOrder)
{
    HeldRevisions store;
    // "list l9" sorts before "task t1"; the object check comes before both.
    const JSONValue revisions =
        revs({entry("task", "t1", 9), entry("root", "r1", 42), entry("list", "l9", 2), entry("list", "l1", 8)});
    // In text order list l1 goes first and passes (7 to 8), then list l9 is not held and ends the
    // check. The jump of task t1 from 5 to 9 is never reported.
    EXPECT_EQ(store.plan({}, revisions), LivePlan::walk("no list l9"));
    // A note without a queued change passes the object checks, so the revisions still decide.
    EXPECT_EQ(store.plan({object("note", "n1")}, revisions), LivePlan::walk("no list l9"));
    EXPECT_EQ(store.plan({object("task", "t9", 6)}, revisions), LivePlan::walk("task t9 has local changes"));
    // The type is refused before the root's jump from 41 to 90 is looked at.
    EXPECT_EQ(store.plan({object("label", "x")}, revs({entry("root", "r1", 90)})), LivePlan::walk("a label"));
    // The object checks stop at the first failing object.
    HeldRevisions asked;
    // t2 and p1 have no queued change, so the held revision isn't asked for. t3 is gone, which is
    // found before the pending lookup, and t4 is never reached.
    asked.plan({object("task", "t2"), object("page", "p1", 1), with(object("task", "t3"), "gone", true),
                object("task", "t4")},
               revs({entry("root", "r1", 42)}));
    EXPECT_EQ(asked.asked, QStringList({"pending task t2", "pending page p1"}));
}

TEST(LiveRevisionsTest, ALaterEntryOfTheSameKeyReplacesTheEarlierOne)
{
    HeldRevisions store;
    // 42.9 reads as 42, one step past 41. Had the first entry counted, 99 would have been a jump
    // and a walk.
    EXPECT_EQ(store.plan({}, revs({entry("root", "r1", 99), entry("root", "r1", 42.9)})),
              LivePlan::apply({}, {{key("root", "r1"), 42}}));
}

TEST(LiveRevisionsTest, OneStepBumpsAreRecordedHeldOnesSkippedAndNewRowsListed)
{
    HeldRevisions store;
    // Root, list and to-do each one step ahead; a new note; a to-do the
    // store has already; a to-do at the stored revision without an entry.
    store.rows[QStringLiteral("task t2")] = 6;
    // Held at 5 while the message's object says 4 and has no entry, so it is left out without
    // causing a walk.
    store.rows[QStringLiteral("task t3")] = 5;
    // Order matters here, because the plan refers to objects by index. List l1 may be written
    // since the store already has it; a list it did not hold would walk.
    const std::vector<JSONValue> objects{object("note", "n1", 0), object("task", "t1", 6), object("task", "t2", 6),
                                         object("task", "t3", 4), object("list", "l1", 8)};
    const JSONValue revisions = revs({entry("task", "t1", 6), entry("root", "r1", 42), entry("list", "l1", 8),
                                      entry("task", "t2", 6)});
    // Index 2 is missing because task t2 is already held at 6, which also keeps its entry out of
    // the recorded revisions.
    EXPECT_EQ(store.plan(objects, revisions),
              LivePlan::apply({0, 1, 4}, {{key("root", "r1"), 42}, {key("list", "l1"), 8}, {key("task", "t1"), 6}}));
}

TEST(LiveRevisionsTest, HeldRootIsSkippedAndAStaleRowOnlyFollowsRevisionZero)
{
    HeldRevisions store;
    // The root entry must be present in the message, but at a revision already held it adds
    // nothing to the recorded ones.
    store.rows[QStringLiteral("root r1")] = 42;
    EXPECT_EQ(store.plan({object("task", "t1", 6)}, revs({entry("root", "r1", 42), entry("task", "t1", 6)})),
              LivePlan::apply({0}, {{key("task", "t1"), 6}}));
    // Revision 0 is exactly one step after -1 and is applied. Revision 1 would need a stored 0, so
    // it walks below.
    store.rows[QStringLiteral("task t1")] = -1;
    EXPECT_EQ(store.plan({object("task", "t1", 0)}, revs({entry("root", "r1", 42), entry("task", "t1", 0)})),
              LivePlan::apply({0}, {{key("task", "t1"), 0}}));
    EXPECT_EQ(store.plan({object("task", "t1", 1)}, revs({entry("root", "r1", 42), entry("task", "t1", 1)})),
              LivePlan::walk("task t1 at -1, now 1"));
}

TEST(LiveRevisionsTest, AnObjectWithoutAnEntryAtOrBelowTheStoredRevisionIsLeftOut)
{
    // Equal and lower both count as already held. The second object adds that a null "deleted_at"
    // is no deletion, and that an object without a revision is left out when its row exists.
    for (double revision : {5.0, 4.0}) {
        HeldRevisions store;
        EXPECT_EQ(store.plan({object("task", "t1", revision), with(object("task", "t1"), "deleted_at", JSONValue())},
                             revs({entry("root", "r1", 42)})),
                  LivePlan::apply({}, {{key("root", "r1"), 42}}))
            << revision;
    }
}

// "t9" has a queued change at its stored revision 5: a message that gives
// it no newer revision writes nothing over it (the answer to the push came
// first), so the rest applies; anything newer still walks.
TEST(LiveRevisionsTest, AQueuedChangeWalksOnlyWhenTheMessageIsNewerThanTheStore)
{
    // An empty entry means the message gets no revision for t9, which leaves the object's own
    // revision to be compared with the store.
    struct Case {
        const char* name;
        JSONValue object;
        std::optional<std::int64_t> entry;
        LivePlan plan;
    };
    // Only the root is recorded: t9 is neither listed for writing nor bumped, so the queued change
    // stays untouched.
    const LivePlan applied = LivePlan::apply({}, {{key("root", "r1"), 42}});
    const LivePlan walked = LivePlan::walk("task t9 has local changes");
    // In the last case neither an entry nor the object gives a revision. Nothing shows that the
    // store is up to date, so the queued change decides and the message walks.
    const std::vector<Case> cases{
        {"entry at the stored revision", object("task", "t9", 5), 5, applied},
        {"entry below it", object("task", "t9", 4), 4, applied},
        {"no entry, object at it", object("task", "t9", 5), std::nullopt, applied},
        {"entry one ahead", object("task", "t9", 6), 6, walked},
        {"no entry, object one ahead", object("task", "t9", 6), std::nullopt, walked},
        {"no entry, no object revision", object("task", "t9"), std::nullopt, walked},
    };
    for (const Case& c : cases) {
        HeldRevisions store;
        JSONValue::Array entries{entry("root", "r1", 42)};
        if (c.entry)
            entries.push_back(entry("task", "t9", static_cast<double>(*c.entry)));
        EXPECT_EQ(store.plan({c.object}, JSONValue(entries)), c.plan) << c.name;
    }
    HeldRevisions unknown;
    // With no stored revision to compare, the queued change still blocks, and it does so before
    // the missing row could be reported as "no task t9".
    unknown.rows.erase(QStringLiteral("task t9"));
    EXPECT_EQ(unknown.plan({object("task", "t9", 5)}, revs({entry("root", "r1", 42), entry("task", "t9", 5)})), walked)
        << "a row the store does not hold";
}

TEST(LiveRevisionsTest, AFailingLookupIsPassedOn)
{
    // Reached through the root's revision check, as this message has no objects. The exception
    // must come out of plan() and not turn into a walk.
    const auto failing = [](const LiveKey&) -> std::optional<std::int64_t> { throw std::runtime_error("disk"); };
    EXPECT_THROW(LiveRevisions::plan({}, revs({entry("root", "r1", 42)}), kRoot, failing,
                                     [](const LiveKey&) { return false; }),
                 std::runtime_error);
    // Here the pending lookup throws, during the object check and before any held revision is
    // needed.
    EXPECT_THROW(LiveRevisions::plan({object("task", "t1")}, revs({entry("root", "r1", 42)}), kRoot,
                                     [](const LiveKey&) { return std::optional<std::int64_t>(1); },
                                     [](const LiveKey&) -> bool { throw std::runtime_error("disk"); }),
                 std::runtime_error);
}

TEST(LiveRevisionsTest, OnlyAnEmptyObjectListWithoutRevisionsIsAboutTheAccount)
{
    // A "revisions" member that is null or empty still counts as present, so such a message is not
    // about the account. The empty "objects" must be an array; an empty object does not do.
    const std::vector<std::pair<JSONValue, bool>> cases{
        {JSONValue::object({{"objects", JSONValue::array({})}}), true},
        {JSONValue::object({{"objects", JSONValue::array({})}, {"revisions", JSONValue::array({})}}), false},
        {JSONValue::object({{"objects", JSONValue::array({})}, {"revisions", JSONValue()}}), false},
        {JSONValue::object({{"objects", JSONValue::array({object("task", "t1")})}}), false},
        {JSONValue::object({{"objects", JSONValue::object({})}}), false},
        {JSONValue::object({{"other", 1}}), false},
        {JSONValue::object({}), false},
        {JSONValue::array({}), false},
        {JSONValue(), false},
    };
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(LiveRevisions::isAboutTheAccount(message), expected) << message.description().toStdString();
}

TEST(LiveRevisionsTest, KeysCompareHashAndDescribeByTypeThenID)
{
    EXPECT_EQ(key("task", "t1"), key("task", "t1"));
    EXPECT_NE(key("task", "t1"), key("note", "t1"));
    EXPECT_EQ(std::hash<LiveKey>{}(key("task", "t1")), std::hash<LiveKey>{}(key("task", "t1")));
    // Swapping type and ID must change the hash. Equal hashes would still be legal for unequal
    // keys, so this asks more of the hash than the map needs to be correct.
    EXPECT_NE(std::hash<LiveKey>{}(key("task", "t1")), std::hash<LiveKey>{}(key("t1", "task")));
    // The ID goes in as it is, without quoting, even when it contains a space.
    EXPECT_EQ(key("item_link", "a b").description(), QStringLiteral("item_link a b"));
}

} // namespace
} // namespace tf
