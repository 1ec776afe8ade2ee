/*
 * Types into the pane's add field key by key and checks the chips, menus, link card and sounds
 * that follow, then the to-do that reaches the store. The main fixture gives the pane a command
 * router and offers helpers that read back what is on screen. A test types a line, takes or sets
 * choices, and compares the chips with the pane's AddChoices. The helpers drain events after each
 * input, and a to-do added with Return is awaited with runUntil. Two further fixtures cover a disk
 * that refuses writes and a store without an inbox.
 */
#include "app/shell/ThemeColor.h"
#include "app/tasks/add/AddChipButton.h"
#include "app/tasks/add/AddLinkCardView.h"
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/FocusField.h"
#include "app/views/controls/IconButton.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/MenuInk.h"
#include "kit/desktop/Sounds.h"
#include "testing/app/Gallery.h"
#include "testing/app/TaskListFixture.h"
#include "testing/store/FailingDisk.h"

#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace tf::testing {
namespace {

using app::Selection;
using Chip = AddChoices::Chip;

// The add field of a list pane, typed into through QTest, with the
// window's commands recorded and the sounds that would play.
class AddField : public TaskListFixture {
protected:
    kit::ActionRouter router;
    RecordingResponder recorder;
    kit::RecordedSounds sounds;
    QString errands;
    QString inbox;

    // Runs once the base fixture has made window and pane. The inbox is made as well as "Errands",
    // because to-dos added under a selection that is no list of its own, such as Assigned, land
    // there.
    AddField()
    {
        router.attach(&window, &recorder);
        pane->setRouter(&router);
        inbox = addInbox(*model);
        errands = list(QStringLiteral("Errands"));
        show(Selection::list(errands));
    }

    // A pane made with the recording sounds.
    void useSounds()
    {
        // The sounds are handed over in the options when a pane is made, so the pane has to be
        // replaced. Deleting it also takes it out of the window's layout. The new one needs the
        // router again, and pointers into the old pane, such as an earlier field(), are dead after
        // this call.
        delete pane;
        app::TaskListViewController::Options options;
        options.deferred = &deferred;
        options.windowIsActive = [] { return true; };
        options.sounds = &sounds;
        options.previews = previews;
        pane = new app::TaskListViewController(*model, options, &window);
        window.layout()->addWidget(pane);
        pane->setRouter(&router);
        drainEvents();
    }

    app::FocusField& field() const { return *pane->addField(); }
    // Inserts at the cursor and keeps what the field already holds, so a test that needs an empty
    // field calls clearField first.
    void type(const QString& text)
    {
        field().setFocus();
        QTest::keyClicks(&field(), text);
        drainEvents();
    }
    // Empties the field with a key press, so that the pane sees an edit made by a user, which a
    // call to setText would not be.
    void clearField()
    {
        field().selectAll();
        QTest::keyClick(&field(), Qt::Key_Backspace);
        drainEvents();
    }
    void key(Qt::Key k)
    {
        QTest::keyClick(&field(), k);
        drainEvents();
    }

