/*
 * Pins down how JSON becomes typed records and is written back. The tests start from small valid
 * objects, alter them, and check the decoded fields or the reason and path carried by a
 * RecordDecodeError. Two ways of writing are compared: toJSON() leaves out an absent optional
 * field, while json() fills absent editable ones with null or a default. Larger sets of cases are
 * tables run in a loop, with SCOPED_TRACE naming the input that failed.
 */
#include "core/model/records/ListPreferenceRecord.h"
#include "core/model/records/NoteRecord.h"
#include "core/model/records/ReminderRecord.h"
#include "core/model/records/SettingRecord.h"
#include "core/model/records/SubtaskRecord.h"
#include "core/model/records/TaskRecord.h"

#include <gtest/gtest.h>

#include <limits>

namespace tf {
namespace {

// Lays the given members over a fixed valid to-do: {"revision":7.5} replaces the base revision,
// while {"due_date":null} adds a key the base lacks. The overrides must be a JSON object, since
// the result of objectValue() is dereferenced.
JSONValue task(const char* overrides)
{
    JSONValue base = JSONValue::parse(
        R"({"id":"t1","revision":1,"list_id":"l1","title":"T","position":"a0","starred":false,"completed":false})");
    JSONValue::Object o = *base.objectValue();
    const JSONValue changes = JSONValue::parse(overrides);
    for (const auto& [k, v] : *changes.objectValue())
        o.insert_or_assign(k, v);
    return JSONValue(o);
}

TEST(RecordCoding, ValuesMustHaveTheFieldsKind)
{
    using Reason = RecordDecodeError::Reason;
    struct Case {
        const char* overrides;
        std::optional<Reason> failure;
        const char* path;
    };
    // A whole number fits however it is spelled, so 7.0 is accepted. The smallest 64-bit integer
    // fits too, but 9223372036854775808 is one past the largest. Kinds are not converted: 0 and 1
    // are not booleans, and "7" is not a number. Null is fine for the optional recurrence_interval
    // but a failure of its own, nullValue, for the required title.
    const Case cases[] = {
        {R"({"revision":7.0})", std::nullopt, ""},
        {R"({"revision":-9223372036854775808})", std::nullopt, ""},
        {R"({"revision":7.5})", Reason::numberDoesNotFit, "revision"},
        {R"({"revision":-0.5})", Reason::numberDoesNotFit, "revision"},
        {R"({"revision":9223372036854775808})", Reason::numberDoesNotFit, "revision"},
        {R"({"revision":1e300})", Reason::numberDoesNotFit, "revision"},
        {R"({"revision":"7"})", Reason::wrongKind, "revision"},
        {R"({"revision":true})", Reason::wrongKind, "revision"},
        {R"({"recurrence_interval":2.5})", Reason::numberDoesNotFit, "recurrence_interval"},
        {R"({"recurrence_interval":null})", std::nullopt, ""},
        {R"({"starred":1})", Reason::wrongKind, "starred"},
        {R"({"starred":0})", Reason::wrongKind, "starred"},
        {R"({"starred":"true"})", Reason::wrongKind, "starred"},
        {R"({"agent_claimed":"false"})", Reason::wrongKind, "agent_claimed"},
        {R"({"title":7})", Reason::wrongKind, "title"},
        {R"({"title":["T"]})", Reason::wrongKind, "title"},
        {R"({"due_date":20240101})", Reason::wrongKind, "due_date"},
        {R"({"title":null})", Reason::nullValue, "title"},
        {R"({"extra":{"deep":[1,2]},"another":null})", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overrides);
        JSONValue value = task(c.overrides);
        if (!c.failure) {
            EXPECT_NO_THROW(TaskRecord::decode(value));
            continue;
        }
        // EXPECT_THROW would check the type alone; catching the exception lets its reason, path
        // and message be compared too.
        try {
            TaskRecord::decode(value);
            ADD_FAILURE() << "read without failure";
        } catch (const RecordDecodeError& e) {
            EXPECT_EQ(e.reason(), *c.failure);
            EXPECT_EQ(e.path(), QString::fromLatin1(c.path));
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.path))) << e.message().toStdString();
        }
    }
    // The table only shows that 7.0 is accepted; this checks the value it yields.
    EXPECT_EQ(TaskRecord::decode(task(R"({"revision":7.0})")).revision, 7);
}

