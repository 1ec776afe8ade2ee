#include "platform/sql/TextBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace tf::sql {
namespace {

std::optional<QString> takeOne(qsizetype units, const char* utf8)
{
    TextBlock block;
    block.reset(units);
    return block.take(utf8, static_cast<qsizetype>(std::strlen(utf8)));
}

TEST(TextBlockTest, TakesOnlyAsciiThatFits)
{
    const struct {
        qsizetype units;
        const char* utf8;
        bool taken;
    } cases[] = {
        {8, "abc", true},
        {4, "abc", true}, // exactly the text and its terminator
        {3, "abc", false},
        {8, "", false}, // empty texts keep the form the plain conversion gives them
        {8, "caf\xc3\xa9", false},
        {0, "abc", false},
    };
    for (const auto& c : cases) {
        const std::optional<QString> text = takeOne(c.units, c.utf8);
        EXPECT_EQ(text.has_value(), c.taken) << c.utf8 << " in " << c.units;
        if (text) {
            EXPECT_EQ(*text, QString::fromUtf8(c.utf8));
        }
    }
}

// Strings of one block behave as strings of their own: each ends in a
// terminator, and changing one leaves its neighbours be.
TEST(TextBlockTest, StringsShareTheBlockButNotTheirText)
{
    TextBlock block;
    block.reset(32);
    QString alpha = *block.take("alpha", 5);
    QString beta = *block.take("beta", 4);
    const QString gamma = *block.take("gamma", 5);
    block.reset(0);

    EXPECT_EQ(alpha.utf16()[5], u'\0');
    EXPECT_EQ(beta.utf16()[4], u'\0');
    alpha.append(QStringLiteral("XYZ"));
    beta[0] = QLatin1Char('B');
    EXPECT_EQ(alpha, QStringLiteral("alphaXYZ"));
    EXPECT_EQ(beta, QStringLiteral("Beta"));
    EXPECT_EQ(gamma, QStringLiteral("gamma"));
}

// A string left alone in its block may grow at either end, over the texts
// that are gone.
TEST(TextBlockTest, ALoneStringGrowsInPlace)
{
    TextBlock block;
    block.reset(32);
    std::optional<QString> one = block.take("one", 3);
    QString two = *block.take("two", 3);
    block.reset(0);
    one.reset();
    two.prepend(QStringLiteral("<"));
    two.append(QStringLiteral(" and some more"));
    EXPECT_EQ(two, QStringLiteral("<two and some more"));
    two.append(QString(40, QLatin1Char('!')));
    EXPECT_EQ(two.size(), 58);
    EXPECT_EQ(two.utf16()[58], u'\0');
}

} // namespace
} // namespace tf::sql
