// The sidebar's list and folder actions over the local store, answered by a
// scripted prompter: the questions asked with their assembled titles, what
// the store holds afterwards, and nothing at all when a question is
// declined or the item's subject is wrong or gone.

#include "app/shell/AppModel.h"
#include "app/shell/ConfirmationScriptTesting.h"
#include "app/sidebar/SidebarMove.h"
#include "testing/app/SidebarFixture.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::Selection;

// Records what the sidebar hands to its three openers, so a test can check which list, folder or
// place each action passed on. Menu items are triggered through choose(), while questions are
// answered by the prompter or, in one test, by the scripted answer.
class SidebarActions : public SidebarFixture {
protected:
    QMenu menu;
    std::vector<app::ShareTarget> shared;
    std::vector<QString> histories;
    std::vector<Selection> windows;

    void SetUp() override
    {
        // The rows are in place before show(), and the openers are set before a test triggers its
        // first item, so no call to them is missed.
        addInbox(*model);
        putEveryKindOfRow();
        show();
        sidebar->setSharingOpener([this](const app::ShareTarget& target) { shared.push_back(target); });
        sidebar->setHistoryOpener([this](const ListRecord& list) { histories.push_back(list.id); });
        sidebar->setWindowOpener([this](const Selection& place) { windows.push_back(place); });
    }
    ~SidebarActions() override
    {
        // The scripted answer and its log are reached through static calls and belong to no
        // fixture. Without this reset an answer set in one test would decide the questions of the
        // next one in the same process.
        app::ConfirmationScriptTesting::setAnswer(std::nullopt);
        app::ConfirmationScriptTesting::clearLog();
    }

    // Chooses the item as a person would and lets the store change arrive.
    void choose(const std::optional<QString>& key, const QString& title)
    {
        QAction* item = menuItem(menu, key, title);
        // ASSERT leaves only choose(), not the calling test, which goes on after the failure is
        // recorded; the title in the message tells which item was missing.
        ASSERT_NE(item, nullptr) << title.toStdString();
        item->trigger();
        settle();
    }
    // The new row appears with the store change after the create; the
    // rename tries again meanwhile.
    void untilRenaming()
    {
        // Gives up after renameRetries rounds instead of hanging, so the caller still has to check
        // that a rename has begun.
        for (int i = 0; i < app::SidebarViewController::renameRetries && !sidebar->renaming(); ++i) {
            settle();
        }
    }
    // Joins the last question into one string, as message|informative text|buttons, with the
    // buttons separated by slashes. One comparison then covers wording and button order alike.
    std::string askedLast()
    {
        if (prompter.asked().empty()) {
            return "nothing asked";
        }
        const kit::Prompt& p = prompter.asked().back();
        return (p.message + QLatin1Char('|') + p.informative + QLatin1Char('|') + p.buttons.join(QLatin1Char('/'))).toStdString();
    }
    // Answers the private folder this account keeps the list in. An empty result means that the
    // membership exists and has no folder; a missing membership gives the text "no membership", so
    // that a lost list cannot pass for one at the top level.
    std::optional<QString> folderOf(const QString& listID)
    {
        for (const MembershipRecord& m : model->store().membershipsOfList(listID)) {
            if (m.userID == account.userID) {
                return m.privateFolderID;
            }
        }
        return QStringLiteral("no membership");
    }
};

