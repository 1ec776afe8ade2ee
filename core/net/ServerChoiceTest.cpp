/*
 * Checks which server choices are offered, which one a preset selects, and which address a choice
 * or typed text leads to. The larger tests run through tables of cases, with a trace that names
 * the failing row.
 */
#include "core/net/ServerChoice.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using C = ServerChoice;

TEST(ServerChoiceTest, choicesOffered)
{
    // thisMac is true here and still not offered, because development is false.
    EXPECT_EQ(C::choices(false, true), (QList<C> {C::production, C::other}));
    EXPECT_EQ(C::choices(true, false), (QList<C> {C::production, C::staging, C::other}));
    EXPECT_EQ(C::choices(true, true), (QList<C> {C::production, C::staging, C::thisMac, C::other}));
    EXPECT_EQ(C::choices(true, std::nullopt), (QList<C> {C::production, C::staging, C::thisMac, C::other}));
}

TEST(ServerChoiceTest, titlesAndRawValues)
{
    EXPECT_EQ(C(C::other).title(), QStringLiteral("Other\u2026"));
    EXPECT_EQ(C(C::thisMac).title(), QStringLiteral("This Mac (development)"));
    for (C choice : C::allCases()) {
        // Each raw value must lead back to its own choice, so a choice added to allCases() is
        // covered without a new line here.
        EXPECT_EQ(C::fromRawValue(choice.rawValue()), choice);
    }
    EXPECT_FALSE(C::fromRawValue("Production"));
    EXPECT_FALSE(C(C::other).url());
}

TEST(ServerChoiceTest, initialChoiceFromAPreset)
{
    struct Case {
        const char* name;
        std::optional<QString> preset;
        bool development;
        std::optional<bool> thisMac;
        C choice;
        QString other;
    };
    // Looks the former address up by its choice, so the test does not repeat the address.
    const QString former = C::formerURLs().key(C::production);
    // The rows cover each way out of initial(): a match on offer, a former address, free text and
    // no usable preset. The staging address outside development becomes other and keeps its text,
    // so the user still sees where the preset pointed. " // " is empty after trimming, and with
    // thisMac false the default is production.
    const std::vector<Case> cases {
        {"staging with slash and line break", C::stagingURL() + "/\n", true, std::nullopt, C::staging, ""},
        {"staging not offered", C::stagingURL(), false, std::nullopt, C::other, C::stagingURL()},
        {"former production address", former, false, std::nullopt, C::production, ""},
        {"placeholder, thisMac offered", QStringLiteral("$(TF_SERVER_URL)"), true, std::nullopt, C::thisMac, ""},
        {"placeholder, thisMac not offered", QStringLiteral("$(TF_SERVER_URL)"), false, std::nullopt, C::production, ""},
        {"no preset", std::nullopt, false, std::nullopt, C::production, ""},
        {"only slashes", QStringLiteral(" // "), true, false, C::production, ""},
        {"typed address", QStringLiteral("  https://tf.example.org/ "), false, std::nullopt, C::other, "https://tf.example.org"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto initial = C::initial(c.preset, c.development, c.thisMac);
        EXPECT_EQ(initial.choice, c.choice);
        EXPECT_EQ(initial.other, c.other);
    }
}

TEST(ServerChoiceTest, addressOfAChoiceOrATypedText)
{
    struct Case {
        C choice;
        QString other;
        std::optional<QString> expected;
    };
    // The typed text matters for other alone, as the "ignored" row shows. The two plain http rows
    // differ just in the host: loopback passes, another machine gives none.
    const std::vector<Case> cases {
        {C::production, "ignored", C::productionURL()},
        {C::thisMac, "", C::thisMacURL()},
        {C::other, " tf.example.org:8443 ", "https://tf.example.org:8443"},
        {C::other, "ftp://tf.example.org", std::nullopt},
        {C::other, "   ", std::nullopt},
        {C::other, "https://", std::nullopt},
        {C::other, "http://127.0.0.1:4780", "http://127.0.0.1:4780"},
        // The session would travel in clear to another machine.
        {C::other, "http://tf.example.org", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other.toStdString());
        const auto address = C::address(c.choice, c.other);
        // Must stop the test on a mismatch, because *c.expected is read below whenever there is an
        // address.
        ASSERT_EQ(address.has_value(), c.expected.has_value());
        if (address) {
            EXPECT_EQ(address->toString(), *c.expected);
        }
    }
}

} // namespace
} // namespace tf
