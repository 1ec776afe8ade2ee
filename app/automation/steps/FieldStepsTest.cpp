/*
 * Exercises the script steps that type into fields, press keys, use chips, name lists, size panes,
 * navigate and take window pictures. Each test drives them by name through the fixture's step()
 * and then checks the widgets, the model or the store. Many steps act on whatever has the focus,
 * so tests set it first, with focusAddField() or the table's setFocus(), and drain the events
 * before stepping. A step that finds no text field to act on is expected in
 * RunRecords::unhandledSteps(); a last test checks the number reader on its own, without a window.
 */
#include "app/automation/RunRecords.h"
#include "app/automation/SnapshotScript.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/header/ListTitleField.h"
#include "app/views/controls/FocusField.h"
#include "core/store/Store.h"
#include "kit/actions/SplitController.h"
#include "testing/app/ScriptStepsFixture.h"

#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class FieldSteps : public ScriptStepsFixture {
protected:
    QStringList listTitles() const
    {
        QStringList out;
        // Read from the store and not from the sidebar, so a title counts only once it has been
        // saved.
        for (const ListRecord& l : model->store().lists()) {
            out << l.title;
        }
        return out;
    }
    void focusAddField(const QString& text)
    {
        // The text is replaced before the focus moves, so whatever an earlier round left in the
        // field is gone when the step runs.
        tasks().addField()->setText(text);
        tasks().addField()->setFocus();
        drainEvents();
    }
};

TEST_F(FieldSteps, KeysCommitEachCharacterToTheFocusedFieldAndAreRecordedWithoutOne)
{
    focusAddField(QString());
    // The text is 7 UTF-16 units but 5 characters to a reader: the accent joins the "e", and the
    // cup is a surrogate pair. Splitting either would garble the field.
    step(QStringLiteral("keys"), QStringLiteral("Te\u0301a \U0001F375"));
    EXPECT_EQ(tasks().addField()->text(), QStringLiteral("Te\u0301a \U0001F375"));

    // The table is not a text field, so with the focus there both steps have no target.
    table().setFocus();
    drainEvents();
    step(QStringLiteral("keys"), QStringLiteral("x"));
    step(QStringLiteral("keys"));
    // A record is the step's name, a colon and the argument, or the bare name when the argument is
    // empty.
    EXPECT_EQ(app::RunRecords::unhandledSteps(), (QStringList{"keys:x", "keys"}));
}

TEST_F(FieldSteps, KeySendsEscapeTabOrReturnThroughTheFieldsOwnCommands)
{
    struct Case {
        const char* argument;
        bool added;      // Return adds the field's line
        bool tableFocus; // Escape leaves the field for the table
    };
    // Only the exact words "esc" and "tab" pick another key; everything else presses Return. That
    // is why "Esc" with a capital adds the line while "esc" does not.
    const Case cases[] = {{"", true, false}, {"return", true, false}, {"Esc", true, false}, {"esc", false, true},
        {"tab", false, false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const QString line = QStringLiteral("Line %1").arg(++n);
        focusAddField(line);
        step(QStringLiteral("key"), argument(c.argument));
        drainEvents();
        EXPECT_EQ(rowTitles().contains(line), c.added);
        EXPECT_EQ(tasks().addField()->text().isEmpty(), c.added) << "the field empties once its line is stored";
        if (c.tableFocus) {
            EXPECT_EQ(window->window()->focusWidget(), &table());
        }
    }
    table().setFocus();
    drainEvents();
    step(QStringLiteral("key"), QStringLiteral("tab"));
    // Tab is a known key, but with no text field focused it is recorded as skipped and not sent to
    // the table.
    EXPECT_EQ(app::RunRecords::unhandledSteps(), QStringList{QStringLiteral("key:tab")});
}

TEST_F(FieldSteps, EscapeGoesToWhateverHasTheFocus)
{
    focusAddField(QStringLiteral("half typed"));
    step(QStringLiteral("esc"));
    EXPECT_EQ(window->window()->focusWidget(), &table()) << "the add field's Escape, as for a person's key";
    // The second press goes to the table, which keeps the focus; as esc needs no text field,
    // nothing is recorded.
    step(QStringLiteral("esc"));
    EXPECT_EQ(window->window()->focusWidget(), &table());
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty());
}

TEST_F(FieldSteps, TheAddFieldAddsTypedAndSubmittedLines)
{
    step(QStringLiteral("addText"), QStringLiteral("Buy tea tomorrow"));
    // addText only types the line. The date is already recognised at this point, but no row exists
    // until submitAdd.
    EXPECT_FALSE(tasks().drawnChips().empty()) << "the date chip shows";
    EXPECT_FALSE(rowTitles().contains(QStringLiteral("Buy tea"))) << "not added yet";
    step(QStringLiteral("submitAdd"));
    // Four rows were there before, so the new one makes five. "Oats" below makes six, and the
    // empty add leaves it at six.
    EXPECT_EQ(rowTitles().size(), 5);
    EXPECT_TRUE(rowTitles().first().startsWith(QStringLiteral("Buy tea"))) << rowTitles().first().toStdString();
    step(QStringLiteral("add"), QStringLiteral("Oats"));
    EXPECT_TRUE(rowTitles().contains(QStringLiteral("Oats")));
    step(QStringLiteral("add"), QString());
    EXPECT_EQ(rowTitles().size(), 6) << "an empty text adds nothing";
}

