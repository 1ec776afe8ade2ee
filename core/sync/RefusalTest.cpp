/*
 * Pins down in two tables how a refusal is worded: the first feeds error bodies to reason(), the
 * second feeds settings and reasons to message(). A row holds a name, the input and the expected
 * result, and the loop puts the name into the failure output. A new rule for either text can thus
 * be covered by adding a row.
 */
#include "core/sync/Refusal.h"

#include "core/net/ApiError.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// Builds {"fields": {...}} from the given members, so a row shows just the keys and values that
// matter.
JSONValue fields(std::initializer_list<std::pair<const QString, JSONValue>> members)
{
    return JSONValue::object({{"fields", JSONValue::object(members)}});
}

TEST(RefusalTest, TheReasonIsTheMessageElseTheFirstFieldTextElseTheCode)
{
    struct Case {
        const char* name;
        JSONValue body;
        // std::nullopt stands for a body with no usable text, where message() leaves the reason
        // out.
        std::optional<QString> expected;
    };
    // A number as "message" does not count as text, so the code "invalid" is used. In [1, "later"]
    // the first element is no text, and the later one is not looked at: the search goes on to key
    // "b" and finds "y". A plain text in place of an array is passed over too.
    const Case cases[] = {
        {"message", JSONValue::object({{"message", "Too long"}, {"error", "invalid"}}), QStringLiteral("Too long")},
        {"number message falls through", JSONValue::object({{"message", 3}, {"error", "invalid"}}),
         QStringLiteral("invalid")},
        {"first field by key order", fields({{"title", JSONValue::array({"is blank"})}, {"due", JSONValue::array({"is late", "x"})}}),
         QStringLiteral("is late")},
        {"empty array skipped", fields({{"a", JSONValue::array({})}, {"b", JSONValue::array({"x"})}}), QStringLiteral("x")},
        {"number first element skipped", fields({{"a", JSONValue::array({1, "later"})}, {"b", JSONValue::array({"y"})}}),
         QStringLiteral("y")},
        {"fields not an object", JSONValue::object({{"fields", JSONValue::array({"x"})}, {"error", "bad"}}),
         QStringLiteral("bad")},
        {"field value not an array", JSONValue::object({{"fields", JSONValue::object({{"a", "x"}})}}), std::nullopt},
        {"null body", JSONValue(), std::nullopt},
        {"text body", JSONValue("oops"), std::nullopt},
        {"array body", JSONValue::array({"message"}), std::nullopt},
        {"code only", JSONValue::object({{"error", "no_route"}}), QStringLiteral("no_route")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The status is the same for all rows because reason() reads only the message, the body
        // and the code.
        EXPECT_EQ(Refusal::reason(ApiError(422, c.body)), c.expected);
    }
}

TEST(RefusalTest, TheSentenceNamesOnlySettingsAndFollowsTheReason)
{
    using Settings = std::map<QString, QString>;
    struct Case {
        const char* name;
        EntityType type;
        Settings settings;
        std::optional<QString> reason;
        QString expected;
    };
    // Theme values keep their case ("dusk") while others gain a capital ("serif" becomes "Serif").
    // With several settings one is named: "theme", "appearance", "font", else the smallest key, so
    // "badge" wins over "zoom". The decomposed row starts with two code units that form one
    // character; the accent must stay behind the capital. The placeholder row makes sure that "%1"
    // in a reason is not filled in.
    const Case cases[] = {
        {"to-do with reason", EntityType::task, {}, QStringLiteral("R"), QStringLiteral("The server didn't save a change: R.")},
        {"list without reason", EntityType::list, {}, std::nullopt, QStringLiteral("The server didn't save a change.")},
        {"theme not allowed, value as stored", EntityType::setting, {{"theme", "dusk"}}, QStringLiteral("is not allowed"),
         QStringLiteral("The server doesn't know the theme \u201Cdusk\u201D, so it wasn't saved. The server may need updating.")},
        {"not allowed with more words", EntityType::setting, {{"font", "serif"}},
         QStringLiteral("is not allowed for this plan"),
         QStringLiteral("The server doesn't know the font \u201CSerif\u201D, so it wasn't saved. The server may need updating.")},
        {"underscores become blanks", EntityType::setting, {{"new_todo_position", "top"}}, std::nullopt,
         QStringLiteral("The server didn't save the new todo position \u201CTop\u201D.")},
        {"other reason", EntityType::setting, {{"week_start", "monday"}}, QStringLiteral("is too long"),
         QStringLiteral("The server didn't save the week start \u201CMonday\u201D: is too long.")},
        {"appearance before font", EntityType::setting, {{"font", "serif"}, {"appearance", "dark"}}, std::nullopt,
         QStringLiteral("The server didn't save the appearance \u201CDark\u201D.")},
        {"theme before all", EntityType::setting, {{"appearance", "dark"}, {"theme", "dusk"}, {"a", "b"}}, std::nullopt,
         QStringLiteral("The server didn't save the theme \u201Cdusk\u201D.")},
        {"else the smallest key", EntityType::setting, {{"zoom", "2"}, {"badge", "on"}}, std::nullopt,
         QStringLiteral("The server didn't save the badge \u201COn\u201D.")},
        {"accented first letter", EntityType::setting, {{"language", "\u00E9cole"}}, std::nullopt,
         QStringLiteral("The server didn't save the language \u201C\u00C9cole\u201D.")},
        {"decomposed first character upper-cased whole", EntityType::setting, {{"language", "e\u0301cole"}}, std::nullopt,
         QStringLiteral("The server didn't save the language \u201CE\u0301cole\u201D.")},
        {"empty value", EntityType::setting, {{"language", ""}}, std::nullopt,
         QStringLiteral("The server didn't save the language \u201C\u201D.")},
        {"a reason holding a placeholder stays as it is", EntityType::task, {}, QStringLiteral("%1 wrong"),
         QStringLiteral("The server didn't save a change: %1 wrong.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // message() never reads the type: whether a setting is named depends on the settings map
        // alone.
        EXPECT_EQ(Refusal(c.type, c.settings, c.reason, 422).message(), c.expected);
    }
}

} // namespace
} // namespace tf
