/*
 * Exercises an OutlineTable over a small in-memory tree and checks the flat list of rows it
 * derives. The fixture hands the table a fake clock, so animations end when a test advances time
 * rather than by waiting. Tests then open, close, select and reload by item name and compare the
 * result with row numbers in the inner table. Since the source is read through a public map, a
 * test can reorder the tree and call reloadData to have the change seen.
 */
#include "kit/OutlineTable.h"

#include <QLabel>
#include <QMimeData>

#include <gtest/gtest.h>

#include <map>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::kit;

namespace {

// Inbox, a folder "Home" with two lists, a folder "Work" with one, a list.
class Tree : public OutlineSource {
public:
    // A key here is what makes an item a folder: isExpandable and identifierOfItem both test for
    // one. The first entry lists the top level.
    std::map<QString, QStringList> kids = {
        {"", {"inbox", "home", "work", "misc"}},
        {"home", {"groceries", "garden"}},
        {"work", {"launch"}},
    };

    QStringList children(const OutlineTable&, const QString& parent) const override
    {
        // Looks up without inserting: a new entry for a plain list would turn it into a folder.
        const auto found = kids.find(parent);
        return found == kids.end() ? QStringList() : found->second;
    }
    bool isExpandable(const OutlineTable&, const QString& item) const override { return kids.count(item) > 0; }
    // Six rows, the most a test shows, take 6 × 28 = 168 of the fixture's 400 pixels.
    int heightOfItem(const OutlineTable&, const QString&) const override { return 28; }
    QString identifierOfItem(const OutlineTable&, const QString& item) const override
    {
        return kids.count(item) ? "folder" : "list";
    }
    QWidget* makeItemWidget(OutlineTable&, const QString&) override { return new QLabel; }
    void configureItemWidget(OutlineTable&, QWidget* widget, const QString& item, int level) override
    {
        // The cast relies on makeItemWidget handing out labels. The leading spaces record the
        // level the table passed in, so a test can read it back from the text.
        static_cast<QLabel*>(widget)->setText(QString(level * 2, ' ') + item);
    }
};

struct OutlineFixture : ::testing::Test {
    // The clock and the tree come before the outline, so they are destroyed after the table that
    // refers to them.
    FakeClock clock;
    Tree tree;
    OutlineTable outline{nullptr, clock};
    OutlineFixture()
    {
        outline.resize(250, 400);
        outline.show();
        outline.setSource(&tree);
    }
};

} // namespace

TEST_F(OutlineFixture, FoldersOpenAndCloseWithTheirChildrenIndented)
{
    EXPECT_EQ(outline.rows(), QStringList({"inbox", "home", "work", "misc"}));
    outline.expand("home");
    EXPECT_EQ(outline.rows(), QStringList({"inbox", "home", "groceries", "garden", "work", "misc"}));
    EXPECT_TRUE(outline.table().isAnimating());
    clock.advance(200ms);
    EXPECT_FALSE(outline.table().isAnimating());
    EXPECT_EQ(outline.levelOf("garden"), 1);
    EXPECT_EQ(outline.parentOf("garden").toStdString(), "home");
    // Row 3 is garden, behind inbox, home and groceries. At level 1 its text gets 1 × 2 spaces and
    // its margin one indent, while work in row 4 is back at level 0.
    QWidget* garden = outline.table().widgetForRow(3);
    EXPECT_EQ(static_cast<QLabel*>(garden)->text().toStdString(), "  garden");
    EXPECT_EQ(garden->contentsMargins().left(), OutlineTable::indentPerLevel);
    EXPECT_EQ(outline.table().widgetForRow(4)->contentsMargins().left(), 0);

    outline.expand("work");
    outline.collapse("home");
    clock.advance(200ms);
    EXPECT_EQ(outline.rows(), QStringList({"inbox", "home", "work", "launch", "misc"}));
    // A list does not open.
    outline.expand("misc");
    EXPECT_FALSE(outline.isExpanded("misc"));
}

TEST_F(OutlineFixture, SelectionStaysOnTheSameItem)
{
    outline.selectItems({"misc"});
    ASSERT_EQ(outline.table().selectedRows(), std::vector<int>({3}));
    // Opening home puts two rows above misc, so the same item moves from row 3 to row 5.
    outline.expand("home");
    EXPECT_EQ(outline.selectedItems(), QStringList({"misc"}));
    EXPECT_EQ(outline.table().selectedRows(), std::vector<int>({5}));

    // With misc moved to the front, the selection must follow it to row 0, and home must stay open
    // across the reload.
    tree.kids[""] = {"misc", "inbox", "home", "work"};
    outline.reloadData();
    EXPECT_TRUE(outline.isExpanded("home"));
    EXPECT_EQ(outline.table().selectedRows(), std::vector<int>({0}));

    // A selected list inside a folder that closes leaves the selection.
    outline.selectItems({"garden"});
    outline.collapse("home");
    EXPECT_TRUE(outline.selectedItems().isEmpty());
}

TEST_F(OutlineFixture, TableTargetsBecomeTreeDrops)
{
    outline.expand("home", false);
    // Rows: inbox, home, groceries, garden, work, misc.
    struct Case {
        DropTarget target;
        OutlineDrop drop;
    };
    using K = OutlineDrop::Kind;
    using P = DropTarget::Position;
    // A gap belongs to the item below it: above groceries is index 0 inside home, but above work
    // is index 2 at the top level, not the end of home. Row 6, past the six rows, and row -1, no
    // row, both append after the four top-level items.
    const Case cases[] = {
        {{1, P::on}, {K::onItem, "home", {}, 0}},
        {{1, P::above}, {K::between, {}, {}, 1}},
        {{2, P::above}, {K::between, {}, "home", 0}},
        {{3, P::above}, {K::between, {}, "home", 1}},
        {{4, P::above}, {K::between, {}, {}, 2}},
        {{6, P::above}, {K::between, {}, {}, 4}},
        {{-1, P::on}, {K::between, {}, {}, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outline.dropFor(c.target), c.drop) << c.target.row;
    }
}
