// The instructions a connecting agent receives.

#include "core/agents/MCPInstructions.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QStringList>

namespace tf::testing {
namespace {

TEST(MCPInstructionsTest, FiveParagraphsOfFixedText)
{
    const QString& text = MCPInstructions::text();
    const QByteArray bytes = text.toUtf8();
    // Counted in UTF-8 bytes, not in characters: the "…" in the link example adds three here but
    // one to text.size().
    EXPECT_EQ(bytes.size(), 2648);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Stops the test on a wrong count, because the at() calls below would read outside the list.
    // The last line has no newline after it, so split() yields no empty sixteenth entry.
    ASSERT_EQ(lines.size(), 15);
    for (int empty : {1, 9, 11, 13})
        EXPECT_TRUE(lines.at(empty).isEmpty()) << empty;
    EXPECT_TRUE(lines.at(0).startsWith("Tallyforge is a to-do app (a rebuild of Vellumtask). Lists hold"));
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("A tf://task/… link someone pastes names a to-do")));
    EXPECT_EQ(lines.at(2), "Make what's asked for in the shape that fits:");
    EXPECT_EQ(lines.at(8), "When someone asks for \"a list\", make a list (for someone else, made for them with for), "
                           "not a to-do.");
    EXPECT_TRUE(lines.at(10).contains("\"[ ] title\" subtasks, an address alone on its line (a link), \"---\" "
                                      "dividers and ``` code fences"));
    EXPECT_TRUE(lines.at(14).endsWith("you have no Inbox of your own, so \"Inbox\" means theirs."));
    EXPECT_EQ(text.back(), QLatin1Char('.'));
    // Sixteen hex digits are the first eight bytes of the digest. They catch a change the spot
    // checks miss, such as one letter swapped for another at the same length.
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16),
        QByteArray("4027780f9792beeb"));
}

} // namespace
} // namespace tf::testing
