/*
 * Checks the pane lookups on plain values, without a window or a store. The row tests share the
 * fixed table from rows(), whose positions the expected numbers refer to, while the sidebar,
 * member and chip tests build their own small lists. Duplicated titles run through the data so
 * that a lookup that took the wrong match would show.
 */
#include "app/automation/finders/PaneFinders.h"

#include "testing/store/RecordMakers.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

namespace pf = app::PaneFinders;
using app::SidebarNode;
using app::TaskListRow;

// The title replaces the one makeTask set, so that the id and the title can be chosen apart and
// two rows can share a title.
TaskListRow todo(const QString& id, const QString& title)
{
    TaskRowContent content;
    content.task = makeTask(id, QStringLiteral("l1"));
    content.task.title = title;
    return TaskListRow::task(content);
}

// Milk twice, rows of every other kind between them, one of them a header
// titled like a to-do.
pf::Rows rows()
{
    // Positions: 0 header, 1 t1 Milk, 2 empty text, 3 t2 Bread, 4 completed toggle, 5 t3 Milk, 6
    // t4 Café. Inserting a row shifts the numbers expected in the tests below.
    return {TaskListRow::header(QStringLiteral("Milk")), todo(QStringLiteral("t1"), QStringLiteral("Milk")),
        TaskListRow::empty(QStringLiteral("Bread")), todo(QStringLiteral("t2"), QStringLiteral("Bread")),
        TaskListRow::completedToggle(2, false), todo(QStringLiteral("t3"), QStringLiteral("Milk")),
        todo(QStringLiteral("t4"), QStringLiteral("Caf\u00e9"))};
}

