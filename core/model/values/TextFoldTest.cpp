/*
 * Runs `folded` over a table of case and accent variants in English, then over one Turkish
 * capital.
 */
#include "core/model/values/TextFold.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(TextFold, CaseAndAccentsFoldAway)
{
    struct Case {
        const char* text;
        const char* folded;
    };
    // "ß" grows to "ss" under full case folding, and "Ø" loses only its case, having no mark to
    // strip.
    const Case cases[] = {
        {"Caf\u00E9", "cafe"},
        {"CAFE\u0301", "cafe"},
        {"\u00C5ngstr\u00F6m", "angstrom"},
        {"Stra\u00DFe", "strasse"},
        {"na\u00EFve R\u00E9sum\u00E9", "naive resume"},
        {"\u0130stanbul", "istanbul"},
        {"\u00D8re", "\u00F8re"},
        {"", ""},
    };
    // A named locale keeps the machine's default out of the result.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const Case& c : cases)
        EXPECT_EQ(Text::folded(QString::fromUtf8(c.text), english), QString::fromUtf8(c.folded)) << c.text;
    // A Turkish capital I folds to the dotless i.
    EXPECT_EQ(Text::folded(QStringLiteral("I"), QLocale(QLocale::Turkish)), QString::fromUtf8("\u0131"));
}

} // namespace
} // namespace tf