TEST(RecordCoding, ExtraKeysAreIgnoredAndLost)
{
    // The unknown key must not stop the known revision from being read, and neither form of output
    // may bring it back.
    TaskRecord t = TaskRecord::decode(task(R"({"server_only":"x","revision":3})"));
    EXPECT_EQ(t.revision, 3);
    EXPECT_FALSE(t.json().count(QStringLiteral("server_only")));
    EXPECT_FALSE(t.toJSON().find(QStringLiteral("server_only")));
}

TEST(RecordCoding, ReadingFailsWhenTheValueCannotBeWritten)
{
    JSONValue::Object o = *task("{}").objectValue();
    // Infinity has no JSON spelling, so the value is built in code rather than parsed. It sits
    // under a key the record ignores, yet decode still fails, and with JSONError instead of
    // RecordDecodeError.
    o.emplace(QStringLiteral("unknown"), JSONValue::array({std::numeric_limits<double>::infinity()}));
    EXPECT_THROW(TaskRecord::decode(JSONValue(o)), JSONError);
}

TEST(RecordCoding, NotAnObjectIsTheWrongKind)
{
    for (const char* text : {"[]", "null", "\"t1\"", "1"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TaskRecord::decode(JSONValue::parse(text)), RecordDecodeError);
    }
}

TEST(RecordCoding, BytesAreStandardBase64)
{
    const JSONValue note = JSONValue::parse(R"({"id":"n1","revision":0,"task_id":"t1","list_id":"l1","body":"",
        "plain_text":"","checklist":[],"checklist_total":0,"checklist_done":0})");
    auto withBody = [&](JSONValue body) {
        JSONValue::Object o = *note.objectValue();
        o.insert_or_assign(QStringLiteral("body"), std::move(body));
        return JSONValue(o);
    };

    // Holds all 256 byte values, so zero bytes, bytes above 127 and both + and / in the base64
    // text are exercised.
    const QByteArray every = [] {
        QByteArray b;
        for (int i = 0; i < 256; ++i)
            b.append(static_cast<char>(i));
        return b;
    }();
    // The lengths cover each padding: "a" is written YQ==, "ab" is YWI=, and 256 leaves 1 when
    // divided by 3, so it ends in == too.
    for (const QByteArray& body : {QByteArray(), QByteArray("a"), QByteArray("ab"), every}) {
        NoteRecord n = NoteRecord::decode(note);
        n.body = body;
        const JSONValue written = n.toJSON();
        EXPECT_EQ(*written[QStringLiteral("body")], JSONValue(QString::fromLatin1(body.toBase64())));
        EXPECT_EQ(NoteRecord::decode(JSONValue::parse(written.serialize())).body, body);
    }
    EXPECT_EQ(NoteRecord::decode(note).toJSON()[QStringLiteral("body")], JSONValue(""));

    // Missing or short padding, an inner space, a trailing newline, data after the padding and the
    // URL-safe letters - and _ are all refused. The last text decodes to four characters, so its
    // length is right and its non-ASCII letter rules it out.
    for (const char* bad : {"YQ", "YQ=", "Y Q==", "YQ==\n", "!!!!", "YQ==YQ==", "-_8=", "\xc3\xa9QQ="}) {
        SCOPED_TRACE(bad);
        try {
            NoteRecord::decode(withBody(JSONValue(QString::fromUtf8(bad))));
            ADD_FAILURE() << "invalid base64 was read";
        } catch (const RecordDecodeError& e) {
            EXPECT_EQ(e.reason(), RecordDecodeError::Reason::invalidBase64);
            EXPECT_EQ(e.path(), QStringLiteral("body"));
        }
    }
    EXPECT_THROW(NoteRecord::decode(withBody(JSONValue::array({}))), RecordDecodeError);
}

