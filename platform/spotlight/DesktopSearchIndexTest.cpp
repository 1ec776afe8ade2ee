/*
 * Fills an index with three items and checks matching, order, replacement and deletion. "Milk"
 * stands in the title of item 3 and in the description of item 2, which tells the two kinds of hit
 * apart.
 */
#include "platform/spotlight/DesktopSearchIndex.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class DesktopSearchIndexTest : public ::testing::Test {
protected:
    DesktopSearchIndex index;
    void SetUp() override
    {
        index.indexItems({{s("3"), s("L1"), s("Buy oat milk"), s("Errands")},
            {s("1"), s("L2"), s("Call the dentist"), s("Health \u00B7 due 2026-05-04")},
            {s("2"), s("L1"), s("Bake bread"), s("Milk and flour")}});
    }
};

TEST_F(DesktopSearchIndexTest, EveryTermMustMatchAndTitleHitsComeFirst)
{
    struct Case {
        QStringList terms;
        QStringList ids;
    };
    // For "milk" item 3 comes before 2 although its id sorts later. "milk" and "dentist" each
    // occur, but in different items, so together they find nothing.
    const std::vector<Case> cases = {
        {{s("milk")}, {s("3"), s("2")}},
        {{s("MILK"), s("oat")}, {s("3")}},
        {{s("milk"), s("bread")}, {s("2")}},
        {{s("due")}, {s("1")}},
        {{s("milk"), s("dentist")}, {}},
        {{s("  ")}, {}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(index.search(c.terms), c.ids) << c.terms.join(s(",")).toStdString();
    // A plain search gives 3, 2; narrowing keeps the earlier order 2, 3 and drops the unknown 9.
    EXPECT_EQ(index.narrow({s("2"), s("3"), s("9")}, {s("milk")}), (QStringList{s("2"), s("3")}));
}

TEST_F(DesktopSearchIndexTest, ItemsAreReplacedByIDAndDeleted)
{
    index.indexItems({{s("3"), s("L1"), s("Buy rice"), s("Errands")}});
    // Item 3 lost "milk" with its old title, so only item 2 is left.
    EXPECT_EQ(index.search({s("milk")}), QStringList{s("2")});
    EXPECT_EQ(index.metas({s("3"), s("9")}),
        (QList<QVariantMap>{{{s("id"), s("3")}, {s("name"), s("Buy rice")}, {s("description"), s("Errands")}}}));
    index.deleteItems({s("3"), s("9")});
    // The unknown id 9 is ignored: three items less one.
    EXPECT_EQ(index.size(), 2u);
    index.deleteAll();
    EXPECT_EQ(index.size(), 0u);
    EXPECT_TRUE(index.search({s("bread")}).isEmpty());
}

} // namespace
} // namespace tf
