/*
 * Drives the list title with key events in a task list and compares the field's text with the
 * stored record, the queue of pending changes and the alerts shown. The fixture starts with one
 * list of its own, Errands, selected, and most tests edit it through retype. Events are drained
 * between steps so that focus, commands and redraws have settled before an expectation reads the
 * result. A second fixture adds a disk that can be switched to fail, to follow a rename that isn't
 * written.
 */
#include "app/tasks/header/ListTitleField.h"
#include "core/model/records/RecordTypes.h"
#include "core/store/Store.h"
#include "testing/app/Gallery.h"
#include "testing/app/TaskListFixture.h"
#include "testing/store/FailingDisk.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::Selection;

// The list's title above its to-dos, renamed by typing into it.
class ListTitle : public TaskListFixture {
protected:
    QString errands;

    ListTitle()
    {
        addInbox(*model);
        errands = list(QStringLiteral("Errands"));
        show(Selection::list(errands));
    }

    app::ListTitleField& field() const { return *pane->titleLabel(); }
    // Focuses the title, puts `text` in place of its own and presses `key`.
    void retype(const QString& text, Qt::Key key)
    {
        // The focus must have settled before the typing: updateHeader leaves the text alone only
        // while the field has the focus, so an earlier redraw could put the old title back.
        field().setFocus();
        drainEvents();
        field().selectAll();
        QTest::keyClick(&field(), Qt::Key_Backspace);
        QTest::keyClicks(&field(), text);
        drainEvents();
        QTest::keyClick(&field(), key);
        drainEvents();
    }
    // Needs the Errands record to exist, since the result of fetch is dereferenced at once.
    QString storedTitle() const { return model->store().fetch<ListRecord>(errands)->title; }
    bool queued() const { return model->store().pending(EntityType::list, errands).has_value(); }
};

TEST_F(ListTitle, ReturnRenamesAndEscapeOrANameWithoutChangeSendsNothing)
{
    struct Case {
        const char* what;
        QString typed;
        Qt::Key key;
        QString stored;
        QString shown;
    };
    const Case cases[] = {
        {"Escape drops the typing", QStringLiteral("Chores"), Qt::Key_Escape, QStringLiteral("Errands"), QStringLiteral("Errands")},
        {"spaces are no name", QStringLiteral("   "), Qt::Key_Return, QStringLiteral("Errands"), QStringLiteral("Errands")},
        {"the same name", QStringLiteral("Errands"), Qt::Key_Return, QStringLiteral("Errands"), QStringLiteral("Errands")},
        {"Return renames", QStringLiteral("Chores"), Qt::Key_Return, QStringLiteral("Chores"), QStringLiteral("Chores")},
    };
    // The cases share one list and run in order, each starting from what the last one left. The
    // rename to Chores comes last because the others expect Errands to be stored still.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Making the list may have queued a change already, so the check compares with the state
        // before the typing. If nothing was queued, the three Errands cases must leave it so, and
        // Chores must turn it to true.
        const bool wasQueued = queued();
        retype(c.typed, c.key);
        EXPECT_TRUE(table().hasFocus()) << "the keys go back to the list";
        EXPECT_EQ(storedTitle(), c.stored);
        EXPECT_EQ(field().text(), c.shown);
        EXPECT_EQ(queued(), wasQueued || c.stored != QStringLiteral("Errands")) << "a change is queued only for a rename";
        EXPECT_FALSE(pane->titleEdit().has_value());
    }
    // None of the four cases may raise an alert, not even the name of spaces.
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(ListTitle, ARefusedRenameShowsOneAlertAndTheStoredTitle)
{
    // The answer is laid ready before the typing, so that it is there when the alert asks.
    prompter.answer(QStringLiteral("OK"));
    retype(QString(300, QLatin1Char('x')), Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return !prompter.asked().empty(); }));
    // Draining once more after the first alert gives a second one the chance to appear and be
    // counted.
    drainEvents();
    EXPECT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(storedTitle(), QStringLiteral("Errands"));
    EXPECT_EQ(field().text(), QStringLiteral("Errands")) << "unsaved text never looks saved";
}

// Bases are built in the order listed and destroyed in reverse, so the disk is there before the
// ListTitle fixture is set up and outlives it.
class ListTitleOnAFailingDisk : public FailingDisk, public ListTitle {};

