/*
 * Checks the strings made from stored blocks: kind names, text cut by a mark's range, and the list
 * of marks over a page. The first two run through tables whose case name is printed on a failure,
 * and a failed case does not stop the ones after it.
 */
#include "app/automation/facts/page/StoredPageFacts.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

namespace storedFacts = app::StoredPageFacts;

TEST(StoredPageFacts, KindsNameTheStyleOnlyWhenThereIsOne)
{
    struct Case {
        const char* name;
        PageBlock block;
        QString expected;
    };
    // Both branches of the name are covered: a text block with and without a style, and kinds
    // other than text, which come out as the bare kind.
    const Case cases[] = {
        {"text without a style", PageBlock::textBlock(QStringLiteral("Hi"), std::nullopt, {}, QStringLiteral("a")),
            QStringLiteral("text")},
        {"a quote", PageBlock::textBlock(QStringLiteral("Said"), PageBlock::Style::quote, {}, QStringLiteral("b")),
            QStringLiteral("text.quote")},
        {"a subheading",
            PageBlock::textBlock(QStringLiteral("Top"), PageBlock::Style::subheading, {}, QStringLiteral("c")),
            QStringLiteral("text.subheading")},
        {"a subtask", PageBlock::child(PageBlock::Kind::subtask, QStringLiteral("s-1"), QStringLiteral("d")),
            QStringLiteral("subtask")},
        {"a divider", PageBlock::divider(QStringLiteral("e")), QStringLiteral("divider")},
        {"a link", PageBlock::child(PageBlock::Kind::link, QStringLiteral("l-1"), QStringLiteral("f")),
            QStringLiteral("link")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(storedFacts::kindName(c.block), c.expected) << c.name;
}

// Offsets count scalars: an emoji outside the basic plane is one.
TEST(StoredPageFacts, MarkedTextIsCutInScalarsAndClampedToTheText)
{
    struct Case {
        const char* name;
        QString text;
        std::int64_t start;
        std::int64_t end;
        QString expected;
    };
    const QString fence = QStringLiteral("Paint fence");
    // Four scalars but five UTF-16 units. Cutting 2 to 4 by units would start in the middle of the
    // emoji's surrogate pair instead of giving "bc".
    const QString emoji = QStringLiteral("a\U0001F600bc");
    // The damaged ranges show both clamps at work: -3 to 2 becomes 0 to 2 and keeps "Pa", while -5
    // to -1 becomes 0 to 0 and keeps nothing. An expected QString() matches any empty result,
    // since Qt compares null and empty strings as equal.
    const Case cases[] = {
        {"the first four of eleven", fence, 0, 4, QStringLiteral("Pain")},
        {"inside", fence, 6, 11, QStringLiteral("fence")},
        {"an end past the text gives the rest", fence, 6, 40, QStringLiteral("fence")},
        {"a start past the text", fence, 20, 30, QString()},
        {"empty", fence, 3, 3, QString()},
        {"after an emoji", emoji, 2, 4, QStringLiteral("bc")},
        {"the emoji whole", emoji, 1, 2, QStringLiteral("\U0001F600")},
        {"a negative start keeps what lies in the text", fence, -3, 2, QStringLiteral("Pa")},
        {"an end before the start", fence, 5, 2, QString()},
        {"both negative", fence, -5, -1, QString()},
        {"no text", QString(), 0, 4, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(storedFacts::markedText(c.text, c.start, c.end), c.expected) << c.name;
}

TEST(StoredPageFacts, MarksListEveryBlocksMarksInOrder)
{
    // The subtask between the two text blocks has no marks and must add no entry, so the third
    // string comes straight from the last block. Two marks on the first block check the order
    // within a block as well as across blocks.
    const std::vector<PageBlock> blocks{
        PageBlock::textBlock(QStringLiteral("Paint fence"), std::nullopt,
            {PageMark(PageMark::Name::bold, 0, 4), PageMark(PageMark::Name::italic, 6, 11)}, QStringLiteral("a")),
        PageBlock::child(PageBlock::Kind::subtask, QStringLiteral("s-1"), QStringLiteral("b")),
        PageBlock::textBlock(QStringLiteral("code here"), std::nullopt, {PageMark(PageMark::Name::code, 0, 4)},
            QStringLiteral("c")),
    };
    EXPECT_EQ(storedFacts::markTexts(blocks),
        QStringList({QStringLiteral("bold:Pain"), QStringLiteral("italic:fence"), QStringLiteral("code:code")}));
    // A page without blocks gives an empty list, not a list with an empty string.
    EXPECT_TRUE(storedFacts::markTexts({}).isEmpty());
}

} // namespace
} // namespace tf::testing
