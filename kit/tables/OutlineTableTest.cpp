/*
 * Exercises an OutlineTable against a small in-memory tree, from folding and selection to drops,
 * clicks, menus and reloads. Tests edit the tree's maps, ask the outline to read them again, then
 * check both the outline's item keys and the table's rows, margins and labels. Time moves only
 * through a fake clock, so an animation stays unfinished until a test advances it. Mouse, drag and
 * menu events go to the table's viewport, and subclasses of the tree record what comes back
 * through the source interface.
 */
#include "kit/tables/OutlineTable.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QLabel>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::kit;

namespace {

// Inbox, a folder "Home" with two lists, a folder "Work" with one, a list.
class Tree : public OutlineSource {
public:
    // An item is a folder exactly when it has an entry here, even one with an empty list; the
    // empty key holds the top level. Adding an entry for "misc" is thus enough to turn it from a
    // list into a folder.
    std::map<QString, QStringList> kids = {
        {"", {"inbox", "home", "work", "misc"}},
        {"home", {"groceries", "garden"}},
        {"work", {"launch"}},
    };

    QStringList children(const OutlineTable&, const QString& parent) const override
    {
        // Looks up without inserting: a new entry for a missing key would make that list count as
        // a folder.
        const auto found = kids.find(parent);
        return found == kids.end() ? QStringList() : found->second;
    }
    bool isExpandable(const OutlineTable&, const QString& item) const override { return kids.count(item) > 0; }
    int heightOfItem(const OutlineTable&, const QString&) const override { return 28; }
    QString identifierOfItem(const OutlineTable&, const QString& item) const override
    {
        return kids.count(item) ? "folder" : "list";
    }
    QWidget* makeItemWidget(OutlineTable&, const QString&) override { return new QLabel; }
    void configureItemWidget(OutlineTable&, QWidget* widget, const QString& item, int level) override
    {
        const auto mark = marks.find(item);
        // Two spaces per level go in front of the name, so a label shows which level the outline
        // passed in, apart from the margin it set. "garden" at level 1 reads "  garden". The cast
        // holds because makeItemWidget creates nothing but QLabels.
        static_cast<QLabel*>(widget)->setText(QString(level * 2, ' ') + item + (mark == marks.end() ? QString() : mark->second));
    }
    // Shown after an item's name.
    std::map<QString, QString> marks;
    // "misc" has no menu; the background offers "New".
    void fillContextMenu(OutlineTable&, QMenu& menu, const std::optional<QString>& item) override
    {
        // No item means the background, so the optional is tested before it is read. For "misc"
        // neither branch adds an action and the menu stays empty.
        if (!item) {
            menu.addAction("New");
        } else if (*item != "misc") {
            menu.addAction("Open " + *item);
        }
    }
};

struct OutlineFixture : ::testing::Test {
    // The outline is given the clock by reference and the tree by pointer, so both are declared
    // before it and are destroyed after it.
    FakeClock clock;
    Tree tree;
    OutlineTable outline{nullptr, clock};
    OutlineFixture()
    {
        // Seven rows of 28 pixels, the most a test here shows, come to 196, so a height of 400
        // leaves background below the last row to click on.
        outline.resize(250, 400);
        outline.show();
        outline.setSource(&tree);
    }
};

} // namespace

