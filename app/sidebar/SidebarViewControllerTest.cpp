// The sidebar pane on screen: its rows against the store, the selection
// both ways, open folders across reloads and starts, the header and footer,
// New List and the smart-list menu items.

#include "app/shell/AppModel.h"
#include "app/shell/ThemeColor.h"
#include "app/sidebar/KeyCapButton.h"
#include "app/sidebar/SidebarRenameField.h"
#include "app/views/people/AvatarView.h"
#include "kit/actions/ActionRouter.h"
#include "kit/text/ElidedLabel.h"
#include "testing/app/SidebarFixture.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

// Runs the sidebar against a store and a model, and checks its rows, its cells, the model's
// selection and the saved settings. A test seeds records, brings the pane up with show(), and
// follows a later write with changed() or settle() before it reads the rows again. Rows are named
// by keys such as list:errands or folder:home, and the children of a closed folder are not among
// them, so their absence is often the point. Where a test is about how much is redrawn, it
// compares cellConfigurations() before and after, or the cell pointers themselves.
class SidebarTest : public SidebarFixture {
protected:
    // Inbox, "Errands", folder "Home" holding "Garden", then "Work".
    void seedLists()
    {
        addInbox(*model);
        putList(QStringLiteral("errands"), QStringLiteral("Errands"), QStringLiteral("b"));
        putFolder(QStringLiteral("home"), QStringLiteral("Home"), QStringLiteral("c"));
        // The last argument puts Garden inside Home, so its order "a" counts only within that
        // folder and does not lift it above Errands.
        putList(QStringLiteral("garden"), QStringLiteral("Garden"), QStringLiteral("a"), QStringLiteral("home"));
        putList(QStringLiteral("work"), QStringLiteral("Work"), QStringLiteral("d"));
    }
};

// The Inbox is a list row like the others: its key is "list:" and the list's id.
const QString inboxKey = QStringLiteral("list:inbox-u-ann");

