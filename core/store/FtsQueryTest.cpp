/*
 * Pins the exact match expressions made from typed text: how it splits into words, how they are
 * quoted, and which repeats go.
 */
#include "core/store/FtsQuery.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf {
namespace {

TEST(FtsQuery, PrefixPhrases)
{
    struct Case {
        QString query;
        QString expected;
    };
    // Repeats are compared with case: the second milk is dropped, MILK stays. An e followed by a
    // combining accent is one grapheme cluster, so the accent does not end the word.
    const std::vector<Case> cases{
        {"Buy milk!", R"("Buy"* "milk"*)"},
        {"don't", R"("don"* "t"*)"},
        {R"("quoted" OR NOT x*)", R"("quoted"* "OR"* "NOT"* "x"*)"},
        {"café 42", R"("café"* "42"*)"},
        {QString::fromUtf8("cafe\u0301"), QString::fromUtf8("\"cafe\u0301\"*")},
        {"a-b_c", R"("a"* "b"* "c"*)"},
        {"milk, more milk and MILK", R"("milk"* "more"* "and"* "MILK"*)"},
        {R"(x "x" x")", R"("x"*)"},
        {"  !!! ... # ", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(FtsQuery::prefixPhrases(c.query), c.expected);
    }
}

TEST(FtsQuery, PhraseDoublesQuotationMarks)
{
    EXPECT_EQ(FtsQuery::phrase("work"), R"("work")");
    EXPECT_EQ(FtsQuery::phrase(R"(wo"rk)"), R"("wo""rk")");
    EXPECT_EQ(FtsQuery::phrase(""), R"("")");
}

} // namespace
} // namespace tf