TEST_F(OutlineFixture, FoldersOpenAndCloseWithTheirChildrenIndented)
{
    // No reloadData call comes first: setting the source has to fill the rows by itself.
    EXPECT_EQ(outline.rows(), QStringList({"inbox", "home", "work", "misc"}));
    outline.expand("home");
    EXPECT_EQ(outline.rows(), QStringList({"inbox", "home", "groceries", "garden", "work", "misc"}));
    // The row list already has the children while the table is still sliding them in; only the
    // drawing waits for the clock.
    EXPECT_TRUE(outline.table().isAnimating());
    clock.advance(200ms);
    EXPECT_FALSE(outline.table().isAnimating());
    EXPECT_EQ(outline.levelOf("garden"), 1);
    EXPECT_EQ(outline.parentOf("garden").toStdString(), "home");
    QWidget* garden = outline.table().widgetForRow(3);
    EXPECT_EQ(static_cast<QLabel*>(garden)->text().toStdString(), "  garden");
    EXPECT_EQ(garden->contentsMargins().left(), OutlineTable::defaultIndentPerLevel);
    EXPECT_EQ(outline.table().widgetForRow(4)->contentsMargins().left(), 0);

    // The second change starts without advancing the clock after the first, so the rows must come
    // out right when two animations overlap.
    outline.expand("work");
    outline.collapse("home");
    clock.advance(200ms);
    EXPECT_EQ(outline.rows(), QStringList({"inbox", "home", "work", "launch", "misc"}));
    // A list does not open.
    outline.expand("misc");
    // "misc" has no entry in the tree, so the request must leave no trace in the set of open items
    // either.
    EXPECT_FALSE(outline.isExpanded("misc"));
}