TEST(RecordCoding, NestedValuesAreReadStrictlyWithTheirPath)
{
    const char* base = R"({"id":"n1","revision":0,"task_id":"t1","list_id":"l1","body":"","plain_text":"",
        "checklist_total":0,"checklist_done":0,"checklist":%1})";
    struct Case {
        const char* checklist;
        const char* failingPath;
    };
    // Paths give zero-based positions in brackets and members after a dot: the second item lacks
    // checked, so the failure is at checklist[1].checked. An item of the wrong kind stops at
    // checklist[0]. A null failingPath marks input that must decode, with the extra member
    // dropped.
    const Case cases[] = {
        {R"([{"text":"a","checked":true},{"text":"b"}])", "checklist[1].checked"},
        {R"([{"text":"a","checked":1}])", "checklist[0].checked"},
        {R"([{"checked":false}])", "checklist[0].text"},
        {R"(["a"])", "checklist[0]"},
        {R"({"text":"a","checked":true})", "checklist"},
        {R"([{"text":"a","checked":false,"extra":1}])", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checklist);
        JSONValue v = JSONValue::parse(QString::fromLatin1(base).arg(QString::fromLatin1(c.checklist)).toUtf8());
        if (!c.failingPath) {
            EXPECT_EQ(NoteRecord::decode(v).checklist, std::vector<ChecklistItem>{ChecklistItem("a", false)});
            continue;
        }
        try {
            NoteRecord::decode(v);
            ADD_FAILURE() << "read without failure";
        } catch (const RecordDecodeError& e) {
            EXPECT_EQ(e.path(), QString::fromLatin1(c.failingPath));
        }
    }

    const char* prefBase = R"({"id":"p","revision":0,"user_id":"u","list_id":"l","sort":"manual","manual_order":%1})";
    auto pref = [&](const char* order) {
        return JSONValue::parse(QString::fromLatin1(prefBase).arg(QString::fromLatin1(order)).toUtf8());
    };
    // An empty order is a value, not an absent field, so both outputs must write it as [].
    ListPreferenceRecord empty = ListPreferenceRecord::decode(pref("[]"));
    EXPECT_TRUE(empty.manualOrder.isEmpty());
    EXPECT_EQ(empty.toJSON()[QStringLiteral("manual_order")], JSONValue::array({}));
    EXPECT_EQ(empty.json().at(QStringLiteral("manual_order")), JSONValue::array({}));
    try {
        ListPreferenceRecord::decode(pref(R"(["t1",2])"));
        ADD_FAILURE() << "read without failure";
    } catch (const RecordDecodeError& e) {
        EXPECT_EQ(e.path(), QStringLiteral("manual_order[1]"));
    }
}

TEST(RecordCoding, SyncJSONFillsAbsentEditableKeys)
{
    // With kind absent the record still counts as a to-do, yet toJSON() does not invent the key.
    TaskRecord t = TaskRecord::decode(task("{}"));
    EXPECT_FALSE(t.kindValue.has_value());
    EXPECT_TRUE(t.isTodo());
    EXPECT_FALSE(t.toJSON().find(QStringLiteral("kind")));
    EXPECT_FALSE(t.toJSON().find(QStringLiteral("due_date")));

    const JSONValue::Object synced = t.json();
    EXPECT_EQ(synced.at(QStringLiteral("kind")), JSONValue("todo"));
    for (const char* key : {"due_date", "recurrence_type", "recurrence_interval", "assignee_id", "url"})
        EXPECT_TRUE(synced.at(QString::fromLatin1(key)).isNull()) << key;
    EXPECT_FALSE(synced.count(QStringLiteral("completed_at")));
    EXPECT_FALSE(synced.count(QStringLiteral("created_at")));
    EXPECT_EQ(TaskRecord::decode(task(R"({"due_date":null})")).dueDate, std::nullopt);

    ReminderRecord r("r1", 0, "u1", "t1", "2024-01-01T09:00:00Z", std::nullopt, std::nullopt, std::nullopt,
        std::nullopt);
    // Five keys are required; the four optional ones are absent here and appear as null only in
    // json(), making nine.
    EXPECT_EQ(r.toJSON().objectValue()->size(), 5u);
    const JSONValue::Object reminder = r.json();
    EXPECT_EQ(reminder.size(), 9u);
    for (const char* key : {"mode", "day_offset", "local_time", "time_zone"})
        EXPECT_TRUE(reminder.at(QString::fromLatin1(key)).isNull()) << key;

    SettingRecord s = SettingRecord::decode(
        JSONValue::parse(R"({"id":"s","revision":0,"user_id":"u","key":"k","value":"true"})"));
    EXPECT_EQ(s.json().size(), 5u);
    EXPECT_THROW(SettingRecord::decode(
                     JSONValue::parse(R"({"id":"s","revision":0,"user_id":"u","key":"k","value":true})")),
        RecordDecodeError);
}

TEST(RecordCoding, LargeIntegersStayExactBelowTheIntegerRuleBound)
{
    // This is 10^15 - 1, below 2^53, so even a double holds it exactly. The text check also
    // requires plain digits; an exponent form would fail it.
    SubtaskRecord s("s1", 999999999999999, "t1", "l1", "x", false, "a0", std::nullopt);
    const QByteArray text = s.toJSON().serialize();
    EXPECT_TRUE(text.contains("\"revision\":999999999999999"));
    EXPECT_EQ(SubtaskRecord::decode(JSONValue::parse(text)).revision, 999999999999999);
}

} // namespace
} // namespace tf
