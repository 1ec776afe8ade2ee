// Renaming lists and folders where they stand, typed through the field as a
// person would: what is saved, what calls nothing, Escape, emoji titles and
// store changes that arrive while typing.

#include "app/shell/AppModel.h"
#include "app/sidebar/SidebarRenameField.h"
#include "core/store/Store.h"
#include "kit/text/ElidedLabel.h"
#include "testing/app/SidebarFixture.h"
#include "testing/store/FailingDisk.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

class SidebarRenameTest : public SidebarFixture {
protected:
    void SetUp() override
    {
        putList(QStringLiteral("errands"), QStringLiteral("Errands"), QStringLiteral("a"));
        putList(QStringLiteral("cart"), QStringLiteral("🛒 Groceries"), QStringLiteral("b"));
        putFolder(QStringLiteral("home"), QStringLiteral("Home"), QStringLiteral("c"));
        show();
    }

    // The row must already be in the sidebar, so the field is open as soon as beginRename returns.
    // The field belongs to the cell and is only hidden when a rename ends, which is why tests may
    // still look at it afterwards.
    SidebarRenameField* start(const QString& key)
    {
        sidebar->beginRename(key, SidebarViewController::renameRetries);
        SidebarRenameField* field = cell(key)->textField();
        EXPECT_TRUE(field->hasFocus());
        return field;
    }
    void type(SidebarRenameField* field, const QString& text)
    {
        // Selects everything first, so that the typed text replaces the title instead of being
        // added to it.
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    QString storedTitle(const QString& id) { return model->store().fetch<ListRecord>(id)->title; }
    // Grows with every change queued for the record.
    std::int64_t queued(const QString& id)
    {
        // The sum is 0 when nothing is queued for the record, thanks to COALESCE, so there is
        // always a number to read.
        return model->store().read([&](sql::Handle& h) {
            return *h.scalar(QStringLiteral("SELECT COALESCE(SUM(generation), 0) FROM pending WHERE entity_id = ?"), {id})
                        ->integer();
        });
    }
};

TEST_F(SidebarRenameTest, TheTypedNameIsSavedTrimmedAndBlankOrUnchangedTextCallsNothing)
{
    struct Case {
        const char* name;
        QString typed;
        Qt::Key ending;
        QString stored;
        bool saves;
    };
    // The cases run in order on one list and build on each other: the second stores "Jobs", which
    // the last three must leave in place.
    const Case cases[] = {
        {"spaces around are trimmed", QStringLiteral("  Chores  "), Qt::Key_Return, QStringLiteral("Chores"), true},
        {"Tab ends it too", QStringLiteral("Jobs"), Qt::Key_Tab, QStringLiteral("Jobs"), true},
        {"only spaces", QStringLiteral("   "), Qt::Key_Return, QStringLiteral("Jobs"), false},
        {"the same title", QStringLiteral("Jobs"), Qt::Key_Return, QStringLiteral("Jobs"), false},
        {"Escape restores", QStringLiteral("Other"), Qt::Key_Escape, QStringLiteral("Jobs"), false},
    };
    for (const Case& c : cases) {
        // The title alone cannot show whether an unchanged name was written again, so the queued
        // changes are compared before and after.
        const std::int64_t before = queued(QStringLiteral("errands"));
        SidebarRenameField* edit = start(QStringLiteral("list:errands"));
        type(edit, c.typed);
        QTest::keyClick(edit, c.ending);
        // Checked before settle(): the rename is over and the title stored by the time the key
        // press returns. Only the row's own text is given time to follow.
        EXPECT_FALSE(sidebar->renaming().has_value()) << c.name;
        EXPECT_TRUE(edit->isHidden()) << c.name;
        EXPECT_EQ(storedTitle(QStringLiteral("errands")), c.stored) << c.name;
        EXPECT_EQ(queued(QStringLiteral("errands")) > before, c.saves) << c.name;
        settle();
        EXPECT_EQ(field("list:errands", "title"), c.stored) << c.name;
        if (c.ending == Qt::Key_Escape) {
            EXPECT_EQ(edit->text(), QStringLiteral("Jobs")) << "the field holds the starting text again";
        }
    }
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(SidebarRenameTest, AnEmojiTitleIsEditedWhole)
{
    // The row splits the stored title, with the emoji as its icon and the rest as its text, while
    // the field below holds both.
    EXPECT_EQ(field("list:cart", "title"), QStringLiteral("Groceries"));
    EXPECT_EQ(cell("list:cart")->iconName(), QStringLiteral("🛒"));
    SidebarRenameField* edit = start(QStringLiteral("list:cart"));
    EXPECT_EQ(edit->text(), QStringLiteral("🛒 Groceries"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("🛒 Groceries"));
    // The field opens with everything selected. Placing the cursor at the end clears the
    // selection, so "!" is added and does not replace the title.
    edit->setCursorPosition(edit->text().size());
    QTest::keyClicks(edit, QStringLiteral("!"));
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    EXPECT_EQ(field("list:cart", "title"), QStringLiteral("Groceries!"));
    EXPECT_EQ(cell("list:cart")->iconName(), QStringLiteral("🛒"));

    // A title typed without an emoji loses the old one too, and the row goes back to the plain
    // list symbol.
    type(start(QStringLiteral("list:cart")), QStringLiteral("Food"));
    QTest::keyClick(cell("list:cart")->textField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(field("list:cart", "title"), QStringLiteral("Food"));
    EXPECT_EQ(cell("list:cart")->iconName(), QStringLiteral("list.bullet"));
}

TEST_F(SidebarRenameTest, FoldersAreRenamedAndTheEngineRefusingShowsTheStoredTitle)
{
    type(start(QStringLiteral("folder:home")), QStringLiteral("House"));
    QTest::keyClick(cell("folder:home")->textField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(model->store().fetch<PrivateFolderRecord>(QStringLiteral("home"))->title, QStringLiteral("House"));
    EXPECT_EQ(field("folder:home", "title"), QStringLiteral("House"));

    // The engine refuses a title of 300 characters. The row goes back to "Errands" and nothing is
    // asked, unlike the full disk below, which is alerted.
    type(start(QStringLiteral("list:errands")), QString(300, QLatin1Char('x')));
    QTest::keyClick(cell("list:errands")->textField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(storedTitle(QStringLiteral("errands")), QStringLiteral("Errands"));
    EXPECT_EQ(field("list:errands", "title"), QStringLiteral("Errands"));
    EXPECT_TRUE(prompter.asked().empty());
}

// FailingDisk comes first among the bases, so it is set up before the sidebar's fixture and its
// store, and taken down after them.
class SidebarRenameOnAFullDisk : public FailingDisk, public SidebarRenameTest {};

// A name the disk cannot take is alerted with the reason, and the field
// opens again holding it; with room again Return saves it.
TEST_F(SidebarRenameOnAFullDisk, ANameThatCouldNotBeWrittenIsInTheFieldAgain)
{
    type(start(QStringLiteral("list:errands")), QStringLiteral("Chores"));
    // The disk fills up only after the typing, so it is the save on Return that fails. The answer
    // to the alert is queued before that key.
    turn(FailingDisk::State::full);
    prompter.answer(QStringLiteral("OK"));
    QTest::keyClick(cell("list:errands")->textField(), Qt::Key_Return);
    // The field opens again only after the alert has been answered, so the test runs events until
    // then, and stops here if it never does.
    ASSERT_TRUE(runUntil([&] { return sidebar->renaming().has_value(); }));
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked().back().informative,
        QStringLiteral("There's no space left on the disk, so this wasn't saved. Free some space and try again."));
    EXPECT_EQ(storedTitle(QStringLiteral("errands")), QStringLiteral("Errands"));
    SidebarRenameField* again = cell("list:errands")->textField();
    EXPECT_FALSE(again->isHidden());
    // The refused name is kept for another try, although the store still holds "Errands".
    EXPECT_EQ(again->text(), QStringLiteral("Chores"));

    turn(FailingDisk::State::working);
    // Return is pressed with nothing typed again: the text kept in the field is enough to save the
    // name.
    QTest::keyClick(again, Qt::Key_Return);
    settle();
    EXPECT_EQ(storedTitle(QStringLiteral("errands")), QStringLiteral("Chores"));
    EXPECT_FALSE(sidebar->renaming().has_value());
}

TEST_F(SidebarRenameTest, AStoreChangeWhileTypingKeepsTheFieldAndAppliesAfter)
{
    SidebarRenameField* edit = start(QStringLiteral("list:errands"));
    type(edit, QStringLiteral("Chores"));
    // A new list reaches the store in the middle of typing. Its row is held back until the rename
    // ends, since rebuilding the rows could take the field and its text away.
    putList(QStringLiteral("late"), QStringLiteral("Late"), QStringLiteral("d"));
    changed();
    EXPECT_FALSE(rows().contains(QStringLiteral("list:late")));
    EXPECT_TRUE(cell(QStringLiteral("list:errands"))->isEditing());
    EXPECT_EQ(edit->text(), QStringLiteral("Chores"));
    EXPECT_TRUE(edit->hasFocus());

    // Clicking elsewhere ends it like Return.
    outline().table().setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(storedTitle(QStringLiteral("errands")), QStringLiteral("Chores"));
    // The end of the rename lets in both the new name and the list that was waiting.
    EXPECT_TRUE(rows().contains(QStringLiteral("list:late")));
    EXPECT_EQ(field("list:errands", "title"), QStringLiteral("Chores"));
}

// Light or dark while typing: the other rows take the new look at once,
// the field keeps what was typed, and its row follows when the rename ends.
TEST_F(SidebarRenameTest, ANewLookWhileTypingRestylesTheOtherRowsAndTheRenamedOneAfter)
{
    const QString renamed = QStringLiteral("list:errands");
    const QStringList others{QStringLiteral("list:cart"), QStringLiteral("folder:home")};
    SidebarRenameField* edit = start(renamed);
    type(edit, QStringLiteral("Chores"));
    putSetting(QStringLiteral("appearance"), QStringLiteral("dark"));
    changed();
    const QString dark = model->palette().drawnKey();
    // Makes sure the setting took effect; otherwise the rows would be compared with the light look
    // and pass without having changed.
    ASSERT_TRUE(model->palette().colors.dark);
    for (const QString& key : others) {
        EXPECT_EQ(cell(key)->drawnTheme(), dark) << key.toStdString();
    }
    EXPECT_TRUE(cell(renamed)->isEditing());
    EXPECT_EQ(edit->text(), QStringLiteral("Chores"));
    EXPECT_TRUE(edit->hasFocus());

    // Moving the focus to the table ends the rename, and only then is the row's look compared with
    // the dark one taken above.
    outline().table().setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(field(renamed, "title"), QStringLiteral("Chores"));
    EXPECT_EQ(cell(renamed)->drawnTheme(), dark);
}

TEST_F(SidebarRenameTest, ARowThatNeverAppearsIsDroppedAfterTheRetries)
{
    sidebar->beginRename(QStringLiteral("list:nowhere"), SidebarViewController::renameRetries);
    for (int i = 0; i < SidebarViewController::renameRetries; ++i) {
        // A retry must be waiting on the test's clock before each step; each advance of one delay
        // then uses up one retry.
        EXPECT_EQ(clock.sleeperCount() > 0, true) << i;
        clock.advance(SidebarViewController::renameRetryDelay);
    }
    // One more second, so that a retry left over would have its chance to run before the rename is
    // checked to be gone.
    clock.advance(1s);
    EXPECT_FALSE(sidebar->renaming().has_value());

    // The row shows up within the second: the rename starts then.
    sidebar->beginRename(QStringLiteral("list:soon"), SidebarViewController::renameRetries);
    // Some of the waiting passes while the row is still missing. The list is then stored and the
    // rows rebuilt, and the next retry finds it.
    clock.advance(200ms);
    putList(QStringLiteral("soon"), QStringLiteral("Soon"), QStringLiteral("e"));
    model->noteStoreChange();
    drainEvents();
    clock.advance(SidebarViewController::renameRetryDelay);
    ASSERT_TRUE(sidebar->renaming().has_value());
    EXPECT_EQ(sidebar->renaming()->id, QStringLiteral("list:soon"));

    // A pane gone while a retry waits: nothing happens.
    sidebar->renameCommand(kit::FieldCommand::cancelOperation);
    sidebar->beginRename(QStringLiteral("list:later"), 3);
    // Destroys the sidebar while a retry is still waiting on the clock. Advancing the clock then
    // must not reach into it, which the test shows by simply running to its end.
    sidebar.reset();
    clock.advance(1s);
}

} // namespace