TEST_F(OutlineFixture, SelectionStaysOnTheSameItem)
{
    outline.selectItems({"misc"});
    ASSERT_EQ(outline.table().selectedRows(), std::vector<int>({3}));
    // Two children enter above "misc", which moves it from row 3 to row 5 while the selected key
    // stays the same.
    outline.expand("home");
    EXPECT_EQ(outline.selectedItems(), QStringList({"misc"}));
    EXPECT_EQ(outline.table().selectedRows(), std::vector<int>({5}));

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
    // With no pointer position given, x is 0 and the shallowest level allowed wins. Above row 4
    // that is the top level at index 2, after "inbox" and "home". Row 6 is one past the last row,
    // and row -1 stands for no row; both mean the end of the top level, index 4.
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

TEST_F(OutlineFixture, ThePointersDepthPicksTheLevelOfADropBetweenRows)
{
    tree.kids["misc"] = {}; // an open folder with nothing in it
    outline.expand("home", false);
    outline.expand("work", false);
    outline.expand("misc", false);
    // Rows: inbox, home, groceries, garden, work, launch, misc.
    ASSERT_EQ(outline.rows(), QStringList({"inbox", "home", "groceries", "garden", "work", "launch", "misc"}));
    // 16 + 4 = 20 pixels, past one indent step but short of two, which asks for level 1.
    const int deeper = OutlineTable::defaultIndentPerLevel + 4;
    struct Case {
        int row;
        int x;
        OutlineDrop drop;
    };
    using K = OutlineDrop::Kind;
    // The rows on either side of the gap bound the level. Above row 4 the lower row "work" gives 0
    // and the upper row "garden" gives 1, so x 0 picks 0, x 20 picks 1 and x 500 is held at 1.
    // Above row 2 the lower row "groceries" is already at level 1, so even x 0 lands in "home".
    const Case cases[] = {
        // Below the last child of an open folder: in it, or after it.
        {4, 0, {K::between, {}, {}, 2}},
        {4, deeper, {K::between, {}, "home", 2}},
        {4, 500, {K::between, {}, "home", 2}},
        {6, deeper, {K::between, {}, "work", 1}},
        {6, 0, {K::between, {}, {}, 3}},
        // The first child of an open folder can only go into it.
        {2, 0, {K::between, {}, "home", 0}},
        // Below an open, empty folder at the end: into it, or after it.
        {7, deeper, {K::between, {}, "misc", 0}},
        {7, 0, {K::between, {}, {}, 4}},
        // Between two top-level rows there is one level only.
        {1, deeper, {K::between, {}, {}, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outline.dropFor({c.row, DropTarget::Position::above}, c.x), c.drop) << c.row << " at x " << c.x;
    }
}

// Takes every drop between rows and records what it was given.
class DropTree : public Tree {
public:
    std::vector<OutlineDrop> dropped;
    Qt::DropAction validateDrop(OutlineTable&, const QMimeData*, bool, OutlineDrop& drop) override
    {
        // Leaves the drop as proposed, so what is recorded later is the outline's own translation
        // of the pointer. Drops onto an item are refused.
        return drop.kind == OutlineDrop::Kind::between ? Qt::MoveAction : Qt::IgnoreAction;
    }
    bool acceptDrop(OutlineTable&, const QMimeData*, const OutlineDrop& drop) override
    {
        dropped.push_back(drop);
        return true;
    }
};

TEST_F(OutlineFixture, ADragBelowAnOpenFolderShowsAndDropsAtThePointersLevel)
{
    DropTree drops;
    outline.setSource(&drops);
    outline.expand("home", false);
    RowTable& table = outline.table();
    QWidget* viewport = table.viewport();
    QMimeData data;
    data.setText("list:x");
    // One pixel inside the top of "work", so the pointer is nearest to the gap above row 4.
    const int gapAboveWork = table.rectOfRow(outline.rowOf("work")).top() + 1;
    QDragEnterEvent enter(QPoint(2, gapAboveWork), Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    auto over = [&](int x) {
        QDragMoveEvent move(QPoint(x, gapAboveWork), Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        return table.dropIndicator();
    };
    EXPECT_EQ(over(2), (DropTarget{4, DropTarget::Position::above, 0}));
    const int deeper = OutlineTable::defaultIndentPerLevel + 4;
    // The last value is the indicator's indent. The pointer is at x 20 but the line starts at 16,
    // the indent of the chosen level.
    EXPECT_EQ(over(deeper), (DropTarget{4, DropTarget::Position::above, OutlineTable::defaultIndentPerLevel}));

    QDropEvent drop(QPointF(deeper, gapAboveWork), Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drop);
    ASSERT_EQ(drops.dropped.size(), 1u);
    // Index 2 in "home" is after "groceries" and "garden", the same place the indicator showed.
    EXPECT_EQ(drops.dropped[0], (OutlineDrop{OutlineDrop::Kind::between, {}, "home", 2}));
}

TEST_F(OutlineFixture, TheOwnersIndentMovesRowsAndTheLevelsOfDrops)
{
    outline.expand("home", false);
    // No reload follows, so the margins checked next show that rows in view take the new step at
    // once.
    outline.setIndentPerLevel(26);
    EXPECT_EQ(outline.table().widgetForRow(outline.rowOf("garden"))->contentsMargins().left(), 26);
    EXPECT_EQ(outline.table().widgetForRow(outline.rowOf("work"))->contentsMargins().left(), 0);
    const int work = outline.rowOf("work");
    // 20 px in is level 1 by the default step, still the top level by 26.
    EXPECT_EQ(outline.dropFor({work, DropTarget::Position::above}, 20), (OutlineDrop{OutlineDrop::Kind::between, {}, {}, 2}));
    // 30 pixels is past one step of 26, so the drop goes one level in, to the end of "home".
    EXPECT_EQ(outline.dropFor({work, DropTarget::Position::above}, 30),
        (OutlineDrop{OutlineDrop::Kind::between, {}, "home", 2}));
}

// Folders cannot be selected; every press and double press is recorded.
class ClickTree : public Tree {
public:
    QStringList clicks;
    bool shouldSelectItem(const OutlineTable&, const QString& item) const override { return !kids.count(item); }
    void clickedItem(OutlineTable&, const QString& item, Qt::KeyboardModifiers) override
    {
        // A press below the last row passes an empty item and is recorded as "click " with nothing
        // after it.
        clicks.append(QStringLiteral("click ") + item);
    }
    void doubleClickedItem(OutlineTable&, const QString& item) override
    {
        clicks.append(QStringLiteral("double ") + item);
    }
};

TEST_F(OutlineFixture, ClicksOnRowsThatCannotBeSelectedStillReachTheSource)
{
    ClickTree clicks;
    outline.setSource(&clicks);
    QWidget* viewport = outline.table().viewport();
    const auto centre = [&](const QString& item) { return outline.table().rectOfRow(outline.rowOf(item)).center(); };
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centre("home"));
    EXPECT_TRUE(outline.selectedItems().isEmpty());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centre("misc"));
    EXPECT_EQ(outline.selectedItems(), QStringList({"misc"}));
    // A double click as the desktop sends it: a click, then the double press.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centre("work"));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, centre("work"));
    // No folder is open, so row 3 is the last one and 40 pixels under it is background.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(10, outline.table().rectOfRow(3).bottom() + 40));
    // The exact list also shows that the second press of the double click adds "double work"
    // without another "click work".
    EXPECT_EQ(clicks.clicks,
        QStringList({"click home", "click misc", "click work", "double work", "click "}));
}

TEST_F(OutlineFixture, TheContextMenuIsForTheItemUnderThePointer)
{
    outline.expand("home");
    // Lets the rows come to rest before their rectangles are used to aim the pointer.
    clock.advance(200ms);
    QStringList shown;
    QPoint shownAt;
    // Records the menu's texts and position instead of opening it, so the test does not wait for a
    // user.
    outline.table().setMenuRunner([&](QMenu& menu, const QPoint& global) {
        for (QAction* item : menu.actions()) {
            shown << item->text();
        }
        shownAt = global;
    });
    QWidget* viewport = outline.table().viewport();
    const auto rightClick = [&](const QPoint& at) {
        shown.clear();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        return shown;
    };
    const auto centre = [&](const QString& item) { return outline.table().rectOfRow(outline.rowOf(item)).center(); };

    EXPECT_EQ(rightClick(centre("garden")), QStringList({"Open garden"}));
    EXPECT_EQ(shownAt, viewport->mapToGlobal(centre("garden")));
    EXPECT_EQ(rightClick(centre("home")), QStringList({"Open home"}));
    // Below the last row is the background.
    EXPECT_EQ(rightClick(QPoint(20, viewport->height() - 4)), QStringList({"New"}));
    // An empty menu never opens.
    shownAt = {};
    // The runner must not be called at all: the cleared list alone could also come from a menu
    // opened empty, so the position reset just before must stay untouched too.
    EXPECT_EQ(rightClick(centre("misc")), QStringList());
    EXPECT_EQ(shownAt, QPoint());
}

// A reload of the shape keeps the widgets of the rows that stay: rows come
// and go, the named ones and those that changed level are configured again,
// and every row then shows what a full reload shows.
TEST_F(OutlineFixture, AReloadOfTheShapeKeepsTheRowsThatStayAndShowsWhatAFullReloadShows)
{
    outline.expand("home", false);
    const auto labels = [&] {
        QStringList out;
        // Each label carries level, name and mark, so comparing the texts catches a row left with
        // an outdated level or mark.
        for (const auto& [row, widget] : outline.table().liveRows()) {
            out << static_cast<QLabel*>(widget)->text();
        }
        return out;
    };
    QWidget* inbox = outline.table().widgetForRow(outline.rowOf("inbox"));
    // "garden" leaves "home" for the top level but still follows "groceries" in row order. By keys
    // alone the only change is "starred" coming in at row 1, so the move shows only in the parent
    // and level. Unless that row is configured again, its label keeps the two leading spaces.
    tree.kids[""] = {"inbox", "starred", "home", "garden", "work", "misc"};
    tree.kids["home"] = {"groceries"};
    tree.marks["misc"] = " (2)";
    // A changed mark does not alter the tree's shape, so "misc" has to be named to be configured
    // again. "garden" is left out on purpose, as its change of level must be noticed without help.
    outline.reloadShape({"misc"});
    EXPECT_EQ(outline.rows(), QStringList({"inbox", "starred", "home", "groceries", "garden", "work", "misc"}));
    EXPECT_EQ(outline.levelOf("garden"), 0);
    // Compares the widget pointer taken before the reload: the same row must keep the same widget,
    // not an equal looking one.
    EXPECT_EQ(outline.table().widgetForRow(outline.rowOf("inbox")), inbox);
    const QStringList shown = labels();
    outline.reloadData();
    EXPECT_EQ(shown, labels());
}