    // What a person sees on each chip: its text, tooltip and whether it is filled.
    struct Seen {
        QString text;
        QString tooltip;
        bool on = false;
        bool operator==(const Seen&) const = default;
    };
    // Lists the chips in the order in which the bar holds them. A chip counts as on when it has a
    // fill. The expectation inside fails the calling test when a chip is hidden or wider than its
    // bar.
    std::vector<Seen> chipsSeen() const
    {
        std::vector<Seen> out;
        // A hidden bar may still own buttons from earlier text, and nobody sees those.
        if (pane->chipBar()->isHidden()) {
            return out;
        }
        for (auto* chip : pane->chipBar()->findChildren<app::AddChipButton*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(chip->isVisibleTo(pane) && chip->width() > 0 && pane->chipBar()->width() >= chip->width())
                << "the chip has room on screen";
            out.push_back({chip->text().trimmed(), chip->toolTip(), chip->fill().has_value()});
        }
        return out;
    }
    // The button can exist while its bar is hidden, so both are asked.
    bool moreShown() const
    {
        auto* more = pane->chipBar()->findChild<QToolButton*>(QStringLiteral("add-more"));
        return more && !pane->chipBar()->isHidden();
    }
    // Returns a copy of the first to-do with this title, or nothing. Titles therefore have to
    // differ within a list for a test to know which one it got.
    std::optional<TaskRecord> stored(const QString& listID, const QString& title) const
    {
        for (const TaskRecord& t : model->store().tasks(listID)) {
            if (t.title == title) {
                return t;
            }
        }
        return std::nullopt;
    }
    // The user's own agent "Scout & Sons", whose owner is "Ann".
    void addAgent()
    {
        model->store().write([&](sql::Handle& h) {
            // The owner needs a row as well, since the agent's entry in the menu takes the owner's
            // name from it: "Ann Lee" appears there as "Ann".
            UserRecord me = makeUser(account.userID);
            me.name = QStringLiteral("Ann Lee");
            UserRecord scout = makeUser(QStringLiteral("u-scout"));
            scout.name = QStringLiteral("Scout & Sons");
            scout.kind = QStringLiteral("agent");
            scout.ownerID = account.userID;
            RowCoding::insert(h, me);
            RowCoding::insert(h, scout);
        });
    }
    // Turns a menu into strings that compare easily: a separator becomes "---" and a checked item
    // gets a tick at its end. An ampersand stays doubled, as the action's text has it.
    QStringList menuTitles(const QMenu& menu) const
    {
        QStringList out;
        for (QAction* a : menu.actions()) {
            out.append(a->isSeparator() ? QStringLiteral("---") : a->text() + (a->isChecked() ? QStringLiteral(" ✓") : QString()));
        }
        return out;
    }
};

TEST_F(AddField, ADatePhraseOffersAChipThatTabOrAClickTakes)
{
    type(QStringLiteral("Pay rent tomorrow"));
    ASSERT_EQ(chipsSeen().size(), 1u);
    // The label is read from the chip and reused below, so the test checks that it stays the same
    // through the states without fixing its wording.
    const QString label = chipsSeen().front().text;
    EXPECT_FALSE(label.isEmpty());
    EXPECT_EQ(chipsSeen().front(), (Seen{label, QStringLiteral("Set this date (Tab)"), false}));
    EXPECT_TRUE(moreShown());

    key(Qt::Key_Tab);
    EXPECT_EQ(field().text(), QStringLiteral("Pay rent")) << "the date words leave the text";
    EXPECT_TRUE(field().hasFocus()) << "Tab was taken, focus stays";
    EXPECT_EQ(chipsSeen(), (std::vector<Seen>{{label, QStringLiteral("Remove the date"), true}}));
    // The cursor stands at the end of what is left, at 8 for "Pay rent", so typing can go on from
    // there.
    EXPECT_EQ(field().cursorPosition(), static_cast<int>(field().text().size()));

    // A second Tab finds no offer left and moves on.
    key(Qt::Key_Tab);
    EXPECT_FALSE(field().hasFocus());

    // A click on the chosen date removes it; the text stays.
    field().setFocus();
    // Looked up only now, since taking the date may have replaced the button that made the offer.
    auto* chip = pane->chipBar()->findChild<app::AddChipButton*>();
    ASSERT_NE(chip, nullptr);
    chip->click();
    drainEvents();
    EXPECT_EQ(field().text(), QStringLiteral("Pay rent"));
    EXPECT_FALSE(pane->addChoices().date.has_value());
}

TEST_F(AddField, LinesOfOtherKindsAndSmartDatesOffShowTheirChips)
{
    // One line of input with the number of chips it should bring. The menu button has its own flag
    // because it shows even with no chip beside it.
    struct Case {
        const char* what;
        const char* text;
        bool smartDates;
        std::size_t chips;
        bool more;
    };
    const Case cases[] = {
        {"a plain to-do offers only the menu", "Buy milk", true, 0, true},
        {"a date read", "Call Ann tomorrow", true, 1, true},
        {"smart dates off: no date chip, the menu still", "Call Ann tomorrow", false, 0, true},
        {"a link line: nothing", "https://example.com/a Recipes", true, 0, false},
        {"a page line: nothing", "page: Trip; pack", true, 0, false},
        {"blank: nothing", "   ", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the text is typed, so that the line is read under this case's setting.
        putSetting(*model, QStringLiteral("smart_dates"), c.smartDates ? QStringLiteral("true") : QStringLiteral("false"));
        clearField();
        type(QString::fromUtf8(c.text));
        EXPECT_EQ(chipsSeen().size(), c.chips);
        EXPECT_EQ(moreShown(), c.more);
        // QRect::right() is left + width - 1, so one is added to reach the true edge. A field at x
        // 10 that is 300 wide has right() 309 and ends at 310; the chips then start at 316, or the
        // microphone at 318 when there are none.
        const int fieldEnd = pane->addField()->geometry().right() + 1;
        if (c.more) {
            EXPECT_EQ(fieldEnd + 6, pane->chipBar()->geometry().left()) << "the field ends before the chips";
        } else {
            EXPECT_EQ(fieldEnd + 8, pane->micButton()->geometry().left()) << "the field ends before the microphone's place";
        }
    }
    putSetting(*model, QStringLiteral("smart_dates"), QStringLiteral("false"));
    clearField();
    type(QStringLiteral("Call Ann tomorrow"));
    // With smart dates off the words in the line offer no date, yet the menu still leads with one,
    // because its quick dates do not come from the text.
    const std::vector<Chip> menu = pane->addFieldMenuChips();
    ASSERT_GE(menu.size(), 2u);
    EXPECT_EQ(menu.front().kind, Chip::Kind::date) << "the fixed quick dates";
}

TEST_F(AddField, TheStarChipFlipsAndABlankFieldDropsEveryChoice)
{
    type(QStringLiteral("Plan trip tomorrow"));
    key(Qt::Key_Tab);
    // For a star chip this call flips the star; the argument is the state before the flip.
    pane->showChipMenu(Chip::starChip(false));
    drainEvents();
    ASSERT_EQ(chipsSeen().size(), 2u);
    EXPECT_EQ(chipsSeen()[1], (Seen{QStringLiteral("Starred"), QStringLiteral("Don't star it"), true}));

    // Down to spaces: date and star go.
    clearField();
    type(QStringLiteral("  "));
    // Comparing with a default AddChoices covers every choice at once, not only the date and star
    // set above.
    EXPECT_EQ(pane->addChoices(), AddChoices());
    EXPECT_TRUE(chipsSeen().empty());
    clearField();
    type(QStringLiteral("Plan trip"));
    key(Qt::Key_Return);
    const std::optional<TaskRecord> added = stored(errands, QStringLiteral("Plan trip"));
    ASSERT_TRUE(runUntil([&] { return stored(errands, QStringLiteral("Plan trip")).has_value(); }));
    // The date and star chosen for the earlier line must not pass to the one typed after the field
    // was blank.
    EXPECT_FALSE(stored(errands, QStringLiteral("Plan trip"))->starred);
    EXPECT_FALSE(stored(errands, QStringLiteral("Plan trip"))->dueDate.has_value());
}

TEST_F(AddField, ReturnAddsWithTheChosenChipsEmptiesTheFieldAndPops)
{
    useSounds();
    // The pane is new after useSounds, so the list is shown again before anything is typed.
    show(Selection::list(errands));
    type(QStringLiteral("   "));
    key(Qt::Key_Return);
    EXPECT_TRUE(sounds.played().empty()) << "spaces add nothing";

    clearField();
    type(QStringLiteral("Pay rent tomorrow"));
    key(Qt::Key_Tab);
    // Read before Return, which resets the choices. It relies on the Tab above having taken the
    // date, as an empty optional must not be dereferenced.
    const QString due = *pane->addChoices().date->quick.dueDate;
    pane->showChipMenu(Chip::starChip(false));
    key(Qt::Key_Return);
    EXPECT_EQ(field().text(), QString());
    EXPECT_TRUE(chipsSeen().empty());
    EXPECT_EQ(pane->addChoices(), AddChoices());
    // Exactly one sound for one added to-do; the Return on spaces before it left the list empty.
    EXPECT_EQ(sounds.played(), std::vector<QString>{QStringLiteral("Pop")});
    ASSERT_TRUE(runUntil([&] { return stored(errands, QStringLiteral("Pay rent")).has_value(); }));
    const TaskRecord rent = *stored(errands, QStringLiteral("Pay rent"));
    EXPECT_EQ(rent.dueDate, due);
    EXPECT_TRUE(rent.starred);

    // A date typed but not chosen does not reach the to-do.
    putSetting(*model, QStringLiteral("sounds"), QStringLiteral("false"));
    // No Tab follows, so "tomorrow" remains part of the title under which the to-do is looked up.
    type(QStringLiteral("Water plants tomorrow"));
    key(Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return stored(errands, QStringLiteral("Water plants tomorrow")).has_value(); }));
    EXPECT_FALSE(stored(errands, QStringLiteral("Water plants tomorrow"))->dueDate.has_value());
    // The recorder still holds the pop of the first to-do, so a count of one means that none was
    // added.
    EXPECT_EQ(sounds.played().size(), 1u) << "no pop with sounds off";
}