// Each case runs the same item twice: first answered with Cancel, when the rows must stay as they
// were, then with the confirming button, when the row in gone must disappear.
TEST_F(SidebarActions, DestructiveItemsAskFirstAndDecliningChangesNothing)
{
    // The item is the menu title to choose on the row in key, and the question is in the form
    // askedLast() gives. An empty stays skips the check for a surviving row.
    struct Case {
        const char* key;
        const char* item;
        std::string question;
        QString gone; // the row the action removes
        QString stays = {};
    };
    const Case cases[] = {
        {"list:groceries", "Delete List…", "Delete “Groceries”?|Its to-dos are deleted for everyone on the list.|Delete/Cancel",
            "list:groceries"},
        {"list:trip", "Leave List…", "Leave “Trip”?|You can only come back if someone invites you again.|Leave/Cancel",
            "list:trip"},
        {"list:rota", "Leave Folder…",
            "Leave the folder “Club”?|“List rota” is yours through the shared folder, so you leave the folder and lose access "
            "to every list in it.|Leave/Cancel",
            "folder:club"},
        {"folder:home", "Delete Folder…",
            "Delete the folder “Home & Garden”?|Its lists stay; they move back to the top of your sidebar.|Delete/Cancel",
            "folder:home", "list:paint"},
        {"folder:team", "Delete Folder…", "Delete “Team” and every list in it?|This deletes the lists for everyone in the folder.|"
            "Delete/Cancel", "folder:team"},
        {"folder:club", "Leave Folder…", "Leave “Club”?|You lose access to every list in it.|Leave/Cancel", "folder:club"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Puts back what the case before removed. The third case leaves the folder Club, for
        // instance, and the sixth needs it again.
        putEveryKindOfRow();
        changed();
        const QStringList before = rows();
        prompter.answer(QStringLiteral("Cancel"));
        choose(QString::fromUtf8(c.key), QString::fromUtf8(c.item));
        EXPECT_EQ(askedLast(), c.question);
        EXPECT_EQ(rows(), before);

        // The confirming button is taken from the question just declined, where it stands first:
        // "Delete/Cancel" gives Delete, "Leave/Cancel" gives Leave.
        prompter.answer(prompter.asked().back().buttons.front());
        choose(QString::fromUtf8(c.key), QString::fromUtf8(c.item));
        EXPECT_FALSE(rows().contains(c.gone)) << rows().join(QLatin1Char(' ')).toStdString();
        if (!c.stays.isEmpty()) {
            // Back at the top level.
            EXPECT_EQ(outline().parentOf(c.stays), QString());
            EXPECT_TRUE(rows().contains(c.stays));
        }
    }
    // Six cases queue two answers each, and all twelve must have been used up; one left over would
    // mean that an item went ahead without asking.
    EXPECT_EQ(prompter.pending(), 0u);
}

// With a scripted answer set, false keeps the list and true deletes it, and the prompter sees
// neither question.
TEST_F(SidebarActions, TheScriptedAnswerDecidesWithoutAskingAndIsLogged)
{
    app::ConfirmationScriptTesting::setAnswer(false);
    choose(QStringLiteral("list:groceries"), QStringLiteral("Delete List…"));
    EXPECT_TRUE(rows().contains(QStringLiteral("list:groceries")));
    app::ConfirmationScriptTesting::setAnswer(true);
    choose(QStringLiteral("list:groceries"), QStringLiteral("Delete List…"));
    EXPECT_FALSE(rows().contains(QStringLiteral("list:groceries")));
    EXPECT_TRUE(prompter.asked().empty());
    // The question is logged for the declined attempt as well as for the accepted one, hence the
    // same title twice.
    EXPECT_EQ(app::ConfirmationScriptTesting::log(), QStringList({"Delete “Groceries”?", "Delete “Groceries”?"}));
}

// Goes through the ways to make a folder or list that should open its title for editing, then a
// plain Rename…, and last a create that is refused. Each rename is cancelled before the next step,
// so that a later check cannot be satisfied by a rename still open from an earlier one.
TEST_F(SidebarActions, NewFoldersAndListsInFoldersStartTheirRename)
{
    choose(std::nullopt, QStringLiteral("New Folder"));
    untilRenaming();
    ASSERT_TRUE(sidebar->renaming().has_value());
    const QString folderKey = sidebar->renaming()->id;
    EXPECT_TRUE(folderKey.startsWith(QStringLiteral("folder:")));
    EXPECT_EQ(field(folderKey, "rename"), QStringLiteral("New Folder"));
    sidebar->renameCommand(kit::FieldCommand::cancelOperation);

    choose(QStringLiteral("folder:work"), QStringLiteral("New List in Folder"));
    EXPECT_TRUE(outline().isExpanded(QStringLiteral("folder:work")));
    ASSERT_TRUE(model->selection().has_value());
    // The new list's id is not known beforehand; it is read from the selection, which the create
    // moves to the new list.
    const QString made = *model->selection()->listID();
    EXPECT_EQ(outline().parentOf(QStringLiteral("list:") + made), QStringLiteral("folder:work"));
    ASSERT_TRUE(sidebar->renaming().has_value());
    EXPECT_EQ(sidebar->renaming()->id, QStringLiteral("list:") + made);
    sidebar->renameCommand(kit::FieldCommand::cancelOperation);

    // The add button of a shared folder's row does the same there.
    sidebar->toggleExpanded(QStringLiteral("folder:team"));
    // A cell shows its add button only while its folder is expanded, so the toggled row has to
    // settle before the click.
    settle();
    QTest::mouseClick(cell(QStringLiteral("folder:team"))->addButton(), Qt::LeftButton);
    settle();
    const QString inTeam = *model->selection()->listID();
    EXPECT_EQ(outline().parentOf(QStringLiteral("list:") + inTeam), QStringLiteral("folder:team"));
    EXPECT_EQ(sidebar->renaming()->id, QStringLiteral("list:") + inTeam);
    sidebar->renameCommand(kit::FieldCommand::cancelOperation);

    choose(QStringLiteral("list:trip"), QStringLiteral("Rename…"));
    EXPECT_EQ(sidebar->renaming()->id, QStringLiteral("list:trip"));
    sidebar->renameCommand(kit::FieldCommand::cancelOperation);

    // A refused create (a thousand lists are all one may have) starts none.
    model->store().write([&](sql::Handle& h) {
        // Written straight into the store rather than made through the menu. Each list gets a
        // membership of this account, such as list bulk-0 with membership m-bulk-0.
        for (int i = 0; i < 1000; ++i) {
            const QString id = QStringLiteral("bulk-%1").arg(i);
            RowCoding::insert(h, makeList(id));
            RowCoding::insert(h, makeMembership(QStringLiteral("m-") + id, account.userID, id));
        }
    });
    changed();
    // Kept for comparison: a create that succeeds moves the selection, so an unchanged one shows
    // that nothing was made.
    const std::optional<Selection> place = model->selection();
    choose(QStringLiteral("folder:work"), QStringLiteral("New List in Folder"));
    EXPECT_EQ(model->selection(), place);
    EXPECT_FALSE(sidebar->renaming().has_value());
    EXPECT_TRUE(prompter.asked().empty());
}

// Blank input and Cancel must both leave the number of shared folders alone; a real name must add
// exactly one.
TEST_F(SidebarActions, ANewSharedFolderTakesItsTrimmedNameAndBlankMakesNone)
{
    // Counts in the store's own sidebar items rather than in the rows shown. Each comparison adds
    // 1 for a shared folder and 0 for anything else.
    const auto sharedFolders = [&] {
        int n = 0;
        for (const SidebarItem& item : model->store().sidebar()) {
            n += std::holds_alternative<SidebarItem::SharedFolder>(item.value);
        }
        return n;
    };
    const int before = sharedFolders();
    // Three spaces confirmed with OK: nothing is left after trimming, so this has to end like the
    // Cancel below.
    prompter.answerText(QStringLiteral("OK"), QStringLiteral("   "));
    choose(std::nullopt, QStringLiteral("New Shared Folder"));
    prompter.answer(QStringLiteral("Cancel"));
    choose(std::nullopt, QStringLiteral("New Shared Folder"));
    EXPECT_EQ(sharedFolders(), before);
    EXPECT_EQ(askedLast(),
        "New Shared Folder|Everyone you invite to a shared folder can open every list in it.|OK/Cancel");
    EXPECT_EQ(prompter.asked().back().placeholder, QStringLiteral("Folder name"));

    // Only the outer spaces go. The ampersand and the tags must come back letter for letter, which
    // shows that the name is neither escaped nor read as markup.
    prompter.answerText(QStringLiteral("OK"), QStringLiteral("  Crew & <b>Co</b> "));
    const std::optional<Selection> place = model->selection();
    choose(std::nullopt, QStringLiteral("New Shared Folder"));
    EXPECT_EQ(sharedFolders(), before + 1);
    QStringList titles;
    for (const SidebarItem& item : model->store().sidebar()) {
        titles << item.title();
    }
    EXPECT_TRUE(titles.contains(QStringLiteral("Crew & <b>Co</b>"))) << titles.join(QLatin1Char(',')).toStdString();
    // Unlike a new list in a folder, a shared folder gets its name in the prompt, so the selection
    // stays and no rename starts.
    EXPECT_EQ(model->selection(), place);
    EXPECT_FALSE(sidebar->renaming().has_value());
}

// Checks the folder id stored in this account's membership after each move. Moving a list asks no
// question, which the empty prompter confirms at the end.
TEST_F(SidebarActions, ListsMoveIntoAndOutOfPrivateFolders)
{
    choose(QStringLiteral("list:groceries"), QStringLiteral("Work"));
    EXPECT_EQ(folderOf(QStringLiteral("groceries")), QStringLiteral("work"));
    choose(QStringLiteral("list:paint"), QStringLiteral("Home & Garden"));
    EXPECT_EQ(folderOf(QStringLiteral("paint")), QStringLiteral("home"));
    choose(QStringLiteral("list:paint"), QStringLiteral("Out of the Folder"));
    // Empty here means a membership without a folder, since folderOf() answers differently when
    // the membership is gone.
    EXPECT_EQ(folderOf(QStringLiteral("paint")), std::nullopt);
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(SidebarActions, SharingHistoryAndWindowsGoToTheirOpeners)
{
    choose(QStringLiteral("list:groceries"), QStringLiteral("Share…"));
    choose(QStringLiteral("folder:team"), QStringLiteral("Share…"));
    choose(QStringLiteral("list:trip"), QStringLiteral("Show History…"));
    choose(QStringLiteral("list:paint"), QStringLiteral("Open in New Window"));
    // The size is asserted before the elements are read, because indexing past the end of the
    // vector would be undefined.
    ASSERT_EQ(shared.size(), 2u);
    ASSERT_NE(shared[0].listRecord(), nullptr);
    EXPECT_EQ(shared[0].listRecord()->id, QStringLiteral("groceries"));
    // folderRecord() is null unless the target holds a shared folder, so this also proves that the
    // folder was not passed on as a list.
    ASSERT_NE(shared[1].folderRecord(), nullptr);
    EXPECT_EQ(shared[1].folderRecord()->title, QStringLiteral("Team"));
    EXPECT_EQ(histories, std::vector<QString>({QStringLiteral("trip")}));
    EXPECT_EQ(windows, std::vector<Selection>({Selection::list(QStringLiteral("paint"))}));

    // The shared mark of a row shares its list.
    sidebar->perform(QStringLiteral("shareFromMark:"), [&] {
        // This action takes the row's key as a plain string, where the menu items of the rows
        // carry a node or a move.
        auto* item = new QAction(&menu);
        kit::ActionRouter::setRepresentedObject(item, QStringLiteral("list:plans"));
        return item;
    }());
    ASSERT_EQ(shared.size(), 3u);
    EXPECT_EQ(shared[2].listRecord()->id, QStringLiteral("plans"));

    // Share List from elsewhere: the selected list, never the inbox.
    model->setSelection(Selection::list(QStringLiteral("inbox-") + account.userID));
    // With no item given, the list comes from the model's selection. Neither the inbox nor the
    // smart list Today may reach the opener, so the count is still three after both calls.
    sidebar->perform(QStringLiteral("shareList:"), nullptr);
    model->setSelection(Selection::smart(SmartList::Today));
    sidebar->perform(QStringLiteral("shareList:"), nullptr);
    EXPECT_EQ(shared.size(), 3u);
    model->setSelection(Selection::list(QStringLiteral("trip")));
    sidebar->perform(QStringLiteral("shareList:"), nullptr);
    ASSERT_EQ(shared.size(), 4u);
    EXPECT_EQ(shared[3].listRecord()->title, QStringLiteral("Trip"));
}

// Calls perform() directly with subjects the menus would not offer, and expects no change to the
// rows, no question, no opener call and no rename.
TEST_F(SidebarActions, AWrongOrVanishedSubjectDoesNothing)
{
    // The menu is the parent of each action and deletes it along with itself.
    const auto item = [&](const QVariant& subject) {
        auto* made = new QAction(&menu);
        kit::ActionRouter::setRepresentedObject(made, subject);
        return made;
    };
    const QVariant folder = QVariant::fromValue(*sidebar->node(QStringLiteral("folder:home")));
    const QVariant move = QVariant::fromValue(app::SidebarMove{QStringLiteral("groceries"), QStringLiteral("work")});
    // A copy of a real node in which only the list's id is changed. It stands for a menu left open
    // while its list was deleted: the kind is right, but the store no longer knows the id.
    app::SidebarNode gone = *sidebar->node(QStringLiteral("list:groceries"));
    std::get<app::SidebarNode::List>(gone.kind).list.id = QStringLiteral("gone");
    const struct {
        const char* selector;
        QVariant subject;
    } cases[] = {
        {"duplicateItem:", folder}, {"showListHistory:", folder}, {"openInNewWindow:", folder},
        {"sharePrivateFolder:", QVariant::fromValue(*sidebar->node(QStringLiteral("folder:team")))},
        {"deleteItem:", move}, {"deleteItem:", QVariant::fromValue(gone)}, {"renameItem:", QVariant::fromValue(gone)},
        {"placeInFolder:", folder}, {"moveToSharedFolder:", folder}, {"newListInFolder:", move},
        {"newListInFolder:", QVariant::fromValue(*sidebar->node(QStringLiteral("list:trip")))}, {"shareItem:", folder},
    };
    const QStringList before = rows();
    for (const auto& c : cases) {
        sidebar->perform(QString::fromLatin1(c.selector), item(c.subject));
        // Lets a store change arrive, if there was one, so that a wrongly applied action shows up
        // in the rows compared next.
        settle();
        EXPECT_EQ(rows(), before) << c.selector;
    }
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_TRUE(shared.empty());
    EXPECT_TRUE(histories.empty());
    EXPECT_TRUE(windows.empty());
    EXPECT_FALSE(sidebar->renaming().has_value());
    // The move subject names groceries and the folder work, so a folder here would mean that one
    // of the actions had carried it out.
    EXPECT_EQ(folderOf(QStringLiteral("groceries")), std::nullopt);
}

// Needs no fixture, as the text is made by a static function from the two groups of people alone.
TEST(AccessChangeText, NamesWhoGainsAndWhoLoses)
{
    const auto person = [](const char* name) {
        UserRecord u = makeUser(QString::fromUtf8(name));
        u.name = QString::fromUtf8(name);
        return u;
    };
    // Covers gains alone, losses alone, both and neither. With both, gains come first and losses
    // follow on a line of their own; with neither, a sentence replaces the two lines. Markup in a
    // name stays as typed.
    const struct {
        std::vector<UserRecord> gains, loses;
        const char* text;
    } cases[] = {
        {{person("Bob"), person("Cy & <i>Di</i>")}, {}, "Gains access: Bob, Cy & <i>Di</i>"},
        {{}, {person("Eve")}, "Loses access: Eve"},
        {{person("Bob")}, {person("Eve"), person("Fay")}, "Gains access: Bob\nLoses access: Eve, Fay"},
        {{}, {}, "Nobody's access changes."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::SidebarViewController::accessChangeText({c.gains, c.loses}), QString::fromUtf8(c.text));
    }
}

} // namespace
} // namespace tf::testing
