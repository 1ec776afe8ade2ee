/*
 * Checks the moves as pure functions: a page goes in, and the expected edit, target or placement
 * comes out. An empty edit stands for "nothing to do", which is also the answer for an unknown
 * block. One test goes further and applies the edit, to see the order of the whole page.
 */
#include "core/pages/PageText.h"

#include "testing/pages/PageTestSupport.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::PageTest;

using Edit = std::optional<PageEdit>;

namespace {

// The divider at the end shows that moves count blocks of any kind, not just text.
const Blocks abc = {text("A", "a"), text("B", "b"), divider("C")};

} // namespace

TEST(PageTextMoves, MoveBefore)
{
    // The edit names the predecessor, not the block that follows: A before C is expected as "A
    // after B". No predecessor means first on the page. In the last row the page holds the
    // composed id and the request the decomposed one; they count as equal, and the edit carries
    // the id as it was asked for.
    struct Case {
        const char* what;
        Blocks page;
        QString block;
        std::optional<QString> before;
        Edit edit;
    } cases[] = {
        {"before itself", abc, "B", "B", std::nullopt},
        {"first before second stays", abc, "A", "B", std::nullopt},
        {"first before third", abc, "A", "C", PageEdit::move("A", "B")},
        {"to the end", abc, "A", std::nullopt, PageEdit::move("A", "C")},
        {"last to the end stays", abc, "C", std::nullopt, std::nullopt},
        {"before the first", abc, "C", "A", PageEdit::move("C", std::nullopt)},
        {"unknown before-id is the end", abc, "B", "gone", PageEdit::move("B", "C")},
        {"unknown block", abc, "gone", "A", std::nullopt},
        {"one block", {divider("X")}, "X", std::nullopt, std::nullopt},
        {"one block before nothing known", {divider("X")}, "X", "Y", std::nullopt},
        {"ids compare canonically", {text(u("\u00e9"), "x"), divider("Z")}, u("e\u0301"), std::nullopt,
            PageEdit::move(u("e\u0301"), "Z")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageText::move(c.block, c.before, c.page), c.edit) << c.what;
    }
}

// Below the last block there is nothing to stand before, hence no id. An unknown block is handed
// back as it came.
TEST(PageTextMoves, DropTarget)
{
    EXPECT_EQ(PageText::dropTarget("C", true, abc), std::nullopt);
    EXPECT_EQ(PageText::dropTarget("A", true, abc), "B");
    EXPECT_EQ(PageText::dropTarget("B", false, abc), "B");
    EXPECT_EQ(PageText::dropTarget("gone", true, abc), "gone");
    EXPECT_EQ(PageText::dropTarget("gone", false, abc), "gone");
}

TEST(PageTextMoves, StepPassesBlankTextBlocksOnly)
{
    // A has two blank blocks after it and E has one. B therefore steps up past both to the top,
    // and E can't step down, since only a blank lies below. The subtask S has content and is not
    // passed over.
    const Blocks page = {text("A", "a"), text("b1", " "), text("b2", ""), text("B", "b"), divider("D"),
        child(Kind::subtask, "S", "s"), text("E", "e"), text("b3", "\n")};
    struct Case {
        QString block;
        bool up;
        Edit edit;
    } cases[] = {
        {"B", true, PageEdit::move("B", std::nullopt)},
        {"A", true, std::nullopt},
        {"A", false, PageEdit::move("A", "B")},
        {"B", false, PageEdit::move("B", "D")},
        {"D", false, PageEdit::move("D", "S")},
        {"S", true, PageEdit::move("S", "B")},
        {"E", false, std::nullopt},
        {"b3", false, std::nullopt},
        {"E", true, PageEdit::move("E", "D")},
        {"b1", true, PageEdit::move("b1", std::nullopt)},
        {"gone", true, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageText::step(c.block, c.up, page), c.edit) << c.block.toStdString() << (c.up ? " up" : " down");
    }
    // The blank blocks stay after A.
    const Blocks stepped = PageText::applying({*PageText::step("B", true, page)}, page);
    EXPECT_EQ(ids(stepped), (std::vector<QString>{"B", "A", "b1", "b2", "D", "S", "E", "b3"}));
}

TEST(PageTextMoves, SubtaskPlacements)
{
    using Map = QHash<QString, Placement>;
    // Both letter case and order matter to the result. A lower-case "x" matches the known "X", but
    // the placement names it as the refs write it. When N2 is made before N1 it finds no neighbour
    // and goes to the bottom, and N1 is then set before it.
    struct Case {
        const char* what;
        std::vector<QString> refs;
        QSet<QString> known;
        std::vector<QString> making;
        Map expected;
    } cases[] = {
        {"a run after the known one above", {"X", "N1", "N2", "Y"}, {"X", "Y"}, {"N1", "N2"},
            {{"N1", Placement::after("X")}, {"N2", Placement::after("N1")}}},
        {"before the known one below", {"N1", "Y"}, {"Y"}, {"N1"}, {{"N1", Placement::before("Y")}}},
        {"no known one: bottom, then chained", {"N1", "N2", "N3"}, {}, {"N1", "N2", "N3"},
            {{"N1", Placement::bottom()}, {"N2", Placement::after("N1")}, {"N3", Placement::after("N2")}}},
        {"a stranger goes to the bottom and is no neighbour", {"N1", "N2"}, {}, {"Z", "N1", "N2"},
            {{"Z", Placement::bottom()}, {"N1", Placement::bottom()}, {"N2", Placement::after("N1")}}},
        {"letter case ignored, refs as written", {"x", "n1", "GONE", "y"}, {"X", "Y"}, {"N1"},
            {{"N1", Placement::after("x")}}},
        {"unknown refs are passed over", {"X", "GONE", "N1"}, {"X"}, {"N1"}, {{"N1", Placement::after("X")}}},
        {"made in another order", {"X", "N1", "N2"}, {}, {"N2", "N1"},
            {{"N2", Placement::bottom()}, {"N1", Placement::before("N2")}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageText::subtaskPlacements(c.refs, c.known, c.making), c.expected) << c.what;
    }
}