TEST_F(AddField, SlashAloneOpensTheAddMenuAndEscapeGoesToTheTable)
{
    type(QStringLiteral("/"));
    // The slash opens the menu and does not stay in the field, so nothing has to be deleted after
    // the menu closes.
    EXPECT_EQ(field().text(), QString());
    QMenu* menu = pane->openChipMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("add-menu"));
    EXPECT_TRUE(menu->isVisible());
    menu->close();
    drainEvents();

    // A "/" with more text is text.
    field().setFocus();
    type(QStringLiteral("Notes"));
    // Moves the cursor to the front, so that the slash becomes the first character of a line that
    // is not otherwise empty. Only a slash that is the whole text opens the menu.
    key(Qt::Key_Home);
    type(QStringLiteral("/"));
    EXPECT_EQ(field().text(), QStringLiteral("/Notes"));
    // The menu closed above may still exist as an object, so a null pointer and an invisible menu
    // are both accepted.
    EXPECT_TRUE(pane->openChipMenu() == nullptr || !pane->openChipMenu()->isVisible());

    key(Qt::Key_Escape);
    EXPECT_TRUE(table().hasFocus());
    EXPECT_EQ(field().text(), QStringLiteral("/Notes")) << "the typed text stays";
}

TEST_F(AddField, TheChoicesMenuNamesEachChipWithItsSymbol)
{
    type(QStringLiteral("Pay rent tomorrow"));
    const QString label = chipsSeen().front().text;
    // The caller owns the menu it gets here, hence the unique_ptr. Each call builds a menu for the
    // choices of that moment, so the one made before Tab is not used again after it.
    std::unique_ptr<QMenu> offered(pane->choicesMenu());
    QStringList titles = menuTitles(*offered);
    // The offered date comes first and the last three entries are fixed. The number of other dates
    // between them is left open.
    ASSERT_GE(titles.size(), 4);
    EXPECT_EQ(titles.front(), label);
    EXPECT_EQ(titles.mid(titles.size() - 3), (QStringList{"---", "Star", "Assign To"}));
    EXPECT_NE(offered->actions().back()->menu(), nullptr) << "people in a submenu";

    key(Qt::Key_Tab);
    pane->showChipMenu(Chip::starChip(false));
    std::unique_ptr<QMenu> chosen(pane->choicesMenu());
    // Once a date is chosen the other dates are gone, so the whole menu can be compared: four
    // entries, with the star's now worded to undo it.
    EXPECT_EQ(menuTitles(*chosen), (QStringList{QStringLiteral("Remove Date (") + label + QStringLiteral(")"), "---", "Unstar", "Assign To"}));

    // Tags outside the chips do nothing.
    const AddChoices before = pane->addChoices();
    // Indexes past the end and below zero name no chip. The calls must return without touching the
    // choices, also with a null widget as in the last one.
    pane->menuChip(99);
    pane->menuChip(-1);
    pane->clickChip(7, nullptr);
    EXPECT_EQ(pane->addChoices(), before);

    // The first item removes the date.
    chosen->actions().front()->trigger();
    drainEvents();
    EXPECT_FALSE(pane->addChoices().date.has_value());
}