TEST_F(SidebarTest, RowsFollowTheStoreAndTheHeaderShowsTheName)
{
    seedLists();
    putMe(QStringLiteral("Ann Lee"));
    show();
    // list:garden is missing because Home starts closed; the count of 1 checked below stands in
    // for it.
    EXPECT_EQ(rows(), QStringList({inboxKey, "smart:today", "header:lists", "list:errands", "folder:home", "list:work"}));
    EXPECT_EQ(sidebar->profileLabel()->text(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(sidebar->avatar()->userID(), account.userID);
    EXPECT_EQ(field("header:lists", "title"), QStringLiteral("LISTS"));
    EXPECT_EQ(field("folder:home", "count"), QStringLiteral("1"));

    // The title carries markup, an ampersand and right-to-left text within direction marks. All of
    // it has to arrive in the row unchanged.
    putList(QStringLiteral("late"), QStringLiteral("Late <b>&</b> ⁨שלום⁩"), QStringLiteral("e"));
    changed();
    EXPECT_EQ(rows().last(), QStringLiteral("list:late"));
    EXPECT_EQ(field("list:late", "title"), QStringLiteral("Late <b>&</b> ⁨שלום⁩"));
    // QLabel's default format guesses rich text from tags, so the cell must ask for plain text, or
    // "<b>" would vanish into bold type.
    EXPECT_EQ(cell("list:late")->title()->textFormat(), Qt::PlainText);
}

TEST_F(SidebarTest, EveryReadFailingShowsTheEmailAndNoRows)
{
    seedLists();
    putMe(QStringLiteral("Ann Lee"));
    // Missing tables make the reads throw, which an empty store would not do. The drop comes after
    // the seeding and before show(), so the pane's first read already fails although the name and
    // the lists had been written.
    model->store().write([](sql::Handle& h) {
        h.executeScript(QStringLiteral("DROP TABLE list_memberships; DROP TABLE folder_memberships; DROP TABLE "
                                       "private_folders; DROP TABLE settings; DROP TABLE users;"));
    });
    show();
    EXPECT_TRUE(rows().isEmpty());
    // The email comes from the account and not from the store, so it is there when the user's
    // record cannot be read.
    EXPECT_EQ(sidebar->profileLabel()->text(), account.email);
}

TEST_F(SidebarTest, SelectionTravelsBothWaysAndFoldersAndTheHeaderNeverTakeIt)
{
    seedLists();
    show();
    click(QStringLiteral("list:errands"));
    EXPECT_EQ(model->selection(), Selection::list(QStringLiteral("errands")));
    EXPECT_EQ(selectedRows(), QStringList({"list:errands"}));
    // The weight marks the selected row: DemiBold for it, Medium for the others. It has to move
    // along with the selection, which is checked again further down.
    EXPECT_EQ(cell("list:errands")->title()->font().weight(), QFont::DemiBold);
    EXPECT_EQ(cell("list:work")->title()->font().weight(), QFont::Medium);

    // Errands is selected beforehand, so a refused click shows as a place that stays rather than
    // as nothing selected.
    for (const QString& refused : {QStringLiteral("header:lists"), QStringLiteral("folder:home")}) {
        click(refused);
        EXPECT_EQ(model->selection(), Selection::list(QStringLiteral("errands"))) << refused.toStdString();
        EXPECT_EQ(selectedRows(), QStringList({"list:errands"})) << refused.toStdString();
    }

    // The click opened the folder; the arrow keys pass over its row.
    QTest::keyClick(&outline().table(), Qt::Key_Down);
    settle();
    // Garden is the row after Home only because the loop's click opened the folder. Were Home
    // still closed, Down would have gone on to Work.
    EXPECT_EQ(model->selection(), Selection::list(QStringLiteral("garden")));

    // Now the other direction: the model changes and the pane has to follow, taking the bold title
    // off the old row.
    model->setSelection(Selection::smart(SmartList::Today));
    settle();
    EXPECT_EQ(selectedRows(), QStringList({"smart:today"}));
    EXPECT_EQ(cell("list:errands")->title()->font().weight(), QFont::Medium);

    // A place with no row: nothing selected, the model's place kept.
    model->setSelection(Selection::smart(SmartList::Tomorrow));
    settle();
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_EQ(model->selection(), Selection::smart(SmartList::Tomorrow));
}

TEST_F(SidebarTest, ASearchShowsItsRowWhileItIsThePlace)
{
    seedLists();
    model->engine().tasks().createTask(QStringLiteral("errands"), QStringLiteral("Milk"), {});
    show();
    model->setSelection(Selection::search(QStringLiteral("Milk")));
    settle();
    // The search row stands directly above the lists header, hence the index one less than the
    // header's.
    EXPECT_EQ(rows().indexOf(QStringLiteral("search")), rows().indexOf(QStringLiteral("header:lists")) - 1);
    EXPECT_EQ(field("search", "title"), QStringLiteral("\u201CMilk\u201D"));
    EXPECT_EQ(selectedRows(), QStringList({"search"}));
    model->setSelection(Selection::list(QStringLiteral("work")));
    settle();
    // The row belongs to the current place only, so choosing a list takes it away again.
    EXPECT_FALSE(rows().contains(QStringLiteral("search")));
}

TEST_F(SidebarTest, RevealingOpensAClosedFolderOnceAndAClosedFolderStaysClosed)
{
    seedLists();
    show();
    // Garden's row does not exist while Home is closed, so selecting it must first open the
    // folder.
    model->setSelection(Selection::list(QStringLiteral("garden")));
    settle();
    EXPECT_TRUE(outline().isExpanded(QStringLiteral("folder:home")));
    EXPECT_EQ(selectedRows(), QStringList({"list:garden"}));
    // Opening by revealing is saved just like opening by a click.
    EXPECT_EQ(defaults.value(SidebarViewController::expandedFoldersKey).toStringList(), QStringList({"folder:home"}));

    click(QStringLiteral("folder:home"));
    EXPECT_FALSE(outline().isExpanded(QStringLiteral("folder:home")));
    EXPECT_EQ(field("folder:home", "count"), QStringLiteral("1"));
    // A new list forces the tree to be rebuilt with Garden still selected. Neither the rebuild nor
    // setting the same place again may undo the user's closing of the folder.
    putList(QStringLiteral("more"), QStringLiteral("More"), QStringLiteral("e"));
    changed();
    model->setSelection(Selection::list(QStringLiteral("garden")));
    settle();
    EXPECT_FALSE(outline().isExpanded(QStringLiteral("folder:home"))) << "the same place reveals only once";
    // Closing takes the key out of the saved list, so the folder would also stay closed at the
    // next start.
    EXPECT_TRUE(defaults.value(SidebarViewController::expandedFoldersKey).toStringList().isEmpty());
}

TEST_F(SidebarTest, KeptOpenFoldersComeBackWithoutAWriteAndStaleKeysStay)
{
    seedLists();
    // folder:gone has no record in the store. It stands for a saved key without a row, which must
    // survive loading.
    const QStringList kept{QStringLiteral("folder:home"), QStringLiteral("folder:gone")};
    defaults.setValue(SidebarViewController::expandedFoldersKey, kept);
    show();
    EXPECT_TRUE(outline().isExpanded(QStringLiteral("folder:home")));
    EXPECT_TRUE(rows().contains(QStringLiteral("list:garden")));
    EXPECT_TRUE(cell("folder:home")->count()->isHidden()) << "an open folder shows no count";
    EXPECT_FALSE(cell("folder:home")->addButton()->isHidden());
    changed();
    // Compares the whole list in its order. Saving the open rows anew would leave only folder:home
    // and lose the other key.
    EXPECT_EQ(defaults.value(SidebarViewController::expandedFoldersKey).toStringList(), kept);
}

TEST_F(SidebarTest, ASingleClickTogglesAFolderAndADoubleClickTogglesItOnce)
{
    seedLists();
    show();
    struct Step {
        bool doubled;
        bool open;
    };
    // The steps work on one folder and each starts from the state the last one left: open, closed,
    // open, closed. A double click counted as two toggles would end where it began and fail the
    // third and fourth steps.
    for (const Step step : {Step{false, true}, Step{false, false}, Step{true, true}, Step{true, false}}) {
        step.doubled ? doubleClick(QStringLiteral("folder:home")) : click(QStringLiteral("folder:home"));
        EXPECT_EQ(outline().isExpanded(QStringLiteral("folder:home")), step.open) << step.doubled;
        // The icon is checked beside the state because it is drawn by the cell, which could lag
        // behind the outline.
        EXPECT_EQ(cell("folder:home")->iconName(), step.open ? "chevron.down" : "chevron.right");
    }
}

TEST_F(SidebarTest, AnUnchangedTreeTouchesNoRowAndANewLookRedrawsEveryRow)
{
    seedLists();
    show();
    const int before = sidebar->cellConfigurations();
    changed();
    // Nothing was written before changed(), so even one more configuration means that an untouched
    // row was drawn again.
    EXPECT_EQ(sidebar->cellConfigurations(), before);

    for (const auto& [key, value] : {std::pair{"appearance", "dark"}, std::pair{"theme", "Catppuccin"}}) {
        const int was = sidebar->cellConfigurations();
        putSetting(QString::fromLatin1(key), QString::fromLatin1(value));
        changed();
        // Read after changed(), so it is the key of the new look that the cells are compared with.
        const QString drawn = model->palette().drawnKey();
        // A lower bound: each row must be drawn at least once, and drawing one more often is not
        // an error here. The loop below then proves that no single row was left in the old look.
        EXPECT_GE(sidebar->cellConfigurations() - was, static_cast<int>(rows().size())) << key;
        for (const QString& row : rows()) {
            EXPECT_EQ(cell(row)->drawnTheme(), drawn) << key << ' ' << row.toStdString();
        }
    }
}

// Light or dark alone restyles in place: the ground, the header's name and
// every row's ink follow the look at once, and back again.
TEST_F(SidebarTest, LightOrDarkAloneReachesTheGroundTheHeaderAndEveryRow)
{
    seedLists();
    putMe(QStringLiteral("Ann Lee"));
    show();
    click(QStringLiteral("list:errands"));
    // The third pass returns to dark, which catches a restyle that works only the first time or
    // leaves something of the light look behind.
    for (const bool dark : {true, false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        putSetting(QStringLiteral("appearance"), dark ? QStringLiteral("dark") : QStringLiteral("light"));
        changed();
        const ColorSet::Colors& colors = model->palette().colors;
        // Stops the test here if the setting did not take, since the colours compared below would
        // then be those of the wrong look.
        ASSERT_EQ(colors.dark, dark);
        const QImage drawn = sidebar->grab().toImage();
        // Samples the ground near the bottom left corner. The grabbed image is in device pixels,
        // so the point is scaled: with a height of 600 and a ratio of 2, (2, 598) becomes (4,
        // 1196).
        EXPECT_EQ(drawn.pixelColor(QPoint(2, sidebar->height() - 2) * sidebar->devicePixelRatioF()),
            themeColor(colors.bgBase));
        EXPECT_EQ(sidebar->profileLabel()->text(), QStringLiteral("Ann Lee"));
        EXPECT_EQ(sidebar->profileLabel()->palette().color(QPalette::WindowText), themeColor(colors.fgPrimary));
        for (const QString& row : {inboxKey, QStringLiteral("list:errands"), QStringLiteral("list:work")}) {
            // Errands was clicked above and so wears the active colour; the other two rows check
            // the plain one.
            const bool selected = row == QStringLiteral("list:errands");
            EXPECT_EQ(cell(row)->title()->palette().color(QPalette::WindowText),
                themeColor(selected ? colors.navActive : colors.fgPrimary))
                << row.toStdString();
        }
    }
}

// Light or dark alone restyles the rows as they were read; anything told
// in the same post beside it (another setting, a record) is read as ever.
TEST_F(SidebarTest, AChangeBesideTheAppearanceIsReadWithIt)
{
    struct Case {
        const char* name;
        std::function<void()> beside;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"another setting", [&] { putSetting(QStringLiteral("smart_list.all"), QStringLiteral("show")); },
            [&] { EXPECT_TRUE(rows().contains(QStringLiteral("smart:all"))); }},
        {"a record", [&] { putFolder(QStringLiteral("home"), QStringLiteral("House"), QStringLiteral("c")); },
            [&] { EXPECT_EQ(field("folder:home", "title"), QStringLiteral("House")); }},
    };
    seedLists();
    show();
    bool dark = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Flipped for each case, dark for the first and light for the second, so that the
        // appearance really changes both times.
        dark = !dark;
        putSetting(QStringLiteral("appearance"), dark ? QStringLiteral("dark") : QStringLiteral("light"));
        // Both writes come before the single changed(), so they reach the sidebar together. That
        // is the case in which a restyle in place alone would miss the second one.
        c.beside();
        changed();
        c.check();
        // The other half of the check: reading the second change must not cost the new look.
        EXPECT_EQ(cell(inboxKey)->drawnTheme(), model->palette().drawnKey());
    }
}

// A smart list that comes or goes in the same change as another row's
// count moves only its own row: the rows that stay keep their cells, the
// changed one is drawn again, and every row shows what a full reload shows.
TEST_F(SidebarTest, ARowThatComesOrGoesLeavesTheOtherCellsAsAFullReloadWouldShowThem)
{
    seedLists();
    TaskRecord starred = makeTask(QStringLiteral("t1"), QStringLiteral("errands"));
    put(starred);
    show();
    // One line per row with key, title and count, so two states of the whole pane can be compared
    // at once.
    const auto shown = [&] {
        QStringList out;
        for (const QString& key : rows()) {
            out << key + QLatin1Char(' ') + field(key, QStringLiteral("title")) + QLatin1Char(' ')
                       + field(key, QStringLiteral("count"));
        }
        return out;
    };
    for (const bool star : {true, false}) {
        SCOPED_TRACE(star ? "starred" : "unstarred");
        // Kept as a pointer: the later comparison asks for the same widget, not merely for one
        // with the same content.
        app::SidebarCell* work = cell(QStringLiteral("list:work"));
        const int before = sidebar->cellConfigurations();
        ++starred.revision;
        starred.starred = star;
        put(starred);
        // A second to-do under a new id changes the count of Errands together with the starred
        // row: from 1 to 2 in the first pass and to 3 in the second.
        put(makeTask(star ? QStringLiteral("t2") : QStringLiteral("t3"), QStringLiteral("errands")));
        settle();
        EXPECT_EQ(rows().contains(QStringLiteral("smart:starred")), star);
        EXPECT_EQ(cell(QStringLiteral("list:work")), work);
        // At most two cells may be drawn: Errands for its new count and, when it appears, the
        // starred row. Redrawing the whole pane would exceed this.
        EXPECT_LE(sidebar->cellConfigurations() - before, 2);
        const QStringList drawn = shown();
        // The full reload is the yardstick. What the small update left on screen was read before
        // it and must be equal afterwards.
        outline().reloadData();
        EXPECT_EQ(drawn, shown());
    }
}

TEST_F(SidebarTest, NewListOfflineLandsSelectedAndInRenameAndARefusedOneShowsNothing)
{
    addInbox(*model);
    show();
    QTest::mouseClick(sidebar->newListButton(), Qt::LeftButton);
    settle();
    // An assertion and not an expectation, because the next line dereferences the selection.
    ASSERT_TRUE(model->selection().has_value());
    const QString key = QStringLiteral("list:") + *model->selection()->listID();
    EXPECT_EQ(selectedRows(), QStringList({key}));
    ASSERT_TRUE(sidebar->renaming().has_value());
    EXPECT_EQ(sidebar->renaming()->id, key);
    EXPECT_TRUE(cell(key)->isEditing());
    EXPECT_EQ(field(key, "rename"), QStringLiteral("New List"));
    // The whole name is selected, so the first key typed replaces it.
    EXPECT_EQ(cell(key)->textField()->selectedText(), QStringLiteral("New List"));

    // A thousand lists are all one may have.
    sidebar->renameCommand(kit::FieldCommand::cancelOperation);
    // Inserted straight into the store, each list with a membership for the account. With the list
    // just created this makes more than a thousand, so the next create must be refused. The rename
    // was ended first because an open field holds back the rebuilding of the tree.
    model->store().write([&](sql::Handle& h) {
        for (int i = 0; i < 1000; ++i) {
            const QString id = QStringLiteral("bulk-%1").arg(i);
            RowCoding::insert(h, makeList(id));
            RowCoding::insert(h, makeMembership(QStringLiteral("m-") + id, account.userID, id));
        }
    });
    changed();
    // Taken after changed(), so the bulk lists are already in it and only an effect of the refused
    // create could make a difference.
    const QStringList shown = rows();
    const std::optional<Selection> place = model->selection();
    sidebar->newList();
    settle();
    EXPECT_EQ(rows(), shown);
    EXPECT_EQ(model->selection(), place);
    EXPECT_FALSE(sidebar->renaming().has_value());
    // The refusal is silent: no alert or question is put up.
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(SidebarTest, TheMenuTagsPickTheInboxAndFourSmartLists)
{
    show();
    // Tag 0 needs an inbox in the store, and none has been added yet.
    sidebar->goToSmartList(0);
    EXPECT_FALSE(model->selection().has_value()) << "no inbox, nothing happens";
    addInbox(*model);
    struct Case {
        int tag;
        Selection place;
    };
    // The order matters for the end of the test: the last case leaves Tomorrow selected.
    const Case cases[] = {{0, Selection::list(QStringLiteral("inbox-u-ann"))},
        {1, Selection::smart(SmartList::Assigned)}, {2, Selection::smart(SmartList::Starred)},
        {3, Selection::smart(SmartList::Today)}, {4, Selection::smart(SmartList::Tomorrow)}};
    for (const Case& c : cases) {
        sidebar->goToSmartList(c.tag);
        EXPECT_EQ(model->selection(), c.place) << c.tag;
    }
    // One past the last tag. The place must stay on Tomorrow instead of being cleared or wrapping
    // round to the first.
    sidebar->goToSmartList(5);
    EXPECT_EQ(model->selection(), Selection::smart(SmartList::Tomorrow));
}

// Answers the key caps' actions as the window's chain would.
class Answerer : public QObject, public kit::Responder {
public:
    QStringList heard;
    bool handles(const QString& selector) const override
    {
        // Must name both selectors the caps send, since the router finds its answerer by asking
        // this.
        return selector == QStringLiteral("showCommandBar:") || selector == QStringLiteral("showKeyboardShortcuts:");
    }
    void perform(const QString& selector, QAction*) override { heard.append(selector); }
};

TEST_F(SidebarTest, TheKeyCapsShowLinuxKeysAndSendTheirActionsUpTheChain)
{
    show();
    kit::ActionRouter router;
    Answerer answerer;
    // Attached to the sidebar's own widget, so an action sent from a cap inside it finds the
    // answerer on its way up.
    router.attach(sidebar.get(), &answerer);
    sidebar->setRouter(&router);
    EXPECT_EQ(sidebar->commandKey()->text(), QStringLiteral("Ctrl+K"));
    EXPECT_EQ(sidebar->commandKey()->accessibleName(), QStringLiteral("Search and commands"));
    EXPECT_EQ(sidebar->helpKey()->text(), QStringLiteral("?"));
    EXPECT_EQ(sidebar->helpKey()->accessibleName(), QStringLiteral("Keyboard shortcuts"));
    // The cap must be at least 14 pixels wider than its text in the current font, so the caption
    // is not cut off.
    EXPECT_GE(sidebar->commandKey()->width(), sidebar->commandKey()->fontMetrics().horizontalAdvance("Ctrl+K") + 14);
    QTest::mouseClick(sidebar->commandKey(), Qt::LeftButton);
    QTest::mouseClick(sidebar->helpKey(), Qt::LeftButton);
    EXPECT_EQ(answerer.heard, QStringList({"showCommandBar:", "showKeyboardShortcuts:"}));
}

} // namespace

namespace {

TEST_F(SidebarTest, ListsMayBeAddedToASharedFolderOnlyWithTheWriteRight)
{
    struct Case {
        const char* role;
        const char* status;
        bool mayAdd;
    };
    // Both halves must hold: a role that may write and an accepted membership. The last case has
    // the right role but is still pending.
    const Case cases[] = {{"editor", "accepted", true}, {"owner", "accepted", true}, {"viewer", "accepted", false},
        {"editor", "pending", false}};
    show();
    for (const Case& c : cases) {
        // The id stays the same in every pass, so each case replaces the membership before it and
        // none is left over to grant the right.
        FolderMembershipRecord m = makeFolderMembership(QStringLiteral("fm-x"), account.userID, QStringLiteral("x"));
        m.role = QString::fromLatin1(c.role);
        m.status = QString::fromLatin1(c.status);
        put(m);
        // Asked directly after the write, without changed(), so the answer must not depend on the
        // tree having been rebuilt.
        EXPECT_EQ(sidebar->canAddLists(QStringLiteral("x")), c.mayAdd) << c.role << ' ' << c.status;
    }
    // A folder without any membership for the account is refused as well.
    EXPECT_FALSE(sidebar->canAddLists(QStringLiteral("not-mine")));

    putSharedFolder(QStringLiteral("team"), QStringLiteral("Team"), QStringLiteral("viewer"), {QStringLiteral("plans")});
    changed();
    // The folder has to be open for this check: a closed one may hide its add button for that
    // reason alone, and the test would prove nothing about the viewer's role.
    sidebar->toggleExpanded(QStringLiteral("folder:team"));
    settle();
    EXPECT_TRUE(cell(QStringLiteral("folder:team"))->addButton()->isHidden());
    // An open folder shows no count, so this also confirms that the toggle took effect.
    EXPECT_EQ(field("folder:team", "count"), QString());
}

TEST_F(SidebarTest, SortingPutsListsInTitleOrderAndAClickOnThePictureAsksForOne)
{
    int asked = 0;
    AppModel::Sources s = sources();
    s.choosePicture = [&](QWidget*, std::function<void(const QString&)>) { ++asked; };
    // The picture chooser is passed in when the model is built, so the model has to be made again.
    // The sidebar built on the old one goes first.
    sidebar.reset();
    model = std::make_unique<AppModel>(account, s);
    // The stored order is Zebra, Bees, Moths, which differs from the order by title, so the sort
    // has something to do.
    putList(QStringLiteral("z"), QStringLiteral("Zebra"), QStringLiteral("a"));
    putList(QStringLiteral("b"), QStringLiteral("Bees"), QStringLiteral("b"));
    putList(QStringLiteral("m"), QStringLiteral("Moths"), QStringLiteral("c"));
    show();
    sidebar->sortListsAlphabetically();
    settle();
    // Cuts off everything up to the header, leaving only the lists.
    EXPECT_EQ(rows().mid(rows().indexOf(QStringLiteral("header:lists")) + 1), QStringList({"list:b", "list:m", "list:z"}));

    QTest::mouseClick(sidebar->avatar(), Qt::LeftButton);
    // The counter replaces the real file dialog and shows that one click asks exactly once.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(sidebar->avatar()->toolTip(), QStringLiteral("Change your picture…"));
    EXPECT_TRUE(sidebar->avatar()->isEditable());
}

} // namespace

// A change that gives back the to-dos and lists the counts saw, with new
// revisions and times (as the server's answer to a push brings), keeps the
// tree; every change the tree does show comes at once, after one kept.
TEST_F(SidebarTest, ListCountsAndTitlesFollowEveryChangeTheyCanSee)
{
    seedLists();
    show();
    // Only built here; the first step's put() writes it, which is why that step has an empty
    // change.
    TaskRecord task = makeTask(QStringLiteral("t1"), QStringLiteral("errands"));
    // Fetched rather than made, so that later writes change the title or the revision and keep the
    // list's other fields as stored.
    ListRecord work = *model->store().fetch<ListRecord>(QStringLiteral("work"));
    struct Step {
        const char* what;
        std::function<void()> change;
        std::int64_t errands;
        std::int64_t work;
    };
    // The steps build on each other through the shared task and work, so their order counts. The
    // two numbers are the expected counts of Errands and Work: the move turns 1 and 0 into 0 and
    // 1, completing gives 0 and 0, and reopening gives 0 and 1 again.
    const Step steps[] = {
        {"a new to-do", [] {}, 1, 0},
        {"its revision and time", [&] { ++task.revision; task.updatedAt = QStringLiteral("2026-03-02T10:00:00.000Z"); }, 1, 0},
        {"a move", [&] { task.listID = QStringLiteral("work"); }, 0, 1},
        {"its revision with its list's", [&] { ++task.revision; ++work.revision; put(work); }, 0, 1},
        {"its list renamed with it", [&] { ++task.revision; work.title = QStringLiteral("Office"); put(work); }, 0, 1},
        {"a completion", [&] { task.completed = true; }, 0, 0},
        {"a reopening", [&] { task.completed = false; }, 0, 1},
    };
    for (const Step& step : steps) {
        step.change();
        // Written after the step's own change, so a step that also puts the list sends both
        // records before one settle().
        put(task);
        settle();
        // Reads the nodes and not the cells, so it checks the tree's data whatever is drawn.
        EXPECT_EQ(sidebar->node(QStringLiteral("list:errands"))->count, step.errands) << step.what;
        EXPECT_EQ(sidebar->node(QStringLiteral("list:work"))->count, step.work) << step.what;
        // Compared with the local record: "Work" for the first four steps and "Office" from the
        // renaming on. It would fail if a title changed together with a mere new revision were
        // taken for no change.
        EXPECT_EQ(sidebar->node(QStringLiteral("list:work"))->title, work.title) << step.what;
    }
}
