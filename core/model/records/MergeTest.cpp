/*
 * Checks the three-way merge with a table of small JSON texts. Each case is parsed, merged and
 * compared with the expected object, and its name is traced so that a failure tells which case
 * broke.
 */
#include "core/model/records/Merge.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// The text must hold a JSON object, since the result is dereferenced unchecked. Returning by value
// copies the object before the temporary that owns it is destroyed.
JSONValue::Object obj(const char* text)
{
    return *JSONValue::parse(text).objectValue();
}

TEST(Merge, LocalEditsOfEditableKeysWin)
{
    const QStringList taskKeys = {"title", "due_date", "position", "checklist"};
    struct Case {
        const char* name;
        // No value means that no earlier server copy is known, which differs from "{}", a known
        // copy without keys. With mine {"title":null} and theirs {"title":"t"}, "{}" gives "t"
        // because null equals the missing key, while no value would give null.
        std::optional<const char*> base;
        const char* mine;
        const char* theirs;
        QStringList editable;
        const char* expected;
    };
    // In the first case title, due_date, position and checklist are all taken from mine, three of
    // them as null, but revision is not in the list and so stays 5 from the server. The checklist
    // case shows that a value is replaced as a whole: the server's new item "c" is lost because
    // mine changed the checked flag of "a".
    const Case cases[] = {
        {"no base: every editable key from mine, missing ones as null", std::nullopt,
            R"({"title":"mine","revision":1})", R"({"title":"theirs","due_date":"2024-01-01","revision":5})",
            taskKeys, R"({"title":"mine","due_date":null,"position":null,"checklist":null,"revision":5})"},
        {"both changed the title: mine wins", R"({"title":"base"})", R"({"title":"mine"})",
            R"({"title":"theirs"})", {"title"}, R"({"title":"mine"})"},
        {"only the server changed it: theirs wins", R"({"title":"base"})", R"({"title":"base"})",
            R"({"title":"theirs"})", {"title"}, R"({"title":"theirs"})"},
        {"unchanged locally and missing on the server: stays missing", R"({"title":"base","id":"x"})",
            R"({"title":"base"})", R"({"id":"x"})", {"title"}, R"({"id":"x"})"},
        {"cleared locally: null wins", R"({"due_date":"2024-01-01"})", R"({"due_date":null})",
            R"({"due_date":"2024-02-02"})", {"due_date"}, R"({"due_date":null})"},
        {"3 and 3.0 are the same number", R"({"n":3.0})", R"({"n":3})", R"({"n":4})", {"n"}, R"({"n":4})"},
        {"text 3 differs from number 3", R"({"n":3})", R"({"n":"3"})", R"({"n":4})", {"n"}, R"({"n":"3"})"},
        {"canonically equivalent text is no change", "{\"t\":\"caf\\u00e9\"}", "{\"t\":\"cafe\\u0301\"}",
            R"({"t":"server"})", {"t"}, R"({"t":"server"})"},
        {"a changed checklist comes whole from mine",
            R"({"checklist":[{"text":"a","checked":false},{"text":"b","checked":false}]})",
            R"({"checklist":[{"text":"a","checked":true},{"text":"b","checked":false}]})",
            R"({"checklist":[{"text":"a","checked":false},{"text":"c","checked":false}]})", {"checklist"},
            R"({"checklist":[{"text":"a","checked":true},{"text":"b","checked":false}]})"},
        {"revision is never editable", R"({"revision":1,"title":"b"})", R"({"revision":2,"title":"b"})",
            R"({"revision":7,"title":"b"})", {"title"}, R"({"revision":7,"title":"b"})"},
        {"keys of mine outside editable never reach the result", R"({})", R"({"local":1,"title":"m"})",
            R"({"server":2})", {"title"}, R"({"server":2,"title":"m"})"},
        {"empty editable list copies theirs", R"({"a":1})", R"({"a":2})", R"({"a":3,"b":4})", {},
            R"({"a":3,"b":4})"},
        {"key missing from base counts as null", R"({})", R"({"title":null})", R"({"title":"t"})", {"title"},
            R"({"title":"t"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty unless the case gives a base, so the merge really sees the no-base path.
        std::optional<JSONValue::Object> base;
        if (c.base)
            base = obj(*c.base);
        JSONValue::Object result = Merge::threeWay(base, obj(c.mine), obj(c.theirs), c.editable);
        EXPECT_EQ(JSONValue(result), JSONValue(obj(c.expected))) << JSONValue(result).description().toStdString();
    }
}

} // namespace
} // namespace tf
