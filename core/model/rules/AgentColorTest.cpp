/*
 * Pins the colour table, the choice of an agent's colour, the choice for a new agent and the
 * reading of hex text. Each test walks a table of inputs and expected results. The ids in the
 * second test were picked by their hash remainder, so their expected colours also depend on the
 * index order that the first test fixes.
 */
#include "core/model/rules/AgentColor.h"

#include "core/model/records/UserRecord.h"

#include <gtest/gtest.h>

#include <optional>

namespace tf {

// GoogleTest finds this through argument-dependent lookup, so it has to be in AgentColor's own
// namespace. A failed comparison then prints a word such as "teal".
inline void PrintTo(AgentColor color, std::ostream* os)
{
    *os << color.rawValue().toStdString();
}

namespace {

TEST(AgentColor, SixColoursInIndexOrderWithTheirShades)
{
    struct Case {
        const char* raw;
        const char* name;
        const char* light;
        const char* dark;
    } cases[] = {
        {"violet", "Violet", "#8968DF", "#A792F2"},
        {"amber", "Amber", "#CC841D", "#E3A54A"},
        {"teal", "Teal", "#28998A", "#52C2B1"},
        {"coral", "Coral", "#DB5D48", "#F08672"},
        {"blue", "Blue", "#4989D5", "#7FB0EE"},
        {"pink", "Pink", "#CF5999", "#EB8CC0"},
    };
    // An assertion rather than an expectation, because the loop below uses one index for both
    // arrays.
    ASSERT_EQ(AgentColor::allCases().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const AgentColor color = AgentColor::allCases()[i];
        const Case& c = cases[i];
        EXPECT_EQ(color.rawValue(), QString::fromLatin1(c.raw));
        EXPECT_EQ(color.name(), QString::fromLatin1(c.name));
        EXPECT_EQ(color.hex(false), QString::fromLatin1(c.light));
        EXPECT_EQ(color.hex(true), QString::fromLatin1(c.dark));
        EXPECT_EQ(AgentColor::fromRawValue(QString::fromLatin1(c.raw)), color);
        // The capitalised name is for display and must not parse back, so "Violet" gives no
        // colour.
        EXPECT_EQ(AgentColor::fromRawValue(QString::fromLatin1(c.name)), std::nullopt);
    }
    EXPECT_EQ(AgentColor::eyesHex(false), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(AgentColor::eyesHex(true), QStringLiteral("#1D2320"));
}

TEST(AgentColor, StoredWordElseTheIdsColour)
{
    // FNV-1a of "ag-1" is 1 modulo 6, of "ag-7" 5, of "a" 4.
    struct Case {
        // A key that is present but not one of the words, such as "Teal" or "green", must give the
        // same colour as no key: amber for "ag-1", whose remainder is 1.
        std::optional<QString> key;
        const char* id;
        AgentColor expected;
    } cases[] = {
        {QStringLiteral("teal"), "ag-1", AgentColor::teal},
        {QStringLiteral("pink"), "ag-1", AgentColor::pink},
        {QStringLiteral("Teal"), "ag-1", AgentColor::amber},
        {QStringLiteral("teal "), "ag-1", AgentColor::amber},
        {QStringLiteral("green"), "ag-1", AgentColor::amber},
        {QString(), "ag-1", AgentColor::amber},
        {std::nullopt, "ag-1", AgentColor::amber},
        {std::nullopt, "ag-7", AgentColor::pink},
        {std::nullopt, "a", AgentColor::blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.value_or(QStringLiteral("(none)")).toStdString() + " " + c.id);
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(AgentColor::of(c.key, id), c.expected);
        // Asking twice must give the same answer, as the colour depends on nothing but the key and
        // the id.
        EXPECT_EQ(AgentColor::of(c.key, id), AgentColor::of(c.key, id));
        // The last argument is the stored colour word, so the overload taking a record must agree
        // with the one taking key and id.
        const UserRecord agent(id, 1, std::nullopt, QStringLiteral("Scout"), QStringLiteral("s@example.com"),
            std::nullopt, QStringLiteral("agent"), std::nullopt, c.key);
        EXPECT_EQ(AgentColor::of(agent), c.expected);
    }
}

TEST(AgentColor, NextIsTheLeastUsedWithTiesToTheEarlier)
{
    using C = AgentColor;
    struct Case {
        std::vector<AgentColor> used;
        AgentColor expected;
    } cases[] = {
        {{}, C::violet},
        {{C::violet}, C::amber},
        {{C::violet, C::violet, C::amber}, C::teal},
        {{C::amber, C::amber}, C::violet},
        {{C::violet, C::amber, C::teal, C::coral, C::blue, C::pink}, C::violet},
        {{C::pink, C::violet, C::amber, C::teal, C::coral, C::blue, C::violet}, C::amber},
        {{C::violet, C::amber, C::teal, C::coral, C::blue}, C::pink},
    };
    // In the row of seven, violet occurs twice and the others once, so amber is the first with the
    // lowest count. With five colours used once, pink wins with none.
    for (const Case& c : cases)
        EXPECT_EQ(AgentColor::next(c.used), c.expected);
}

TEST(AgentColor, ComponentsOfHexTextAndBlackForAnythingElse)
{
    // CF, 59 and 99 are 207, 89 and 153. Short text fills the low bits, so "#ff" is pure blue,
    // while nine digits as in "#1FFFFFFFF" pass 32 bits and give black.
    struct Case {
        const char* text;
        AgentColor::RGB expected;
    } cases[] = {
        {"#CF5999", {207.0 / 255, 89.0 / 255, 153.0 / 255}},
        {"#cf5999", {207.0 / 255, 89.0 / 255, 153.0 / 255}},
        {"#FFFFFF", {1, 1, 1}},
        {"#ff", {0, 0, 1}},
        // The first character is dropped whatever it is; only bits 0 to 23 count.
        {"x1D2320", {29.0 / 255, 35.0 / 255, 32.0 / 255}},
        {"#FF1D2320", {29.0 / 255, 35.0 / 255, 32.0 / 255}},
        {"#", {0, 0, 0}},
        {"", {0, 0, 0}},
        {"#CF59 99", {0, 0, 0}},
        {"#0xCF5999", {0, 0, 0}},
        {"#+CF5999", {0, 0, 0}},
        {"#ZZZZZZ", {0, 0, 0}},
        {"#1FFFFFFFF", {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgentColor::rgb(QString::fromLatin1(c.text)), c.expected) << c.text;
    for (AgentColor color : AgentColor::allCases()) {
        const AgentColor::RGB rgb = AgentColor::rgb(color.hex(false));
        // Unreadable text comes out as black, so a light shade with a mistyped digit such as "G"
        // would be caught here.
        EXPECT_NE(rgb, (AgentColor::RGB{0, 0, 0})) << color.rawValue().toStdString();
    }
}

} // namespace
} // namespace tf