TEST(PaneFinders, RowFindersTakeToDoRowsAloneAndTheFirstOfATitle)
{
    struct Case {
        const char* title;
        std::optional<int> first;
        std::vector<int> all;
        std::optional<QString> id;
    };
    // Milk starts at 1 because the header at 0 carries the same text but is no to-do. The Café
    // case is typed as e plus a combining accent while the row holds the single character, and
    // they must still match; letter case and a trailing space do count.
    const Case cases[] = {
        {"Milk", 1, {1, 5}, QStringLiteral("t1")},
        {"Bread", 3, {3}, QStringLiteral("t2")},
        {"Cafe\u0301", 6, {6}, QStringLiteral("t4")},
        {"milk", std::nullopt, {}, std::nullopt},
        {"Milk ", std::nullopt, {}, std::nullopt},
        {"", std::nullopt, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        EXPECT_EQ(pf::rowIndex(title, rows()), c.first) << c.title;
        EXPECT_EQ(pf::rowIndices(title, rows()), c.all) << c.title;
        EXPECT_EQ(pf::taskID(title, rows()), c.id) << c.title;
    }
    EXPECT_EQ(pf::rowIndex(QStringLiteral("Milk"), {}), std::nullopt);
}

TEST(PaneFinders, RowIDsKeepThePiecesOrderOrTheRowsOrder)
{
    struct Case {
        QStringList titles;
        QStringList byPieces;
        QStringList bySet;
    };
    // Bread before Milk gives t2, t1 by pieces, but t1, t2, t3 by set, where the row order rules
    // and the second Milk row joins in. The set also folds the repeated Milk into one title.
    const Case cases[] = {
        {{"Bread", "Milk"}, {"t2", "t1"}, {"t1", "t2", "t3"}},
        {{"Milk", "Milk"}, {"t1", "t1"}, {"t1", "t3"}},
        {{"Nobody", "Bread"}, {"t2"}, {"t2"}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pf::rowIDs(c.titles, rows()), c.byPieces) << c.titles.join(',').toStdString();
        EXPECT_EQ(pf::rowIDs(QSet<QString>(c.titles.begin(), c.titles.end()), rows()), c.bySet)
            << c.titles.join(',').toStdString();
    }
    EXPECT_EQ(pf::rowIndices(QSet<QString>{QStringLiteral("Bread"), QStringLiteral("Caf\u00e9")}, rows()),
        (std::vector<int>{3, 6}));
}

TEST(PaneFinders, RowLabelsMarkHiddenRowsAndNameOtherRowsWithADash)
{
    // Row 2 is the empty text "Bread": it keeps its dash, and the hidden mark is added to that.
    EXPECT_EQ(pf::rowLabels(rows(), {1, 2}),
        (QStringList{"-", "Milk (hidden)", "- (hidden)", "Bread", "-", "Milk", "Caf\u00e9"}));
    // A hidden position without a row behind it adds no label.
    EXPECT_EQ(pf::rowLabels({}, {0}), QStringList());
    EXPECT_EQ(pf::rowLabel(9, rows(), {}), QStringLiteral("-")) << "past the rows: nothing is read";
}

SidebarNode node(SidebarNode::Kind kind, const QString& title)
{
    SidebarNode n;
    n.kind = std::move(kind);
    n.title = title;
    return n;
}

TEST(PaneFinders, SidebarFindersAndFoldersOnly)
{
    ListRecord list = makeList(QStringLiteral("l1"));
    PrivateFolderRecord folder;
    folder.id = QStringLiteral("f1");
    SharedFolderRecord shared;
    shared.id = QStringLiteral("s1");
    // Home has the list before the folder, Work the folder before the list, so both orders of a
    // shared title are covered.
    const std::vector<SidebarNode> nodes{node(SidebarNode::List{list}, QStringLiteral("Home")),
        node(SidebarNode::PrivateFolder{folder}, QStringLiteral("Home")),
        node(SidebarNode::SharedFolder{shared}, QStringLiteral("Work")),
        node(SidebarNode::List{list}, QStringLiteral("Work"))};
    struct Case {
        const char* title;
        int anyKind;  // -1: none
        int folder;   // -1: none
    };
    // Home gives node 0 when any kind will do but node 1 when a folder is asked for. Work gives
    // node 2 both times.
    const Case cases[] = {{"Home", 0, 1}, {"Work", 2, 2}, {"home", -1, -1}, {"Away", -1, -1}};
    for (const Case& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        const std::optional<SidebarNode> any = pf::sidebarNode(title, nodes);
        const std::optional<SidebarNode> folderFound = pf::folderNode(title, nodes);
        EXPECT_EQ(any, c.anyKind < 0 ? std::nullopt : std::optional(nodes[static_cast<std::size_t>(c.anyKind)]))
            << c.title;
        EXPECT_EQ(folderFound, c.folder < 0 ? std::nullopt : std::optional(nodes[static_cast<std::size_t>(c.folder)]))
            << c.title;
    }
    EXPECT_EQ(pf::folderNode(QStringLiteral("Home"), {nodes[0]}), std::nullopt) << "a list is no folder";
}

TEST(PaneFinders, MembersByTheNameShownFirstMatchWinning)
{
    // Two people are called Ann, so the ids tell which one was taken. The name in brackets belongs
    // to the whole text: "Scout" alone finds nobody.
    const std::vector<app::detail::AssignChoice> choices{{QStringLiteral("u1"), QStringLiteral("Ann"), {}},
        {QStringLiteral("a1"), QStringLiteral("Scout (Ann)"), {}}, {QStringLiteral("u2"), QStringLiteral("Ann"), {}}};
    EXPECT_EQ(pf::member(QStringLiteral("Ann"), choices)->id, QStringLiteral("u1"));
    EXPECT_EQ(pf::member(QStringLiteral("Scout (Ann)"), choices)->id, QStringLiteral("a1"));
    EXPECT_EQ(pf::member(QStringLiteral("Scout"), choices), std::nullopt);
    EXPECT_EQ(pf::member(QStringLiteral("Ann"), {}), std::nullopt);
}

TEST(PaneFinders, ChipsByTheTitleOfTheirMenuItem)
{
    QuickAdd tomorrow;
    tomorrow.title = QStringLiteral("Tea");
    const std::vector<AddChoices::Chip> chips{AddChoices::Chip::dateChip({QStringLiteral("Tomorrow"), tomorrow}, true),
        AddChoices::Chip::starChip(true), AddChoices::Chip::assignChip(std::nullopt)};
    struct Case {
        const char* title;
        int chip; // -1: none
    };
    // A chip that is on answers to the title that undoes it, hence "Unstar" and "Remove Date
    // (Tomorrow)" match while "Star" and "Tomorrow" do not.
    const Case cases[] = {{"Remove Date (Tomorrow)", 0}, {"Tomorrow", -1}, {"Unstar", 1}, {"Star", -1},
        {"Assign To", 2}, {"Assign", -1}};
    for (const Case& c : cases) {
        const std::optional<AddChoices::Chip> found = pf::chipByMenuTitle(QString::fromUtf8(c.title), chips);
        EXPECT_EQ(found.has_value(), c.chip >= 0) << c.title;
        // Ids are compared when both sides have a chip; a mismatch in presence is already reported
        // by the line above.
        if (found && c.chip >= 0) {
            EXPECT_EQ(found->id(), chips[static_cast<std::size_t>(c.chip)].id()) << c.title;
        }
    }
}

} // namespace
} // namespace tf::testing