TEST_F(AddField, TheAssignMenuChecksTheChosenPersonAndOffersNoOne)
{
    // With no one chosen there is nothing to undo, so "No One" and its separator are absent. They
    // appear below once "Me" is set.
    std::unique_ptr<QMenu> none(pane->assignMenu());
    EXPECT_EQ(menuTitles(*none), QStringList{"Me"});

    none->actions().front()->trigger();
    drainEvents();
    EXPECT_EQ(pane->addChoices().assigneeID, account.userID);
    type(QStringLiteral("Fix tap"));
    ASSERT_EQ(chipsSeen().size(), 1u);
    EXPECT_EQ(chipsSeen().front(), (Seen{QStringLiteral("Me"), QStringLiteral("Assign it to\u2026"), true}));

    std::unique_ptr<QMenu> chosen(pane->assignMenu());
    EXPECT_EQ(menuTitles(*chosen), (QStringList{"Me ✓", "---", "No One"}));
    chosen->actions().back()->trigger();
    drainEvents();
    EXPECT_FALSE(pane->addChoices().assigneeID.has_value());

    // A smart list is not a list with members of its own, so the menu has no one to offer and
    // stays empty.
    show(Selection::smart(SmartList::All));
    std::unique_ptr<QMenu> smart(pane->assignMenu());
    EXPECT_TRUE(smart->actions().isEmpty()) << "no list, no people";
}

