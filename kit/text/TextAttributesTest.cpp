/*
 * Checks that TextAttributes acts as a plain value although copies share one map. The first test
 * makes each change both to a shared map and to one held alone; the second compares maps reached
 * by different steps.
 */
#include "kit/text/TextAttributes.h"

#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>

using tf::kit::TextAttributes;

namespace {

const QString pageBlock = QStringLiteral("tfPageBlock");
const QString pageBold = QStringLiteral("tfPageBold");

// A change of a copy, shared or alone, reaches that copy only.
TEST(TextAttributes, AChangedCopyLeavesTheOthersAsTheyWere)
{
    struct Case {
        const char* name;
        std::function<void(TextAttributes&)> change;
        TextAttributes expected;
    };
    const Case cases[] = {
        {"set", [](TextAttributes& a) { a[pageBold] = true; }, {{pageBlock, "b1"}, {pageBold, true}}},
        {"replaced", [](TextAttributes& a) { a[pageBlock] = "b2"; }, {{pageBlock, "b2"}}},
        {"erased", [](TextAttributes& a) { a.erase(pageBlock); }, {}},
        {"erased if", [](TextAttributes& a) { erase_if(a, [](const auto& entry) { return entry.first == pageBlock; }); },
            {}},
        {"erased when not there", [](TextAttributes& a) { a.erase(pageBold); }, {{pageBlock, "b1"}}},
    };
    for (const Case& c : cases) {
        const TextAttributes original{{pageBlock, "b1"}};
        TextAttributes copy = original;
        // Three objects hold one map when the change comes, so it has to split `copy` off and
        // leave the other two on the old map.
        const TextAttributes other = copy;
        c.change(copy);
        EXPECT_EQ(copy, c.expected) << c.name;
        EXPECT_EQ(original, TextAttributes({{pageBlock, "b1"}})) << c.name;
        EXPECT_EQ(other, original) << c.name;
        // With a single holder the map is changed in place, the path the shared copy above does
        // not take.
        TextAttributes alone{{pageBlock, "b1"}};
        c.change(alone);
        EXPECT_EQ(alone, c.expected) << c.name << " alone";
    }
}

TEST(TextAttributes, EqualMapsAreEqualHoweverMade)
{
    TextAttributes set;
    set[pageBlock] = "b1";
    EXPECT_EQ(set, TextAttributes({{pageBlock, "b1"}}));
    EXPECT_FALSE(set == TextAttributes({{pageBlock, "b2"}}));
    TextAttributes emptied{{pageBlock, "b1"}};
    // Leaves an empty map behind rather than none; the two have to compare equal.
    emptied.erase(pageBlock);
    EXPECT_EQ(emptied, TextAttributes());
    EXPECT_TRUE(emptied.empty());
    EXPECT_EQ(emptied.find(pageBlock), emptied.end());
    EXPECT_EQ(TextAttributes().begin(), TextAttributes().end());
}

} // namespace
