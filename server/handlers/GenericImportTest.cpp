/*
 * Tests POST /import/generic through the HTTP client, reading results back from the ordinary
 * endpoints for lists, tasks, notes and reminders. One test sends a to-do with every optional key
 * and one with none, another sends a table of bad values, and the last asks for sources the server
 * can't import. The refusal tests depend on listsOf leaving out the inbox, so that an account with
 * nothing imported gives an empty map.
 */
#include "core/pages/NoteDocument.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <map>

namespace tf::server {
namespace {

using namespace testing;

// Takes any JSON as `lists` and returns the whole result, so a test can send a wrong shape and
// look at the refusal.
HttpResult import(SyncTestClient& c, const JSONValue& lists)
{
    return c.post(QStringLiteral("/import/generic"), JSONValue::object({{"lists", lists}}));
}

// The caller's lists other than the inbox, by title.
std::map<QString, JSONValue> listsOf(SyncTestClient& c)
{
    // Goes by way of the memberships, because the lists are fetched by id. The checks on role and
    // status hold only for an account that no one has shared a list with.
    QStringList ids;
    for (const JSONValue& m : items(ok(c.get(QStringLiteral("/list_memberships"))), "objects")) {
        EXPECT_EQ(textAt(m, "role"), QStringLiteral("owner"));
        EXPECT_EQ(textAt(m, "status"), QStringLiteral("accepted"));
        ids << textAt(m, "list_id");
    }
    // Keyed by title, so lists imported in one test need different titles or one would hide the
    // other.
    std::map<QString, JSONValue> out;
    for (const JSONValue& l : items(ok(c.getIds(QStringLiteral("/lists"), ids)), "objects")) {
        if (at(l, "is_inbox") != JSONValue(true))
            out[textAt(l, "title")] = l;
    }
    return out;
}

// Mixes plain lines, an empty line, a ticked and an open item, an accented letter, an emoji that
// takes two UTF-16 units, and a link, so that a loss in any conversion shows.
const QString noteText = QStringLiteral("Buy at the market\n\n- [x] bread\n- [ ] cheese \u00e9\U0001F600\nhttps://example.org/list");

// Each optional key of the form, present and absent, lands where the
// client reads it: the note as a document its note reader opens, the
// reminder as the caller's fixed one, the repeat and dates as sent.
TEST(GenericImport, EveryOptionalKeyPresentAndAbsent)
{
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    const JSONValue full = JSONValue::object({{"title", "Market"}, {"completed", false}, {"starred", true},
        {"note", noteText}, {"due_date", "2027-02-03"}, {"remind_at", "2027-02-03T08:30:00Z"},
        {"recurrence_type", "week"}, {"recurrence_interval", JSONValue(2)}});
    // Only the three required keys, with an empty title, which is allowed as long as the key is
    // there.
    const JSONValue bare = JSONValue::object({{"title", ""}, {"completed", true}, {"starred", false}});
    // The second list has no to-dos and must still be created.
    const JSONValue lists = JSONValue(JSONValue::Array{
        JSONValue::object({{"title", "Errands"}, {"tasks", JSONValue::Array{full, bare}}}),
        JSONValue::object({{"title", "Empty"}, {"tasks", JSONValue::Array{}}}),
    });
    const JSONValue reply = ok(import(ann, lists));
    EXPECT_EQ(reply.serialize(), QByteArray(R"({"lists":2,"tasks":2})"));

    const std::map<QString, JSONValue> made = listsOf(ann);
    ASSERT_EQ(made.size(), 2u);
    ASSERT_TRUE(made.count(QStringLiteral("Errands")) && made.count(QStringLiteral("Empty")));
    const QString errands = textAt(made.at(QStringLiteral("Errands")), "id");
    EXPECT_TRUE(childrenOf(ann, textAt(made.at(QStringLiteral("Empty")), "id"), "tasks", QStringLiteral("/tasks")).empty());

    const JSONValue::Array tasks = childrenOf(ann, errands, "tasks", QStringLiteral("/tasks"));
    ASSERT_EQ(tasks.size(), 2u);
    // The to-dos are told apart by title because the order of the reply isn't relied on.
    const JSONValue market = textAt(tasks[0], "title") == QLatin1String("Market") ? tasks[0] : tasks[1];
    const JSONValue untitled = textAt(tasks[0], "title") == QLatin1String("Market") ? tasks[1] : tasks[0];
    // Positions sort as text, and Market was sent first, so its key must be the smaller.
    EXPECT_LT(textAt(market, "position"), textAt(untitled, "position"));
    for (const char* key : {"starred", "due_date", "recurrence_type", "recurrence_interval", "completed"})
        EXPECT_EQ(at(market, key), at(full, key)) << key;
    EXPECT_EQ(textAt(untitled, "title"), QString());
    EXPECT_EQ(at(untitled, "completed"), JSONValue(true));
    // The form only said `completed`: true; the server fills in who completed it.
    EXPECT_EQ(textAt(untitled, "completed_by_id"), ann.userId);
    for (const char* key : {"due_date", "recurrence_type", "recurrence_interval"})
        EXPECT_TRUE(at(untitled, key).isNull()) << key;

    const JSONValue::Array notes = childrenOf(ann, errands, "notes", QStringLiteral("/notes"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(textAt(notes[0], "task_id"), textAt(market, "id"));
    EXPECT_EQ(textAt(notes[0], "plain_text"), noteText);
    // The record holds the document as base64. Opening it with NoteDocument shows that the stored
    // bytes are readable, which comparing plain_text alone would not.
    const NoteDocument opened = NoteDocument::fromBytes(QByteArray::fromBase64(textAt(notes[0], "body").toLatin1()));
    EXPECT_EQ(opened.text(), noteText);
    EXPECT_EQ(at(notes[0], "checklist").serialize(),
        QByteArray(R"([{"checked":true,"text":"bread"},{"checked":false,"text":"cheese )") + QStringLiteral("\u00e9\U0001F600").toUtf8()
            + R"("}])");
    // Two items, of which only the bread is ticked.
    EXPECT_EQ(at(notes[0], "checklist_total"), JSONValue(2));
    EXPECT_EQ(at(notes[0], "checklist_done"), JSONValue(1));

    // Only Market had a remind_at, so there must be exactly one reminder, and it must point at
    // that to-do.
    const JSONValue::Array reminders = items(ok(ann.get(QStringLiteral("/reminders"))), "objects");
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(textAt(reminders[0], "task_id"), textAt(market, "id"));
    EXPECT_EQ(textAt(reminders[0], "remind_at"), QStringLiteral("2027-02-03T08:30:00Z"));
    EXPECT_EQ(textAt(reminders[0], "mode"), QStringLiteral("fixed"));
    EXPECT_EQ(textAt(reminders[0], "user_id"), ann.userId);
}

// One bad value anywhere refuses the whole import: nothing is written.
TEST(GenericImport, ABadValueWritesNothing)
{
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    const JSONValue good = JSONValue::object({{"title", "Fine"}, {"completed", false}, {"starred", false}});
    // Puts the changed to-do last, behind a good list and a good to-do, so an import that wrote
    // while it was still reading would leave rows behind.
    auto withTask = [&](std::initializer_list<std::pair<const QString, JSONValue>> changes) {
        return JSONValue(JSONValue::Array{JSONValue::object({{"title", "Good"}, {"tasks", JSONValue::Array{good}}}),
            JSONValue::object({{"title", "Bad"}, {"tasks", JSONValue::Array{good, with(good, changes)}}})});
    };
    // Erases the key instead of setting it to null, since the importer treats the two in separate
    // places.
    auto withoutKey = [&](const char* key) {
        JSONValue::Object task = *good.objectValue();
        task.erase(QString::fromLatin1(key));
        return JSONValue(JSONValue::Array{JSONValue::object({{"title", "Bad"}, {"tasks", JSONValue::Array{JSONValue(task)}}})});
    };
    // `what` labels a failure in the output; `field` is the key the refusal has to name.
    struct Case {
        const char* what;
        JSONValue lists;
        const char* field;
    };
    // Each row breaks one thing in an otherwise valid import, so the field named in the reply
    // points to that fault. The long title has 256 characters, one past the limit.
    const std::vector<Case> cases = {
        {"a date that is no date", withTask({{"due_date", "2027-13-01"}}), "due_date"},
        {"an unknown repeat", withTask({{"recurrence_type", "fortnight"}}), "recurrence_type"},
        {"a repeat interval of 0", withTask({{"recurrence_interval", JSONValue(0)}}), "recurrence_interval"},
        {"a title past 255 characters", withTask({{"title", QString(256, QLatin1Char('t'))}}), "title"},
        {"completed as text", withTask({{"completed", "yes"}}), "completed"},
        {"a reminder time that is no time", withTask({{"remind_at", "tomorrow"}}), "remind_at"},
        {"a note that is no text", withTask({{"note", JSONValue(5)}}), "note"},
        {"no starred", withoutKey("starred"), "starred"},
        {"no title", withoutKey("title"), "title"},
        {"a list without to-dos", JSONValue(JSONValue::Array{JSONValue::object({{"title", "Bare"}})}), "tasks"},
        {"a list title that is no text", JSONValue(JSONValue::Array{JSONValue::object({{"title", JSONValue(3)}, {"tasks", JSONValue::Array{}}})}), "title"},
        {"lists that are no array", JSONValue::object({{"title", "x"}}), "lists"},
    };
    // Read before the first bad import and compared after the last; an unchanged revision shows
    // that no refused import left a change behind.
    const std::int64_t root = ann.rootRevision();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpResult r = import(ann, c.lists);
        EXPECT_EQ(r.status, 422) << r.raw.toStdString();
        EXPECT_FALSE(at(at(r.body, "fields"), c.field).isNull()) << r.raw.toStdString();
        EXPECT_FALSE(textAt(r.body, "message").isEmpty());
    }
    // Past the most to-dos one import may hold, over two lists.
    const JSONValue::Array half(5001, good);
    // Neither list is too long by itself, or the message would be the one for a full list. Only
    // the sum, 10,002, passes the limit of 10,000.
    const HttpResult tooMany = import(ann,
        JSONValue(JSONValue::Array{JSONValue::object({{"title", "A"}, {"tasks", half}}), JSONValue::object({{"title", "B"}, {"tasks", half}})}));
    EXPECT_EQ(tooMany.status, 422);
    EXPECT_EQ(textAt(tooMany.body, "error"), QStringLiteral("full"));
    EXPECT_EQ(textAt(tooMany.body, "message"), QStringLiteral("That's too many to-dos for one import (at most 10,000)"));

    // Checked once for all the refusals above, the oversized import included.
    EXPECT_EQ(ann.rootRevision(), root);
    EXPECT_TRUE(listsOf(ann).empty());
    EXPECT_TRUE(items(ok(ann.get(QStringLiteral("/reminders"))), "objects").empty());
}

// The last part of the path names the source. Names of real services and a made-up word must all
// get the same refusal.
TEST(GenericImport, OtherSourcesAreUnsupported)
{
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    for (const char* source : {"vellumtask", "todoist", "ticktick", "things", "nonsense"}) {
        SCOPED_TRACE(source);
        // The body is the same plain file upload each time, so only the source in the path varies.
        const HttpResult r = ann.post(QStringLiteral("/import/") + QString::fromLatin1(source),
            JSONValue::object({{"files", JSONValue::Array{JSONValue::object({{"name", "a.csv"}, {"content", "x"}})}}}));
        EXPECT_EQ(r.status, 422);
        EXPECT_EQ(textAt(r.body, "error"), QStringLiteral("unsupported_source"));
        EXPECT_EQ(textAt(r.body, "message"), QStringLiteral("This server can't import that yet"));
    }
    EXPECT_TRUE(listsOf(ann).empty());
}

} // namespace
} // namespace tf::server