TEST_F(AddField, AnAgentsOwnerFollowsItsNameInTheQuieterColour)
{
    addAgent();
    std::unique_ptr<QMenu> menu(pane->assignMenu());
    // A single ampersand in a menu text marks a shortcut letter, so the name "Scout & Sons" has to
    // carry two to show one. The owner's first name follows after a space.
    EXPECT_EQ(menuTitles(*menu), (QStringList{"Me", "Scout && Sons Ann"}));
    ASSERT_EQ(menu->actions().size(), 2);
    // The tail is the part of the text that is drawn in the quieter colour. A person without an
    // owner, like "Me", has none.
    EXPECT_EQ(kit::MenuInk::tailOf(*menu->actions()[1]), QStringLiteral("Ann"));
    EXPECT_FALSE(kit::MenuInk::tailOf(*menu->actions()[0]).has_value());
    menu->actions()[1]->trigger();
    drainEvents();
    EXPECT_EQ(pane->addChoices().assigneeID, QStringLiteral("u-scout"));
}

// The chips are made again only when what they show moved: a store change
// that leaves them keeps the same buttons, a renamed assignee remakes them;
// either way they show what a full redraw of the header shows.
TEST_F(AddField, TheChipsAreMadeAgainOnlyWhenWhatTheyShowMoves)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        // Whether the buttons standing before the change should be gone after it.
        bool remade;
    };
    addAgent();
    const QString other = task(errands, QStringLiteral("Other"));
    type(QStringLiteral("Pay rent tomorrow"));
    pane->assignNew(QStringLiteral("u-scout"));
    drainEvents();
    // The new name goes straight into the store, past the model's own editing calls, so changed()
    // follows to let the pane catch up.
    const auto rename = [&](const char* name) {
        UserRecord scout = *model->store().fetch<UserRecord>(QStringLiteral("u-scout"));
        scout.name = QString::fromUtf8(name);
        model->store().write([&](sql::Handle& h) { RowCoding::update(h, scout); });
        changed();
    };
    const Case cases[] = {
        {"another to-do renamed", [&] {
             TaskRecord renamed = *model->store().fetch<TaskRecord>(other);
             renamed.title = QStringLiteral("Other, renamed");
             model->store().write([&](sql::Handle& h) { RowCoding::update(h, renamed); });
             changed();
         }, false},
        {"the assignee renamed", [&] { rename("Scout Ltd"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A QPointer turns null when its button is deleted. Comparing plain addresses would not
        // do, since a new button may be given the address of the old one. The first chip is the
        // date's and not the assignee's, so its loss shows that the whole row was made again.
        const QPointer<app::AddChipButton> first = pane->chipBar()->findChild<app::AddChipButton*>();
        ASSERT_FALSE(first.isNull());
        c.change();
        EXPECT_EQ(first.isNull(), c.remade);
        // Taken before the reload, which redraws everything. If the pane had wrongly kept its
        // chips, the two lists would differ.
        const std::vector<Seen> seen = chipsSeen();
        pane->reload();
        drainEvents();
        EXPECT_EQ(seen, chipsSeen());
    }
    // The new name must also have reached the last chip, since a row made again with the old name
    // would satisfy the check for new buttons.
    EXPECT_TRUE(chipsSeen().back().text.startsWith(QStringLiteral("Scout Ltd"))) << chipsSeen().back().text.toStdString();
}

// A new look paints the chips that stand in its colours, filled or
// dashed as their choices are.
TEST_F(AddField, ANewLookPaintsTheChipsWhereTheyStand)
{
    addAgent();
    // The date is only offered and stays off, while the assignee is chosen and so on. That gives
    // the loop below one chip of each kind.
    type(QStringLiteral("Pay rent tomorrow"));
    pane->assignNew(QStringLiteral("u-scout"));
    drainEvents();
    const QList<app::AddChipButton*> drawn = pane->chipBar()->findChildren<app::AddChipButton*>(Qt::FindDirectChildrenOnly);
    ASSERT_GE(drawn.size(), 2);
    for (const char* mode : {"dark", "light"}) {
        SCOPED_TRACE(mode);
        putSetting(*model, QStringLiteral("appearance"), QString::fromLatin1(mode));
        const auto& colors = model->palette().colors;
        const QList<app::AddChipButton*> chips = pane->chipBar()->findChildren<app::AddChipButton*>(Qt::FindDirectChildrenOnly);
        // The same pointers in the same order mean that the buttons were repainted and not
        // replaced.
        EXPECT_EQ(chips, drawn);
        // Without these two flags the test would still pass if all chips were in one state and
        // half of the colour checks never ran.
        bool sawOn = false;
        bool sawOff = false;
        for (const app::AddChipButton* chip : chips) {
            SCOPED_TRACE(chip->text().toStdString());
            const bool on = chip->fill().has_value();
            (on ? sawOn : sawOff) = true;
            EXPECT_EQ(chip->ink(), app::themeColor(on ? colors.onButtons : colors.fgSecondary));
            if (on) {
                EXPECT_EQ(*chip->fill(), app::themeColor(colors.buttons));
            } else {
                EXPECT_EQ(chip->dashed(), app::themeColor(colors.fgTertiary));
            }
        }
        EXPECT_TRUE(sawOn && sawOff) << "a chip of each kind";
    }
}

TEST_F(AddField, ATypedAddressShowsTheLinkCardBelowTheField)
{
    type(QStringLiteral("https://example.com/recipes"));
    EXPECT_EQ(pane->linkCardAddress(), QStringLiteral("https://example.com/recipes"));
    EXPECT_FALSE(pane->linkCard()->isHidden());
    EXPECT_EQ(pane->linkCard()->height(), 56);
    // QRect::bottom() is top + height - 1, so one is added for the edge and eight for the gap. A
    // well at y 10 that is 36 high has bottom() 45, and the card starts at 54.
    EXPECT_EQ(pane->linkCard()->geometry().top(), pane->addWell()->geometry().bottom() + 1 + 8);

    clearField();
    EXPECT_FALSE(pane->linkCardAddress().has_value());
    EXPECT_TRUE(pane->linkCard()->isHidden());
    // Being hidden is not enough: the height has to go back from 56 to 0 as well.
    EXPECT_EQ(pane->linkCard()->height(), 0);
}

TEST_F(AddField, NewTaskFocusesTheFieldFromTheWindowsCommands)
{
    // Puts the focus elsewhere first, so that only the command can bring it to the field.
    table().setFocus();
    router.send(QStringLiteral("newTask:"), nullptr, &window);
    drainEvents();
    EXPECT_TRUE(field().hasFocus());
}

TEST_F(AddField, AChosenPersonBeatsTheAssignedList)
{
    show(Selection::smart(SmartList::Assigned));
    // Goes through the model and not through the field, with the person passed as the last
    // argument. The Assigned view is no list of its own, so the to-do is looked for in the inbox.
    model->addItem(QStringLiteral("Sweep"), QuickAdd::Dates::tapped(), false, QStringLiteral("u-bob"));
    ASSERT_TRUE(runUntil([&] { return stored(inbox, QStringLiteral("Sweep")).has_value(); }));
    EXPECT_EQ(stored(inbox, QStringLiteral("Sweep"))->assigneeID, QStringLiteral("u-bob"));
    // With no person given, the Assigned view supplies the signed-in user, so that the new to-do
    // belongs to the view it was added from.
    model->addItem(QStringLiteral("Mop"), QuickAdd::Dates::tapped(), false, std::nullopt);
    ASSERT_TRUE(runUntil([&] { return stored(inbox, QStringLiteral("Mop")).has_value(); }));
    EXPECT_EQ(stored(inbox, QStringLiteral("Mop"))->assigneeID, account.userID);
}

// The add field over a disk that fills up or turns read-only once the
// window is up.
class AddOnAFailingDisk : public FailingDisk, public AddField {};

// Each case types a line and stars it, lets Return fail, and then repeats Return on a working
// disk. The second Return gets no new input, so it can only succeed if text and star outlived the
// failure.
TEST_F(AddOnAFailingDisk, TheTypedLineAndItsChoicesStayUntilTheyAreStored)
{
    struct Case {
        const char* name;
        FailingDisk::State disk;
        QString words;
    };
    const Case cases[] = {
        {"a full disk", FailingDisk::State::full,
            "There's no space left on the disk, so this wasn't saved. Free some space and try again."},
        {"a read-only disk", FailingDisk::State::readOnly, "The disk is read-only, so this wasn't saved."},
    };
    useSounds();
    show(Selection::list(errands));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name is part of the title, so the second case cannot find the to-do that the
        // first one stored.
        const QString title = QStringLiteral("Call the plumber ") + QString::fromLatin1(c.name);
        clearField();
        type(title);
        pane->showChipMenu(Chip::starChip(false));
        // The disk turns only after typing and choosing, so that Return is the first step to meet
        // the failure.
        turn(c.disk);
        // The answer is laid ready before Return, since the alert asks for it while the failure is
        // being handled.
        prompter.answer(QStringLiteral("OK"));
        // Alerts pile up over the cases, so a new one is recognised by the count growing and not
        // by the list being filled.
        const std::size_t alerts = prompter.asked().size();
        key(Qt::Key_Return);
        ASSERT_TRUE(runUntil([&] { return prompter.asked().size() > alerts; }));
        drainEvents();
        EXPECT_EQ(prompter.asked().back().message, QStringLiteral("That didn't work"));
        EXPECT_EQ(prompter.asked().back().informative, c.words);
        EXPECT_EQ(field().text(), title) << "nothing typed is lost";
        EXPECT_TRUE(pane->addChoices().starred) << "nor the star chosen for it";
        EXPECT_FALSE(stored(errands, title).has_value());
        EXPECT_TRUE(sounds.played().empty());

        // With room again the same Return stores it and the field empties.
        turn(FailingDisk::State::working);
        key(Qt::Key_Return);
        ASSERT_TRUE(runUntil([&] { return stored(errands, title).has_value(); }));
        EXPECT_TRUE(stored(errands, title)->starred);
        EXPECT_EQ(field().text(), QString());
        EXPECT_EQ(pane->addChoices(), AddChoices());
        // Drops the pop of the successful Return; otherwise the next case would find a sound where
        // it expects none.
        sounds.clear();
    }
}

// Built on the plain list fixture, because the constructor of AddField makes an inbox for every
// test.
class AddWithoutInbox : public TaskListFixture {};

TEST_F(AddWithoutInbox, NothingIsAddedAndNothingShown)
{
    const QString errands = list(QStringLiteral("Errands"));
    // Neither a smart list nor a search names a list to add to, so a new to-do would depend on the
    // inbox, which does not exist here.
    for (const Selection& selection : {Selection::smart(SmartList::Today), Selection::search(QStringLiteral("x"))}) {
        show(selection);
        model->addItem(QStringLiteral("Lost"), QuickAdd::Dates::read(), true, std::nullopt);
        drainEvents();
    }
    ASSERT_FALSE(model->targetListID().has_value()) << "no inbox to add to";
    // Looks through every list and not only "Errands", so that a to-do put anywhere by mistake is
    // found.
    for (const ListRecord& list : model->store().lists()) {
        EXPECT_TRUE(model->store().tasks(list.id).empty()) << list.title.toStdString();
    }
    // The missing target is passed over silently: no to-do and no alert either.
    EXPECT_TRUE(prompter.asked().empty());
}

// Saves pictures of the field in both looks: with an offered date, with the choices made, with
// each of the two menus open, and with the link card.
TEST_F(AddField, ReviewPictures)
{
    Gallery gallery(QStringLiteral("add-field"));
    addAgent();
    for (const bool dark : {false, true}) {
        putSetting(*model, QStringLiteral("appearance"), dark ? QStringLiteral("dark") : QStringLiteral("light"));
        // The list's cross-fade from the first selection ends on the clock.
        clock.advance(std::chrono::seconds(1));
        const QString mode = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        // The previous pass left an address in the field, which would otherwise stand before the
        // new words.
        clearField();
        type(QStringLiteral("Pay rent tomorrow"));
        EXPECT_TRUE(gallery.save(window, QStringLiteral("offered") + mode));
        key(Qt::Key_Tab);
        pane->showChipMenu(Chip::starChip(false));
        pane->assignNew(account.userID);
        EXPECT_TRUE(gallery.save(window, QStringLiteral("chosen") + mode));
        // Opens first the menu of all choices and then the one for people. Both are reached
        // through openChipMenu, so each is closed before the next is opened.
        for (const bool people : {false, true}) {
            if (people) {
                pane->showChipMenu(Chip::assignChip(account.userID));
            } else {
                pane->showChoicesMenu(pane->chipBar());
            }
            drainEvents();
            QMenu* open = pane->openChipMenu();
            // A missing menu ends the test here, before the pointer is used for the picture.
            ASSERT_NE(open, nullptr);
            EXPECT_TRUE(open->isVisible()) << "popped up, not run modally";
            EXPECT_TRUE(gallery.save(*open, (people ? QStringLiteral("assign-menu") : QStringLiteral("choices-menu")) + mode));
            open->close();
            drainEvents();
        }
        clearField();
        type(QStringLiteral("https://example.com/recipes"));
        EXPECT_TRUE(gallery.save(window, QStringLiteral("link") + mode));
    }
}

} // namespace
} // namespace tf::testing