TEST_F(FieldSteps, ChipsAreUsedByTheirTitlesAsTheChipBarShowsThem)
{
    step(QStringLiteral("addText"), QStringLiteral("Tea tomorrow"));
    step(QStringLiteral("clickDate"));
    ASSERT_TRUE(tasks().addChoices().date.has_value()) << "the first date chip, whatever its text";
    // Using the chip takes "tomorrow" out of the text, so the stored title will be "Tea" alone.
    EXPECT_EQ(tasks().addField()->text(), QStringLiteral("Tea")) << "the date leaves the line for the chip";
    step(QStringLiteral("clickChip"), QStringLiteral("Star"));
    EXPECT_TRUE(tasks().addChoices().starred);
    step(QStringLiteral("clickChip"), QStringLiteral("Star"));
    EXPECT_TRUE(tasks().addChoices().starred) << "a starred chip's item reads Unstar";
    step(QStringLiteral("addMenu"), QStringLiteral("Unstar"));
    EXPECT_FALSE(tasks().addChoices().starred);
    // Neither name matches anything, so these two steps must leave the choices as they are.
    step(QStringLiteral("addMenu"), QStringLiteral("Nothing"));
    step(QStringLiteral("assignNew"), QStringLiteral("Nobody"));
    EXPECT_FALSE(tasks().addChoices().assigneeID.has_value());
    step(QStringLiteral("submitAdd"));
    const std::vector<TaskRecord> shown = model->shownTasks().open;
    const auto tea = std::find_if(shown.begin(), shown.end(), [](const TaskRecord& t) { return t.title == QStringLiteral("Tea"); });
    // Stops the test here if the row is missing, because the lines below dereference the iterator.
    ASSERT_NE(tea, shown.end());
    EXPECT_TRUE(tea->dueDate.has_value()) << "added with the chosen date";
    EXPECT_FALSE(tea->starred);
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty());
}

TEST_F(FieldSteps, FilterFocusAndMarginReadAsAPersonUsesThem)
{
    step(QStringLiteral("filter"), QStringLiteral("pages"));
    EXPECT_EQ(model->itemFilter().id(), QStringLiteral("pages"));
    // Takes the filter off again, so that the rows used further down are shown.
    step(QStringLiteral("filter"), QStringLiteral("all"));
    step(QStringLiteral("focusAdd"));
    EXPECT_EQ(window->window()->focusWidget(), tasks().addField());
    step(QStringLiteral("focusListTitle"));
    EXPECT_EQ(window->window()->focusWidget(), static_cast<QWidget*>(tasks().titleLabel()));
    // Ending the title's editing hands the focus back to the table.
    step(QStringLiteral("endEditing"));
    EXPECT_EQ(window->window()->focusWidget(), &table());

    for (const char* side : {"left", "right"}) {
        step(QStringLiteral("select"), QStringLiteral("Bread"));
        // Without a selection to begin with, the check after the click would pass even if the
        // click did nothing. The first round clears it, so each side selects again.
        ASSERT_FALSE(model->selectedTaskIDs().isEmpty());
        step(QStringLiteral("clickMargin"), argument(side));
        EXPECT_TRUE(model->selectedTaskIDs().isEmpty()) << side << ": beside the first row is the margin";
    }
}

TEST_F(FieldSteps, ShowCompletedOnlyTurnsShowingOnAndTheScopeReadsOneExactWord)
{
    step(QStringLiteral("showCompleted"));
    EXPECT_TRUE(tasks().showCompleted());
    step(QStringLiteral("showCompleted"));
    EXPECT_TRUE(tasks().showCompleted()) << "never hides them";

    struct Case {
        const char* argument;
        AgentsList::Scope scope;
    };
    // The scope carries over from case to case, so each expected "mine" comes after an "everyone"
    // and has to be a real change. A capital letter or an empty argument both fall back to "mine".
    const Case cases[] = {{"everyone", AgentsList::Scope::everyone}, {"Everyone", AgentsList::Scope::mine},
        {"everyone", AgentsList::Scope::everyone}, {"", AgentsList::Scope::mine}};
    for (const Case& c : cases) {
        step(QStringLiteral("agentsScope"), argument(c.argument));
        EXPECT_EQ(model->agentsScope(), c.scope) << c.argument;
    }
}

