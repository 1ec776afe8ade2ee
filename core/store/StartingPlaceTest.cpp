/*
 * Runs the choice on plain lists, without a store, through one table of sidebar orders and open
 * counts.
 */
#include "core/store/StartingPlace.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tf {
namespace {

using StartingPlace::List;

TEST(StartingPlace, ForNewAccount)
{
    struct Case {
        const char* name;
        std::vector<List> lists;
        std::optional<QString> expected;
    };
    // Order decides between busy lists, not the count: b with 1 open to-do wins over a with 5. The
    // inbox with 1 still goes before an earlier list with 2.
    const std::vector<Case> cases{
        {"inbox with open to-dos", {{"a", false, 2}, {"in", true, 1}}, QStringLiteral("in")},
        {"empty inbox, a later list with open to-dos", {{"in", true, 0}, {"a", false, 0}, {"b", false, 3}},
            QStringLiteral("b")},
        {"first busy list in sidebar order", {{"b", false, 1}, {"in", true, 0}, {"a", false, 5}}, QStringLiteral("b")},
        {"nothing open anywhere", {{"in", true, 0}, {"a", false, 0}}, QStringLiteral("in")},
        {"no inbox", {{"a", false, 4}}, std::nullopt},
        {"no lists", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StartingPlace::forNewAccount(c.lists), c.expected);
    }
}

} // namespace
} // namespace tf
