/*
 * Checks the bar's memory with one table of cases, each giving a key, the earlier entries, a limit
 * and the exact list expected. The cases cover new and known keys, repeated copies of the key,
 * limits that cut and limits of zero or less.
 */
#include "core/themes/CommandBarSections.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(CommandBarSections, RememberPutsTheKeyFirstOnceAndKeepsTheLimit)
{
    struct Case {
        const char* name;
        QString key;
        QStringList entries;
        qsizetype keep;
        QStringList expected;
    };
    // Exactly as long as the limit used with it, so putting "x" in front makes nine entries and
    // pushes out "h".
    const QStringList eight{"a", "b", "c", "d", "e", "f", "g", "h"};
    const Case cases[] = {
        {"into nothing", "x", {}, 8, {"x"}},
        {"a new key goes in front", "x", {"a", "b"}, 8, {"x", "a", "b"}},
        {"a known key moves to the front", "b", {"a", "b", "c"}, 8, {"b", "a", "c"}},
        {"already first", "a", {"a", "b"}, 8, {"a", "b"}},
        {"every copy of the key goes", "a", {"b", "a", "c", "a"}, 8, {"a", "b", "c"}},
        {"one past the limit drops the oldest", "x", eight, 8, {"x", "a", "b", "c", "d", "e", "f", "g"}},
        {"a longer list is cut too", "b", eight + QStringList{"i", "j"}, 8, {"b", "a", "c", "d", "e", "f", "g", "h"}},
        {"keep 0", "x", {"a"}, 0, {}},
        {"a negative keep keeps nothing", "x", {"a"}, -1, {}},
        {"the empty key is a key", "", {"", "a"}, 8, {"", "a"}},
    };
    // The case's name is printed on failure, as all cases share one assertion.
    for (const Case& c : cases) {
        EXPECT_EQ(CommandBarSections::remember(c.key, c.entries, c.keep), c.expected) << c.name;
    }
}

} // namespace
} // namespace tf