TEST_F(FieldSteps, ANewListIsNamedInPlaceThroughTheFieldsOwnEnd)
{
    step(QStringLiteral("newList"));
    // nameInPlace needs a name field in editing, and newList leaves the sidebar in that state.
    ASSERT_TRUE(window->sidebar()->renaming());
    step(QStringLiteral("nameInPlace"), QStringLiteral("Trip"));
    EXPECT_FALSE(window->sidebar()->renaming());
    EXPECT_TRUE(listTitles().contains(QStringLiteral("Trip"))) << listTitles().join(QLatin1Char(',')).toStdString();
    // The new name replaces the provisional one; the list is not added a second time.
    EXPECT_FALSE(listTitles().contains(QStringLiteral("New List")));
    EXPECT_EQ(model->selectionTitle(), QStringLiteral("Trip"));

    step(QStringLiteral("focusListTitle"));
    step(QStringLiteral("nameInPlace"), QStringLiteral("Holiday"));
    EXPECT_TRUE(listTitles().contains(QStringLiteral("Holiday")));
    step(QStringLiteral("endEditing"));
    // endEditing has closed the title field, so this name has nowhere to go and no list takes it.
    step(QStringLiteral("nameInPlace"), QStringLiteral("Ignored"));
    EXPECT_FALSE(listTitles().contains(QStringLiteral("Ignored"))) << "no field is being edited";
}

TEST_F(FieldSteps, PaneWidthsReadDecimalNumbersOrTheirDefaults)
{
    struct Case {
        const char* name;
        const char* argument;
        int pane;
        int width;
    };
    // Unreadable text sets the default instead of keeping the last width: "abc" follows 280 and
    // gives 248, and the empty text follows 400 and gives 320. A fraction ends up as a whole
    // pixel, 260.5 as 261.
    const Case cases[] = {
        {"sidebarWidth", "280", app::MainWindowController::sidebarPane, 280},
        {"sidebarWidth", "abc", app::MainWindowController::sidebarPane, 248},
        {"sidebarWidth", "260.5", app::MainWindowController::sidebarPane, 261},
        {"detailWidth", "400", app::MainWindowController::detailPane, 400},
        {"detailWidth", "", app::MainWindowController::detailPane, 320},
    };
    step(QStringLiteral("select"), QStringLiteral("Bread"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ":" + c.argument);
        step(QString::fromUtf8(c.name), argument(c.argument));
        EXPECT_EQ(window->split().thickness(c.pane), c.width);
    }
    const int height = window->window()->height();
    step(QStringLiteral("windowWidth"), QStringLiteral("1300"));
    EXPECT_EQ(window->window()->width(), 1300);
    step(QStringLiteral("windowWidth"), QStringLiteral("wide"));
    // Unlike the panes, the window has no default to return to: unreadable text leaves it at 1300.
    // The height, noted before both steps, must not move either.
    EXPECT_EQ(window->window()->width(), 1300);
    EXPECT_EQ(window->window()->height(), height);
}

TEST_F(FieldSteps, NavigationSearchAndFurtherWindows)
{
    step(QStringLiteral("search"), QStringLiteral("Milk"));
    EXPECT_EQ(model->selectionTitle(), QStringLiteral("Search: Milk"));
    // The search is a place of its own in the history, so back returns to the list and forward to
    // the search.
    step(QStringLiteral("back"));
    EXPECT_EQ(model->selectionTitle(), QStringLiteral("Groceries"));
    step(QStringLiteral("forward"));
    EXPECT_EQ(model->selectionTitle(), QStringLiteral("Search: Milk"));

    step(QStringLiteral("newWindow"), QStringLiteral("Groceries"));
    step(QStringLiteral("newWindow"), QStringLiteral("Nothing"));
    // Checked with an assertion because the two lines below index into the vector.
    ASSERT_EQ(windowsOpened.size(), 2u);
    EXPECT_EQ(windowsOpened[0], app::Selection::list(groceries));
    EXPECT_EQ(windowsOpened[1], std::nullopt) << "a window all the same, with no list chosen";
}

TEST_F(FieldSteps, AWindowPictureNeedsBothAPrefixAndAPath)
{
    const QString shot = root.filePath(QStringLiteral("window.png"));
    // In turn: no bar and so no path, an empty prefix, and a prefix that no visible window's title
    // has.
    for (const QString& given : {QStringLiteral("Groceries"), QStringLiteral("|") + shot, QStringLiteral("Nobody|") + shot}) {
        step(QStringLiteral("windowShot"), given);
        EXPECT_FALSE(QFile::exists(shot)) << given.toStdString();
    }
    // The first three characters of the title are enough, as the window is looked up by prefix.
    step(QStringLiteral("windowShot"), window->window()->windowTitle().left(3) + QLatin1Char('|') + shot);
    // A QImage is null when the file is missing as well as when it cannot be decoded, so this
    // checks both.
    EXPECT_FALSE(QImage(shot).isNull());
}

TEST(SnapshotScriptNumbers, DecimalsTakeAFractionAndNothingElse)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // A sign is allowed, but a point needs digits on both sides, so "1." and ".5" fail. So do an
    // exponent and a leading space. The fractions used are exact in binary, which lets the values
    // be compared with ==.
    const Case cases[] = {{"248", 248.0}, {"-3.5", -3.5}, {"+0.25", 0.25}, {"1.", std::nullopt}, {".5", std::nullopt},
        {"1e3", std::nullopt}, {" 12", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(app::SnapshotScript::decimal(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

} // namespace
} // namespace tf::testing
