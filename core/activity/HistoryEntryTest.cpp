/*
 * Feeds whole and malformed log elements to HistoryEntry and compares the resulting entries as a
 * whole, then checks its date parsing and its restorable entities. The tests are tables of cases,
 * with expected entries built from an otherwise default one, so a field that a case doesn't
 * mention must keep its default.
 */
#include "core/activity/HistoryEntry.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <functional>

namespace tf {
namespace {

JSONValue json(const char* text)
{
    return JSONValue::parse(QByteArray(text));
}

// The entry a log element with only an id gives.
HistoryEntry bare(const char* id)
{
    HistoryEntry entry;
    entry.id = QString::fromLatin1(id);
    return entry;
}

TEST(HistoryEntry, ReadsEveryMemberAndDefaultsWhatIsMissingOrMistyped)
{
    // Every field differs from its default, so a member that fromJSON failed to read would show as
    // a difference.
    HistoryEntry full;
    full.id = "h1";
    full.entity = "task";
    full.entityID = "t1";
    full.action = "updated";
    full.actor = "Ann";
    full.text = "renamed \"Milk\"";
    full.at = "2024-03-09T10:00:00.250Z";
    full.actorID = "u1";
    full.via = "oauth:app";
    full.taskID = "t1";
    full.listID = "l1";
    full.title = "Oat milk";
    full.change = "title";
    full.changes = {{"title", JSONValue("Oat milk")}};
    full.taskTitle = "Oat milk";
    full.listTitle = "Shopping";
    full.taskDone = true;
    full.taskComments = 2;

    // Takes the entry by value, so each case changes its own copy and can be written as one
    // expression.
    const auto with = [](HistoryEntry entry, const std::function<void(HistoryEntry&)>& change) {
        change(entry);
        return entry;
    };
    struct Case {
        const char* name;
        JSONValue input;
        HistoryEntry expected;
    };
    // The swapped case gives every member it names a wrong type and expects plain defaults, actor
    // "Someone" included. It has "changes" as an object, which must not be read as a list of one.
    const Case cases[] = {
        {"every member",
            json(R"({"id":"h1","entity":"task","entity_id":"t1","action":"updated","actor":"Ann",
                "text":"renamed \"Milk\"","at":"2024-03-09T10:00:00.250Z","actor_id":"u1","via":"oauth:app",
                "task_id":"t1","list_id":"l1","title":"Oat milk","change":"title",
                "changes":[{"field":"title","from":"Milk","to":"Oat milk"}],"task_title":"Oat milk",
                "list_title":"Shopping","task_done":true,"task_comments":2})"),
            full},
        {"only an id", json(R"({"id":"h1"})"), bare("h1")},
        {"not an object", json(R"(["h1"])"), bare("")},
        {"a text", JSONValue("h1"), bare("")},
        {"numbers and texts swapped",
            json(R"({"id":7,"entity":null,"actor":5,"at":1700000000,"actor_id":3,"via":true,"title":["x"],
                "task_done":"true","task_comments":"3","changes":{"field":"title","to":"x"}})"),
            bare("")},
        {"comments truncated", json(R"({"id":"h1","task_comments":3.9})"),
            with(bare("h1"), [](HistoryEntry& e) { e.taskComments = 3; })},
        {"a negative count", json(R"({"id":"h1","task_comments":-2.5})"),
            with(bare("h1"), [](HistoryEntry& e) { e.taskComments = -2; })},
        {"a count beyond 64 bits", json(R"({"id":"h1","task_comments":1e30})"), bare("h1")},
        {"an empty actor stays empty", json(R"({"id":"h1","actor":""})"),
            with(bare("h1"), [](HistoryEntry& e) { e.actor = ""; })},
        {"later fields win",
            json(R"({"id":"h1","changes":[{"field":"title","to":"New"},{"field":"completed","to":true},
                {"field":"title","to":"Newer"}]})"),
            with(bare("h1"), [](HistoryEntry& e) {
                // The map sorts by field name, so the order of the log's elements is not kept and
                // only the last value of "title" remains.
                e.changes = {{"title", JSONValue("Newer")}, {"completed", JSONValue(true)}};
            })},
        {"odd changes",
            json(R"({"id":"h1","changes":[{"field":"due_date"},{"to":"x"},"title",{"field":4,"to":"y"},
                {"field":"position","to":{"a":[1]}}]})"),
            with(bare("h1"), [](HistoryEntry& e) {
                // "due_date" has no "to" and is kept with null. The element without a field, the
                // bare text and the numeric field name are dropped, and the nested object comes
                // through whole.
                e.changes = {{"due_date", JSONValue()}, {"position", json(R"({"a":[1]})")}};
            })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HistoryEntry::fromJSON(c.input), c.expected);
    }
    // An empty text still leaves the space after the name.
    EXPECT_EQ(bare("h1").sentence(), QStringLiteral("Someone "));
    EXPECT_EQ(full.sentence(), QStringLiteral("Ann renamed \"Milk\""));
}

// Both entries name the same field, so an equality that compared only the field names would miss
// the change.
TEST(HistoryEntry, EntriesDifferingInOneChangedValueAreNotEqual)
{
    HistoryEntry a = bare("h1");
    a.changes = {{"title", JSONValue("x")}};
    HistoryEntry b = a;
    b.changes = {{"title", JSONValue()}};
    EXPECT_NE(a, b);
}

TEST(HistoryEntry, DatesParseWithAndWithoutFractionsAndNothingElse)
{
    // The one instant the readable cases stand for, apart from their fractions.
    const QDateTime whole(QDate(2024, 3, 9), QTime(10, 0, 5), QTimeZone::utc());
    struct Case {
        const char* text;
        std::optional<QDateTime> expected;
    };
    // Offsets are taken off to reach UTC: 09:30:05.123 at -0030 is 10:00:05.123. Half a second
    // written as .5 means 500 ms, not 5. A dot without digits, a missing offset, a space instead
    // of "T", month 13 and an offset of hours only are all refused.
    const Case cases[] = {
        {"2024-03-09T10:00:05Z", whole},
        {"2024-03-09T10:00:05.123Z", whole.addMSecs(123)},
        {"2024-03-09T10:00:05.5Z", whole.addMSecs(500)},
        {"2024-03-09T11:00:05+01:00", whole},
        {"2024-03-09T11:00:05+0100", whole},
        {"2024-03-09T09:30:05.123-0030", whole.addMSecs(123)},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
        {"2024-03-09", std::nullopt},
        {"2024-03-09 10:00:05Z", std::nullopt},
        {"2024-03-09T10:00:05", std::nullopt},
        {"2024-03-09T10:00:05.Z", std::nullopt},
        {"2024-13-09T10:00:05Z", std::nullopt},
        {"2024-03-09T10:00:05+01", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HistoryEntry::date(QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(HistoryEntry, OnlyTheFourEntitiesAreRestorable)
{
    // Case and a trailing space matter, since the entity is compared as exact text.
    const std::pair<const char*, bool> cases[] = {
        {"task", true}, {"list", true}, {"note", true}, {"comment", true}, {"Task", false}, {"LIST", false},
        {"subtask", false}, {"file", false}, {"link", false}, {"", false}, {"task ", false},
    };
    for (const auto& [entity, restorable] : cases) {
        HistoryEntry entry;
        entry.entity = QString::fromLatin1(entity);
        EXPECT_EQ(entry.restorable(), restorable) << entity;
    }
}

} // namespace
} // namespace tf
