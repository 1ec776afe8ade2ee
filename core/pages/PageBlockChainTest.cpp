/*
 * Checks the chain against the vector's own edits by replaying random steps on both and comparing
 * the pages that result. The chain changes at once with each step, while the same steps are
 * collected as edits and applied to the starting page in one go at the end. A second test fixes
 * page positions after a move, with repeated and differently spelled ids.
 */
#include "core/pages/PageBlockChain.h"

#include "core/pages/PageText.h"
#include "testing/pages/PageTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace tf;
using namespace tf::PageTest;

namespace {

// Ids that repeat, one spelled decomposed and precomposed, and one that no
// block has: the chain must find the same block the vector's edits find.
const QString names[] = {"a", "b", "c", "d", QString::fromUtf8("e\u0301"), QString::fromUtf8("\u00e9"), "gone"};

QString someName(std::mt19937& random)
{
    return names[std::uniform_int_distribution<std::size_t>(0, std::size(names) - 1)(random)];
}

std::optional<QString> someAfter(std::mt19937& random)
{
    // One time in six there is no anchor, which asks for the start of the page.
    if (std::uniform_int_distribution<int>(0, 5)(random) == 0) {
        return std::nullopt;
    }
    return someName(random);
}

} // namespace

TEST(PageBlockChain, PlacesBlocksAsTheEditsDoOnTheVector)
{
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 random(seed);
        Blocks page;
        for (int i = std::uniform_int_distribution<int>(0, 6)(random); i > 0; --i) {
            // The text is numbered so that blocks with the same id can still be told apart in the
            // final comparison.
            page.push_back(text(someName(random), QString::number(i)));
        }
        PageBlockChain chain(page);
        Edits edits;
        int serial = 0;
        for (int step = 0; step < 12; ++step) {
            const QString name = someName(random);
            const std::optional<QString> after = someAfter(random);
            if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
                const PageBlock block = text(name, "new " + QString::number(++serial));
                if (!chain.contains(name)) {
                    chain.insert(after, block);
                }
                // Recorded even when the name is taken, so the vector's insert has to leave the
                // page alone just as the chain does.
                edits.push_back(PageEdit::insert(after, block));
            } else {
                chain.move(name, after);
                edits.push_back(PageEdit::move(name, after));
            }
        }
        ASSERT_EQ(std::move(chain).blocks(), PageText::applying(edits, page)) << "seed " << seed;
    }
}

TEST(PageBlockChain, PositionsAreThoseOfTheFirstBlockOfEachName)
{
    PageBlockChain chain({text("a", "1"), text("b", "2"), text("a", "3"), text(QString::fromUtf8("e\u0301"), "4")});
    // Takes out the first "a" and puts it behind "b": a1 b2 a3 é4 becomes b2 a1 a3 é4, so "a" is
    // now first found at 1 and "b" at 0.
    chain.move("a", "b");
    EXPECT_EQ(chain.positions({"a", "b", QString::fromUtf8("\u00e9"), "gone"}),
        (std::vector<std::optional<qsizetype>>{1, 0, 3, std::nullopt}));
}