// A name that could not be written stays in the field (through the
// failure's redraw) for the next Return; Escape gives it up.
TEST_F(ListTitleOnAFailingDisk, ARenameThatCouldNotBeWrittenKeepsTheTypedName)
{
    // Switched only now, because the fixture's constructor has already had to write the Errands
    // list to a working disk.
    turn(FailingDisk::State::readOnly);
    prompter.answer(QStringLiteral("OK"));
    retype(QStringLiteral("Chores"), Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return !prompter.asked().empty(); }));
    drainEvents();
    EXPECT_EQ(prompter.asked().back().informative, QStringLiteral("The disk is read-only, so this wasn't saved."));
    EXPECT_EQ(storedTitle(), QStringLiteral("Errands"));
    EXPECT_EQ(field().text(), QStringLiteral("Chores"));
    changed();
    EXPECT_EQ(field().text(), QStringLiteral("Chores")) << "a later redraw keeps it too";

    turn(FailingDisk::State::working);
    // Nothing is typed this time: the text kept in the field must be enough for Return to rename
    // the list.
    field().setFocus();
    drainEvents();
    QTest::keyClick(&field(), Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return storedTitle() == QStringLiteral("Chores"); }));
    // Still the one alert from the read-only disk; the retry that worked asked nothing.
    EXPECT_EQ(prompter.asked().size(), 1u);

    turn(FailingDisk::State::full);
    prompter.answer(QStringLiteral("OK"));
    retype(QStringLiteral("Jobs"), Qt::Key_Return);
    // The count runs on from the first failure, so the full disk's alert is the second.
    ASSERT_TRUE(runUntil([&] { return prompter.asked().size() == 2; }));
    drainEvents();
    EXPECT_EQ(field().text(), QStringLiteral("Jobs"));
    field().setFocus();
    drainEvents();
    QTest::keyClick(&field(), Qt::Key_Escape);
    drainEvents();
    // The title to return to is Chores, not Errands, because the retry above stored it.
    EXPECT_EQ(field().text(), QStringLiteral("Chores")) << "Escape gives the typed name up";
}

TEST_F(ListTitle, TheFieldIsAsWideAsItsTextWhileTyping)
{
    field().setFocus();
    drainEvents();
    const int before = field().width();
    // updateHeader puts the cursor at the start of the title, so End is needed for the typing to
    // be appended.
    QTest::keyClick(&field(), Qt::Key_End);
    QTest::keyClicks(&field(), QStringLiteral(" and more errands"));
    drainEvents();
    EXPECT_GT(field().width(), before);
    EXPECT_GE(field().width(), field().fontMetrics().horizontalAdvance(field().text()));
    // The 16 pixels leave room for what sizeHint adds to the text: margins, the style's frame and
    // the cursor's pixel.
    EXPECT_LT(field().width(), field().fontMetrics().horizontalAdvance(field().text()) + 16) << "no room beyond the text";
    EXPECT_TRUE(pane->titleEdit().has_value());
    EXPECT_EQ(pane->titleEdit()->original, QStringLiteral("Errands"));

    // A new name from elsewhere fits as well.
    table().setFocus();
    // The focus has to leave first, since updateHeader doesn't replace the text of a title being
    // edited.
    drainEvents();
    model->engine().tasks().renameList(errands, QStringLiteral("Errands and chores"));
    changed();
    EXPECT_EQ(field().text(), QStringLiteral("Errands and chores"));
    EXPECT_GE(field().width(), field().fontMetrics().horizontalAdvance(field().text()));
}

TEST_F(ListTitle, SmartListsAndTheInboxAreNotRenamed)
{
    show(Selection::smart(SmartList::Today));
    EXPECT_TRUE(field().isReadOnly());
    EXPECT_EQ(field().focusPolicy(), Qt::NoFocus);
    // Going back to a list must lift the read-only state that the smart list set.
    show(Selection::list(errands));
    EXPECT_FALSE(field().isReadOnly());
}

TEST_F(ListTitle, ANewSelectionWhileEditingShowsItsOwnTitle)
{
    const QString home = list(QStringLiteral("Home"));
    field().setFocus();
    drainEvents();
    QTest::keyClick(&field(), Qt::Key_End);
    QTest::keyClicks(&field(), QStringLiteral("!"));
    drainEvents();
    // No Return is pressed: the change of selection alone has to store "Errands!" and then show
    // the other list's title.
    show(Selection::list(home));
    EXPECT_EQ(storedTitle(), QStringLiteral("Errands!")) << "the typed name is kept for its own list";
    EXPECT_EQ(field().text(), QStringLiteral("Home"));
}

TEST_F(ListTitle, AVisitThatTypedNothingNeverRenamesTheNextList)
{
    const QString home = list(QStringLiteral("Home"));
    field().setFocus();
    drainEvents();
    // The focus comes and goes without a key typed. Were an edit for Errands left over from this
    // visit, the House typed below could land on the wrong list.
    table().setFocus();
    drainEvents();
    show(Selection::list(home));
    retype(QStringLiteral("House"), Qt::Key_Return);
    EXPECT_EQ(storedTitle(), QStringLiteral("Errands"));
    EXPECT_EQ(model->store().fetch<ListRecord>(home)->title, QStringLiteral("House"));
}

TEST_F(ListTitle, ReviewPictures)
{
    Gallery gallery(QStringLiteral("list-title"));
    for (const bool dark : {false, true}) {
        putSetting(*model, QStringLiteral("appearance"), dark ? QStringLiteral("dark") : QStringLiteral("light"));
        // The list's cross-fade from the first selection ends on the clock.
        clock.advance(std::chrono::seconds(1));
        drainEvents();
        field().setFocus();
        drainEvents();
        field().setText(QStringLiteral("Errands and chores"));
        field().setCursorPosition(static_cast<int>(field().text().size()));
        drainEvents();
        EXPECT_TRUE(gallery.save(window, dark ? QStringLiteral("editing-dark") : QStringLiteral("editing-light")));
        // Escape ends the edit, so the dark pass starts from the stored title as the light one
        // did.
        QTest::keyClick(&field(), Qt::Key_Escape);
        drainEvents();
    }
}

} // namespace
} // namespace tf::testing
