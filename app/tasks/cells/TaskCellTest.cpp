/*
 * Fills task cells from row contents made by hand and checks what they show, both through their
 * widgets and through the texts that RowFields reads from them. Many tests run a table of cases
 * through a single cell, so a case also shows that nothing is left over from the one before it.
 * TaskCellContent supplies the cell, a stored person and a plain open row; the fixtures built on
 * it add link pages that answer late or not at all, or drop tables so that reads fail. Time moves
 * by the fixture's clock and looks change by writing the appearance setting.
 */
#include "app/tasks/cells/TaskCell.h"

#include "app/shell/ThemeColor.h"
#include "app/tasks/cells/TaskTitleLabel.h"
#include "app/views/controls/ChipLabel.h"
#include "app/views/controls/CountChip.h"
#include "app/views/controls/HoverImageButton.h"
#include "app/views/marks/StarRibbon.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "app/views/people/AvatarView.h"
#include "core/media/FileCache.h"
#include "core/media/LinkMarks.h"
#include "core/media/LinkPreviews.h"
#include "core/present/ActionMotion.h"
#include "kit/tables/RowFields.h"
#include "testing/app/TaskListFixture.h"

#include <QBuffer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace tf;
using namespace tf::testing;
using kit::RowFields::accessibleText;
using kit::RowFields::value;

namespace {

using Colors = ColorSet::Colors;

// The strike is a value of its own here and the due date is shown in any state, so that a done
// row's date colour can be checked too.
TaskRowState rowState(bool checked, bool completing, bool struck, CompletionTap tap = CompletionTap::complete)
{
    TaskRowState state;
    state.checked = checked;
    state.completing = completing;
    state.struck = struck;
    state.showsDue = true;
    state.tap = tap;
    return state;
}

// The colour a cell's label was given.
QColor inkOf(const QWidget* label)
{
    // RowCellColors gives these labels their ink by a style sheet, so the widget's palette would
    // not tell it; the ink is read back as text from the `tfInk` property.
    return QColor::fromString(label->property("tfInk").toString());
}

// The colour of the title's character at `position`.
QColor titleInkAt(const app::TaskTitleLabel& title, int position)
{
    // A QTextCursor wants a document it may edit; the cast is sound here because the cursor merely
    // reads.
    QTextCursor cursor(const_cast<QTextDocument*>(&title.document()));
    // charFormat() gives the format of the character before the cursor, so the cursor goes one
    // past it: for position 0 it stands at 1 and reports the first letter.
    cursor.setPosition(position + 1);
    return cursor.charFormat().foreground().color();
}

bool titleStruckAt(const app::TaskTitleLabel& title, int position)
{
    QTextCursor cursor(const_cast<QTextDocument*>(&title.document()));
    cursor.setPosition(position + 1);
    return cursor.charFormat().fontStrikeOut();
}

class TaskCellContent : public TaskListFixture {
protected:
    // The cell has no parent and is not shown, so the tests ask isHidden(), which tells what the
    // cell itself decided; isVisible() would be false for each part.
    app::TaskCell cell{*model};

    TaskCellContent()
    {
        // The height matters to the tests of tile positions, which centre a tile within 46 pixels.
        cell.resize(640, 46);
        // Bo is the person found in the store; "u-ghost" in the cases below is deliberately not
        // stored.
        putUser(QStringLiteral("u-bo"), QStringLiteral("Bo"));
    }
    void putUser(const QString& id, const QString& name)
    {
        UserRecord user = makeUser(id);
        user.name = name;
        model->store().write([&](sql::Handle& h) { RowCoding::insert(h, user); });
    }
    // The date of today is fixed, so whether a due date is late does not depend on the day the
    // tests run.
    TaskRowContent open(const QString& title = QStringLiteral("Buy milk #home")) const
    {
        TaskRowContent content;
        content.task = makeTask(QStringLiteral("t-1"), QStringLiteral("l-1"));
        content.task.title = title;
        content.today = QStringLiteral("2024-03-04");
        content.state.showsDue = true;
        return content;
    }
    // Looks the colour up in the palette at the time of the call, so after a change of appearance
    // the same token yields the new look's colour.
    QColor color(QString Colors::* token) { return app::themeColor(model->palette().colors.*token); }
};

TEST_F(TaskCellContent, CountsHerePillAndTapShowTheirTextsAndReadings)
{
    // An empty `shown` means the visible value is not compared in this table, not that it should
    // be empty; the spoken text is compared in each case.
    struct Case {
        const char* what;
        std::function<void(TaskRowContent&)> change;
        const char* field;
        QString shown;
        QString spoken;
    };
    const Case cases[] = {
        {"none of three subtasks", [](TaskRowContent& c) { c.subtasksTotal = 3; }, "chip", "", "0 of 3 subtasks done"},
        {"two of five subtasks", [](TaskRowContent& c) { c.subtasksDone = 2, c.subtasksTotal = 5; }, "chip", "",
            "2 of 5 subtasks done"},
        {"one comment", [](TaskRowContent& c) { c.comments = 1; }, "comments", "", "1 comments"},
        {"one new of two comments", [](TaskRowContent& c) { c.comments = 2, c.unreadComments = 1; }, "comments", "",
            "2 comments, 1 new"},
        {"one link", [](TaskRowContent& c) { c.links = 1; }, "links", "", "1 link"},
        {"three links", [](TaskRowContent& c) { c.links = 3; }, "links", "", "3 links"},
        {"tap completes", [](TaskRowContent&) {}, "check", "off", "Complete"},
        {"tap cancels", [](TaskRowContent& c) { c.state = rowState(true, true, true, CompletionTap::cancel); }, "check",
            "on", "Undo Complete"},
        {"tap reopens", [](TaskRowContent& c) { c.state = rowState(true, false, true, CompletionTap::reopen); }, "check",
            "on", "Reopen"},
    };
    // The rows go through one cell, each starting from a fresh open() content, so the counts of
    // one case must be gone in the next.
    for (const Case& c : cases) {
        TaskRowContent content = open();
        c.change(content);
        cell.configure(content);
        EXPECT_EQ(accessibleText(&cell, QString::fromLatin1(c.field)), c.spoken) << c.what;
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(value(&cell, QString::fromLatin1(c.field)), c.shown) << c.what;
        }
    }
    TaskRowContent counted = open();
    counted.subtasksTotal = 3;
    counted.comments = 2;
    counted.unreadComments = 1;
    cell.configure(counted);
    EXPECT_EQ(cell.chip()->text(), "0/3");
    EXPECT_EQ(cell.comments()->ink(), color(&Colors::link)) << "unread comments are in the link colour";
    EXPECT_EQ(cell.comments()->font().weight(), QFont::Bold);
    // Going from one unread comment to none has to take back both the link colour and the bold
    // font, since the chip is the same widget.
    counted.unreadComments = 0;
    cell.configure(counted);
    EXPECT_EQ(cell.comments()->ink(), color(&Colors::fgSecondary));
    EXPECT_EQ(cell.comments()->font().weight(), QFont::DemiBold);

    cell.configure(open());
    for (const QWidget* hidden : std::initializer_list<const QWidget*>{cell.chip(), cell.comments(), cell.links(),
             cell.herePill(), cell.date(), cell.assignee()}) {
        // The cell showed counts just before, so this also proves that parts are hidden again and
        // not merely hidden at first.
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString() << " without anything to show";
    }
    TaskRowContent cancel = open();
    cancel.state.tap = CompletionTap::cancel;
    cell.configure(cancel);
    // The cell asks for ⌘D and ⌘S; the tips are expected in the form the chords take after
    // conversion.
    EXPECT_EQ(cell.check()->toolTip(), "Undo Complete (Ctrl+D)");
    EXPECT_EQ(cell.star()->toolTip(), "Star (Ctrl+S)");
    cancel.task.starred = true;
    cell.configure(cancel);
    EXPECT_EQ(cell.star()->toolTip(), "Unstar (Ctrl+S)");
}

TEST_F(TaskCellContent, HerePillNamesEveryoneWithTheToDoOpen)
{
    struct Case {
        const char* what;
        std::vector<ListPresence::Person> people;
        QString shown; // empty: hidden
        QString spoken;
    };
    // The same id as the to-do made by open(), since the pill counts the people whose open to-do
    // is the one in the row.
    const QString id = QStringLiteral("t-1");
    // A person who is not stored appears as "Someone" and so gives the initial S. In the last case
    // one person has another to-do open and the other has none, which hides the pill.
    const Case cases[] = {
        {"me and a person not stored", {{account.userID, id, false}, {QStringLiteral("u-ghost"), id, true}},
            "M S \u00B7\u00B7\u00B7", "Me has it open, Someone has it open"},
        {"a stored person, idle or not", {{QStringLiteral("u-bo"), id, true}}, "B \u00B7\u00B7\u00B7",
            "Bo has it open"},
        {"people on other to-dos", {{QStringLiteral("u-bo"), QStringLiteral("t-2"), false}, {account.userID, {}, false}},
            "", ""},
    };
    for (const Case& c : cases) {
        model->setPresent(c.people);
        cell.configure(open());
        EXPECT_EQ(cell.herePill()->isHidden(), c.shown.isEmpty()) << c.what;
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(value(&cell, QStringLiteral("herePill")), c.shown) << c.what;
            EXPECT_EQ(accessibleText(&cell, QStringLiteral("herePill")), c.spoken) << c.what;
        }
    }
}

TEST_F(TaskCellContent, TitleMetaAndDueTakeTheColoursOfTheRowState)
{
    using C = Colors;
    // Colours are named by pointers to members of the colour set, so the table states which token
    // is expected and color() finds its value in the current look.
    struct Case {
        const char* what;
        TaskRowState state;
        std::optional<QString> due;
        QString C::* title;
        bool struck;
        bool tagColoured;
        double metaAlpha;
        QString C::* date;
    };
    // The cases fix which rule wins. A date equal to today is not overdue, completing quiets an
    // overdue date to the secondary colour, and a done row gets the danger colour back.
    const Case cases[] = {
        {"open, due later", rowState(false, false, false), QStringLiteral("2024-03-20"), &C::fgPrimary, false, true, 1,
            &C::due},
        {"open, due today", rowState(false, false, false), QStringLiteral("2024-03-04"), &C::fgPrimary, false, true, 1,
            &C::due},
        {"open, overdue", rowState(false, false, false), QStringLiteral("2024-03-01"), &C::fgPrimary, false, true, 1,
            &C::fgDanger},
        {"completing and overdue", rowState(true, true, true, CompletionTap::cancel), QStringLiteral("2024-03-01"),
            &C::fgTertiary, true, false, 0.4, &C::fgSecondary},
        {"done", rowState(true, false, true, CompletionTap::reopen), QStringLiteral("2024-03-01"), &C::fgTertiary, true,
            false, 1, &C::fgDanger},
    };
    for (const Case& c : cases) {
        TaskRowContent content = open(QStringLiteral("Buy milk #home"));
        content.state = c.state;
        content.task.dueDate = c.due;
        // Gives the meta line something to show; a hidden line would not be given its ink.
        content.detail = QStringLiteral("example.com");
        cell.configure(content);
        const app::TaskTitleLabel& title = *cell.title();
        EXPECT_EQ(titleInkAt(title, 0), color(c.title)) << c.what;
        EXPECT_EQ(titleStruckAt(title, 0), c.struck) << c.what;
        // In "Buy milk #home" the hash is at 9, so position 10 is the h inside the tag, while
        // position 0 above stands for the plain text.
        EXPECT_EQ(titleInkAt(title, 10) == color(&C::link), c.tagColoured) << c.what << ": the tag";
        const QColor meta = inkOf(cell.meta());
        // The fading is a factor on the secondary colour's own alpha, 0.4 while completing and 1
        // otherwise; the tolerance leaves room for rounding.
        EXPECT_NEAR(meta.alphaF(), color(&C::fgSecondary).alphaF() * c.metaAlpha, 0.01) << c.what;
        EXPECT_FALSE(cell.date()->isHidden()) << c.what;
        EXPECT_EQ(cell.date()->ink(), color(c.date)) << c.what;
    }
}

TEST_F(TaskCellContent, KindsShowTheBoxOrATileOfTheirSize)
{
    struct Case {
        const char* what;
        std::optional<QString> kind;
        std::optional<QString> url;
        bool box;
        int side;
        double radius;
        int x;
    };
    // Missing and unknown kinds count as to-dos and keep the box. A link without an address gets
    // the small tile of a page or file, because the large one is for links that can be opened on
    // the web.
    const Case cases[] = {
        {"a to-do", QStringLiteral("todo"), {}, true, 0, 0, 0},
        {"no kind", {}, {}, true, 0, 0, 0},
        {"an unknown kind", QStringLiteral("poem"), {}, true, 0, 0, 0},
        {"a page", QStringLiteral("page"), {}, false, 22, 5, 11},
        {"a file", QStringLiteral("file"), {}, false, 22, 5, 11},
        {"a web link", QStringLiteral("link"), QStringLiteral("https://127.0.0.1:1/a"), false, 28, 4, 8},
        {"a link without an address", QStringLiteral("link"), {}, false, 22, 5, 11},
    };
    for (const Case& c : cases) {
        TaskRowContent content = open();
        content.task.kindValue = c.kind;
        content.task.url = c.url;
        cell.configure(content);
        EXPECT_EQ(!cell.check()->isHidden(), c.box) << c.what;
        EXPECT_EQ(cell.kindTile()->isHidden(), c.box) << c.what;
        if (!c.box) {
            // Tiles of both sizes are centred on the same point: 8 + 28 / 2 and 11 + 22 / 2 are
            // both 22 across, and in a cell 46 high they start at 9 and 12.
            EXPECT_EQ(cell.kindTile()->geometry(), QRect(c.x, (46 - c.side) / 2, c.side, c.side)) << c.what;
            EXPECT_EQ(cell.kindTile()->radius(), c.radius) << c.what;
        }
    }
}

TEST_F(TaskCellContent, TitlesStayPlainTextAndElide)
{
    struct Case {
        const char* what;
        QString title;
        std::vector<int> tagStarts;
    };
    // Tag starts count characters of the title as typed, from 0. The markup counts too, which puts
    // #food at 20; "#買い物 и " takes seven places, so the second tag there starts at 7.
    const Case cases[] = {
        {"markup and an ampersand", QStringLiteral("<b>Fish</b> & chips #food"), {20}},
        {"empty", QString(), {}},
        {"tags in other scripts", QStringLiteral("#買い物 и #дом"), {0, 7}},
        {"a hash inside a word", QStringLiteral("room#4 ok"), {}},
    };
    for (const Case& c : cases) {
        cell.configure(open(c.title));
        EXPECT_EQ(value(&cell, QStringLiteral("title")), c.title) << c.what;
        // If the label took the title for rich text, the markup would vanish from the document and
        // this comparison would fail.
        EXPECT_EQ(cell.title()->document().toPlainText(), c.title) << c.what;
        for (int start : c.tagStarts) {
            EXPECT_EQ(titleInkAt(*cell.title(), start), color(&Colors::link)) << c.what << " at " << start;
        }
        EXPECT_EQ(cell.title()->textFormat(), Qt::PlainText) << c.what;
    }
    // 42 characters six times over make 252, far more than fits beside the star in a cell 640
    // wide.
    const QString longTitle = QString(QStringLiteral("Renew the passport before the summer trip ")).repeated(6);
    cell.configure(open(longTitle));
    EXPECT_EQ(value(&cell, QStringLiteral("title")), longTitle) << "readers get the whole title";
    // The title's natural width is what the whole text would need, so a smaller visible width
    // means it was cut, while the value read above stays whole.
    EXPECT_LT(cell.title()->visibleWidth(), cell.title()->naturalWidth());
    EXPECT_LE(cell.title()->geometry().right(), cell.star()->geometry().left()) << "the title never runs under the star";
}

TEST_F(TaskCellContent, AssigneeShowsTheirFaceWithATooltip)
{
    struct Case {
        const char* what;
        std::optional<QString> assignee;
        std::optional<AgentFace> agent;
        QString tooltip; // empty: hidden
    };
    AgentFace face;
    face.label = QStringLiteral("Scout, working");
    // The agent case has an assignee as well, and the agent's label wins. "Nobody" comes right
    // after it, so the face, its tip and its user id all have to be cleared.
    const Case cases[] = {
        {"me", account.userID, {}, "Assigned to Me"},
        {"a stored person", QStringLiteral("u-bo"), {}, "Assigned to Bo"},
        {"someone not stored", QStringLiteral("u-ghost"), {}, "Assigned to Someone"},
        {"an agent", QStringLiteral("u-bo"), face, "Scout, working"},
        {"nobody", {}, {}, ""},
    };
    for (const Case& c : cases) {
        TaskRowContent content = open();
        content.task.assigneeID = c.assignee;
        content.agent = c.agent;
        cell.configure(content);
        EXPECT_EQ(cell.assignee()->isHidden(), c.tooltip.isEmpty()) << c.what;
        EXPECT_EQ(cell.assignee()->toolTip(), c.tooltip) << c.what;
        EXPECT_EQ(cell.assignee()->userID(), c.assignee) << c.what;
    }
    EXPECT_EQ(cell.assignee()->size(), QSize(20, 20));
}

TEST_F(TaskCellContent, OnlyACellThatCanBeSeenReadsOutItsAgentsWork)
{
    QWidget region;
    // Gives the announcer a widget to speak through; the test then reads what was announced from
    // the announcer's own list.
    model->announcer().setTarget(&region);
    struct Case {
        const char* what;
        bool onScreen;
        const char* task;
        QStringList announced;
    };
    // Each row is a to-do of its own, so that one case's work is never the other's.
    const Case cases[] = {
        {"a row made only to be read", false, "t-read", {}},
        {"a row shown in a window", true, "t-shown", {"Scout, working"}},
    };
    for (const Case& c : cases) {
        QWidget window;
        // Set on the window before it is shown. The cell asks its window() for this attribute,
        // which is why the cell below is made a child of this window.
        window.setAttribute(Qt::WA_DontShowOnScreen, !c.onScreen);
        app::TaskCell shown(*model, &window);
        window.show();
        TaskRowContent content = open();
        content.task.id = QString::fromLatin1(c.task);
        content.task.assigneeID = QStringLiteral("u-bo");
        // Waiting first, then working: a change of work is what is read out.
        content.agent = AgentFace{AgentColor::teal, AgentWorkStatus::queued, QStringLiteral("Waiting"), std::nullopt};
        // The model and its announcer serve both cases, so each case looks only at what was added
        // after this count.
        const qsizetype before = model->announcer().announced().size();
        shown.configure(content);
        // Same to-do, same cell, new status: the second configure() is the change from queued to
        // working that may be read out.
        content.agent->status = AgentWorkStatus::working;
        content.agent->label = QStringLiteral("Scout, working");
        shown.configure(content);
        EXPECT_EQ(model->announcer().announced().mid(before), c.announced) << c.what;
        // Holds in both cases: a row that is not shown on screen skips the announcement, but still
        // gets its face filled.
        EXPECT_EQ(shown.assignee()->agentStatus(), AgentWorkStatus::working) << c.what << ": the face shows the work";
    }
}

TEST_F(TaskCellContent, RemembersTheLookItWasDrawnWith)
{
    // The value is optional, so a cell that has not been filled is told apart from one filled in
    // some look.
    EXPECT_FALSE(cell.drawnTheme()) << "nothing drawn yet";
    cell.configure(open());
    const std::optional<QString> light = cell.drawnTheme();
    EXPECT_EQ(light, model->palette().drawnKey());
    putSetting(*model, QStringLiteral("appearance"), QStringLiteral("dark"));
    drainEvents();
    // The checks after this one prove something only if the two looks really have different keys.
    ASSERT_NE(model->palette().drawnKey(), light) << "the look changed";
    // A change of setting does not reach a cell by itself; here nobody fills it again until the
    // next configure().
    EXPECT_EQ(cell.drawnTheme(), light) << "until the cell is drawn again";
    cell.configure(open());
    EXPECT_EQ(cell.drawnTheme(), model->palette().drawnKey());
    EXPECT_EQ(titleInkAt(*cell.title(), 0), color(&Colors::fgPrimary)) << "in the new look's colours";
}

// A title takes back the layout of the look before instead of laying out
// again; whatever it showed before, it draws as a cell new in this look.
TEST_F(TaskCellContent, ATitleShownAgainDrawsAsInANewCell)
{
    // `laidOut` is false in the steps where the title must come back with its earlier layout, and
    // true where a new layout is expected.
    struct Step {
        const char* look;
        QString title;
        TaskRowState state;
        bool laidOut;
    };
    const TaskRowState plain = rowState(false, false, false);
    const TaskRowState done = rowState(true, false, true, CompletionTap::reopen);
    const QString milk = QStringLiteral("Buy milk #home");
    const QString call = QStringLiteral("Call Bo #work");
    // The three steps marked false repeat the look, title and state of two steps before, with one
    // other title shown in between: step 3 repeats 1, 7 repeats 5 and 10 repeats 8. Step 6 repeats
    // step 2, but with three others between, so it is marked as laid out anew.
    const Step steps[] = {
        {"light", milk, plain, true},
        {"dark", milk, plain, true},
        {"light", milk, plain, false},
        {"light", call, plain, true},
        {"dark", call, plain, true},
        {"dark", milk, plain, true},
        {"dark", call, plain, false},
        {"dark", call, done, true},
        {"light", call, done, true},
        {"dark", call, done, false},
        {"dark", call, plain, true},
    };
    const auto picture = [](const app::TaskCell& shown) { return shown.title()->grab().toImage(); };
    // Each title as it was last shown: its document and that document's edits.
    std::map<std::string, std::pair<const QTextDocument*, int>> shownBefore;
    for (const Step& step : steps) {
        const std::string what = std::string(step.look) + ", " + step.title.toStdString()
            + (step.state.struck ? ", done" : "");
        putSetting(*model, QStringLiteral("appearance"), QString::fromLatin1(step.look));
        TaskRowContent content = open(step.title);
        content.state = step.state;
        cell.configure(content);
        const QTextDocument& document = cell.title()->document();
        // A document's revision grows with its edits, so the same address with the same revision
        // means the layout was taken back and not written again.
        const std::pair<const QTextDocument*, int> shown(&document, document.revision());
        if (!step.laidOut) {
            // `what` holds look, title and whether the row is done, so it finds the last time this
            // very title was shown in this way.
            EXPECT_EQ(shownBefore[what], shown) << what << ": taken back as it was";
        }
        // Stored after the comparison, or the step would be compared with itself.
        shownBefore[what] = shown;
        app::TaskCell fresh(*model);
        // The new cell is the standard to compare with. It needs the same size, because the
        // title's place and its cut depend on the cell's width.
        fresh.resize(cell.size());
        fresh.configure(content);
        EXPECT_EQ(cell.title()->text(), step.title) << what;
        EXPECT_EQ(titleInkAt(*cell.title(), 0), titleInkAt(*fresh.title(), 0)) << what;
        EXPECT_EQ(titleStruckAt(*cell.title(), 0), step.state.struck) << what;
        EXPECT_EQ(cell.title()->geometry(), fresh.title()->geometry()) << what;
        EXPECT_TRUE(picture(cell) == picture(fresh)) << what;
    }
}

// The star's pictures, names and tips are set again only when they change;
// whatever the cell showed before, its star draws and reads as a new cell's.
TEST_F(TaskCellContent, AStarShownAgainDrawsAndReadsAsInANewCell)
{
    struct Step {
        const char* look;
        bool starred;
        TaskRowState state;
    };
    const TaskRowState plain = rowState(false, false, false);
    const TaskRowState done = rowState(true, false, true, CompletionTap::reopen);
    // The third step repeats the second, which takes the path where the star's pictures are not
    // set again. Later steps change the look alone, the star alone and both together, each of
    // which must bring new pictures.
    const Step steps[] = {
        {"light", false, plain},
        {"light", true, plain},
        {"light", true, plain},
        {"dark", true, plain},
        {"dark", false, done},
        {"light", false, done},
        {"light", true, plain},
        {"dark", false, plain},
    };
    for (const Step& step : steps) {
        const std::string what
            = std::string(step.look) + (step.starred ? ", starred" : "") + (step.state.struck ? ", done" : "");
        putSetting(*model, QStringLiteral("appearance"), QString::fromLatin1(step.look));
        TaskRowContent content = open();
        content.task.starred = step.starred;
        content.state = step.state;
        cell.configure(content);
        app::TaskCell fresh(*model);
        fresh.resize(cell.size());
        fresh.configure(content);
        // Compared as painted pixels, so a picture left over from the last look or star state
        // would show even if the names and tips were right.
        EXPECT_TRUE(cell.star()->grab().toImage() == fresh.star()->grab().toImage()) << what;
        EXPECT_EQ(cell.star()->accessibleName(), fresh.star()->accessibleName()) << what;
        EXPECT_EQ(cell.star()->toolTip(), fresh.star()->toolTip()) << what;
        EXPECT_EQ(cell.check()->accessibleName(), fresh.check()->accessibleName()) << what;
        EXPECT_EQ(cell.check()->toolTip(), fresh.check()->toolTip()) << what;
    }
}

// A hidden meta line is left in the ink it had; shown in another look, it
// takes that look's.
TEST_F(TaskCellContent, AMetaLineShownAfterTheLookChangedTakesItsInk)
{
    cell.configure(open());
    // The rest of the test depends on the line being hidden while the look is still the first one.
    ASSERT_TRUE(cell.meta()->isHidden());
    putSetting(*model, QStringLiteral("appearance"), QStringLiteral("dark"));
    TaskRowContent linked = open();
    linked.detail = QStringLiteral("example.com");
    // The detail makes the line visible for the first time, and now in the dark look, so it must
    // take its ink at this point.
    cell.configure(linked);
    EXPECT_FALSE(cell.meta()->isHidden());
    EXPECT_EQ(inkOf(cell.meta()), color(&Colors::fgSecondary));
    linked.state = rowState(true, true, true, CompletionTap::cancel);
    cell.configure(linked);
    EXPECT_NEAR(inkOf(cell.meta()).alphaF(), color(&Colors::fgSecondary).alphaF() * 0.4, 0.01) << "completing";
}

TEST_F(TaskCellContent, TheStarShowsItsRibbonInTheLookOfTheRowAtEitherRatio)
{
    struct Case {
        const char* look;
        bool starred;
    };
    const QSize size = app::ribbonImageSize.toSize();
    for (const Case& c : {Case{"light", false}, Case{"light", true}, Case{"dark", false}, Case{"dark", true}}) {
        putSetting(*model, QStringLiteral("appearance"), QString::fromUtf8(c.look));
        drainEvents();
        TaskRowContent content = open();
        content.task.starred = c.starred;
        cell.configure(content);
        const QColor ribbon = color(&Colors::ribbon);
        const QColor on = color(&Colors::onRibbon);
        // Repeats the cell's rule for the hover picture, three quarters of the ribbon's own alpha,
        // with the same rounding to float, because the pictures are compared exactly.
        QColor faded = ribbon;
        faded.setAlphaF(float(ribbon.alphaF() * 0.75));
        // A star at rest is the ribbon at the settled moment of its motion; an unstarred one is a
        // different drawing with a single colour.
        const kit::DrawnImage rest = c.starred ? app::starRibbonImage(ribbon, on, ActionMotion::settled.ms)
                                               : app::unstarredRibbonImage(color(&Colors::fillBase));
        const kit::DrawnImage hover = c.starred ? app::starRibbonImage(faded, on, ActionMotion::settled.ms)
                                                : app::unstarredRibbonImage(color(&Colors::fillHover));
        // These are the two ratios the cell's icons hold bitmaps for, so each picture should come
        // back as drawn and not scaled from the other.
        for (const qreal ratio : {1.0, 2.0}) {
            const auto shown = [&](const QIcon& icon) {
                // QImage compares formats as well as pixels, and passing through a pixmap may
                // change the format, so both sides are brought to one before they are compared.
                return icon.pixmap(size, ratio).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            };
            const auto drawn = [&](const kit::DrawnImage& image) {
                return image.render(ratio).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            };
            EXPECT_EQ(shown(cell.star()->rest()), drawn(rest)) << c.look << " " << c.starred << " at " << ratio;
            EXPECT_EQ(shown(cell.star()->hover()), drawn(hover)) << c.look << " " << c.starred << " at " << ratio;
        }
    }
}

} // namespace

namespace {

// Link pages that answer after a second of the test's time with a picture.
class TaskCellPictures : public TaskCellContent {
protected:
    // Declared before the caches and cells that use it, so it is destroyed after them and the
    // folder stays in place while they live.
    QTemporaryDir folder;
    std::shared_ptr<LinkPreviews> previews = LinkPreviews::create(
        folder.filePath(QStringLiteral("previews")),
        [this](QUrl url) -> QCoro::Task<std::optional<LinkPreviews::Page>> {
            // Sleeps on the test's clock, so the page stays unanswered until a test advances the
            // time, and no real second is spent.
            co_await clock.sleep(std::chrono::seconds(1));
            // The page is made up here and names its picture in og:image. The second function then
            // answers that address, or another, with a blue square, so no network is needed.
            co_return LinkPreviews::Page{
                QStringLiteral("<html><head><title>Shop</title><meta property=\"og:image\" "
                               "content=\"http://127.0.0.1:1/p.png\"></head></html>"),
                url};
        },
        [](QUrl) -> QCoro::Task<std::optional<QByteArray>> {
            QImage picture(64, 64, QImage::Format_RGB32);
            picture.fill(Qt::blue);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            co_return bytes;
        });
    std::shared_ptr<LinkMarks> marks = std::make_shared<LinkMarks>(previews);
    std::shared_ptr<FileCache> files = FileCache::create(folder.filePath(QStringLiteral("files")));
    // Both cells draw on the same marks and files, so they differ just in what they are asked to
    // show.
    app::TaskCell reused{*model, nullptr, app::KindTile::Sources{marks, files}};
    app::TaskCell kept{*model, nullptr, app::KindTile::Sources{marks, files}};

    TaskCellPictures()
    {
        reused.resize(640, 46);
        kept.resize(640, 46);
    }
    TaskRowContent link(const QString& id) const
    {
        TaskRowContent content = open(QStringLiteral("Shop"));
        content.task.id = id;
        content.task.kindValue = QStringLiteral("link");
        content.task.url = QStringLiteral("http://127.0.0.1:1/shop");
        return content;
    }
};

TEST_F(TaskCellPictures, ALatePictureChangesOnlyACellThatStillShowsItsItem)
{
    // Both cells ask for the same link, and one of them moves on before the answer. The other
    // shows when the answer has come.
    reused.configure(link(QStringLiteral("t-link")));
    kept.configure(link(QStringLiteral("t-link")));
    EXPECT_TRUE(reused.kindTile()->loading());
    TaskRowContent other = open(QStringLiteral("Call Bo"));
    other.task.id = QStringLiteral("t-other");
    // Filled with a plain to-do while the first picture is still on its way, as happens when a
    // list scrolls and uses its cells again.
    reused.configure(other);

    clock.advance(std::chrono::seconds(2));
    // Two seconds are past the page's one-second wait. Once the picture is in the kept cell, the
    // checks on the reused cell below are made after the late answer and not before it.
    EXPECT_TRUE(runUntil([&] { return !kept.kindTile()->image().isNull(); })) << "the cell still showing the link";
    EXPECT_EQ(reused.content().task.id, "t-other");
    EXPECT_TRUE(reused.kindTile()->isHidden());
    EXPECT_FALSE(reused.check()->isHidden());
    EXPECT_EQ(kit::RowFields::value(&reused, QStringLiteral("title")), "Call Bo");
}

} // namespace

namespace {

// Reads of the people and to-dos a row names that fail: the tables are gone.
class TaskCellFailedReads : public TaskCellContent {
protected:
    // The table's name is put into the statement as text because SQL does not take identifiers as
    // bound values; the callers pass fixed names.
    void dropTable(const char* table)
    {
        model->store().write([&](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE ") + QString::fromLatin1(table)); });
    }
};

TEST_F(TaskCellFailedReads, UnreadablePeopleShowAsSomeone)
{
    // Bo was stored by the fixture's constructor and goes with the table, so his name can no
    // longer be read.
    dropTable("users");
    TaskRowContent content = open();
    content.task.assigneeID = QStringLiteral("u-bo");
    model->setPresent({{QStringLiteral("u-bo"), content.task.id, false}, {account.userID, content.task.id, false}});
    cell.configure(content);
    EXPECT_EQ(cell.assignee()->toolTip(), "Assigned to Someone");
    EXPECT_FALSE(cell.assignee()->isHidden());
    // Bo has become "Someone", hence the S, while the account's own user is still "Me" without the
    // table. The order is that of the people present.
    EXPECT_EQ(value(&cell, QStringLiteral("herePill")), "S M \u00B7\u00B7\u00B7");
    EXPECT_EQ(accessibleText(&cell, QStringLiteral("herePill")), "Someone has it open, Me has it open");
    EXPECT_EQ(value(&cell, QStringLiteral("title")), "Buy milk #home");
}

TEST_F(TaskCellFailedReads, ATapOnAnUnreadableToDoGoesByTheRowsOwnRecord)
{
    // `pending` tells whether the click leaves a completion waiting: ticking an open to-do waits
    // for the delay, reopening a done one does not.
    struct Case {
        const char* what;
        bool completed;
        bool pending; // a completion waits for its delay
    };
    const Case cases[] = {
        {"an open row ticks", false, true},
        {"a done row reopens", true, false},
    };
    dropTable("tasks");
    for (const Case& c : cases) {
        TaskRowContent content = open();
        content.task.completed = c.completed;
        // Built from the record and the completions that are waiting, instead of by hand, so the
        // tap follows from the record's own completed flag.
        content.state = TaskRowState(content.task, model->pendingCompletions(), clock.now());
        cell.configure(content);
        // The failed write is shown to the person.
        prompter.answer(QStringLiteral("OK"));
        // Counted in each round, because the alert of the first case is still in the list when the
        // second one starts.
        const std::size_t alerts = prompter.asked().size();
        cell.check()->click();
        // Read right after the click, before the clock moves, as the waiting completion is gone
        // once its write has been tried.
        EXPECT_EQ(model->pendingCompletions().contains(content.task.id, clock.now()), c.pending) << c.what;
        EXPECT_EQ(cell.check()->checkState(), c.completed ? Qt::Checked : Qt::Unchecked)
            << c.what << ": the box shows the row until the list redraws it";
        // The write after the delay fails in the model, not in the event loop.
        clock.advance(std::chrono::seconds(1));
        // One more alert than before the click: the failed write reaches the person once, for the
        // tick after its delay as well as for the reopening.
        EXPECT_TRUE(runUntil([&] { return prompter.asked().size() == alerts + 1; })) << c.what;
        // It ends with the store-change post that follows the alert.
        EXPECT_TRUE(runUntil([&] { return model->pendingCompletions().isEmpty(); })) << c.what;
        EXPECT_EQ(value(&cell, QStringLiteral("title")), "Buy milk #home") << c.what;
    }
}

// Link pages that never answer within the test.
class TaskCellStalledPictures : public TaskCellContent {
protected:
    QTemporaryDir folder;
    std::shared_ptr<LinkPreviews> previews = LinkPreviews::create(
        folder.filePath(QStringLiteral("previews")),
        [this](QUrl) -> QCoro::Task<std::optional<LinkPreviews::Page>> {
            // Far longer than the two hours the test lets pass, so the request is still open at
            // the end.
            co_await clock.sleep(std::chrono::hours(24));
            co_return std::nullopt;
        },
        [](QUrl) -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; });
    app::KindTile::Sources sources{std::make_shared<LinkMarks>(previews),
        FileCache::create(folder.filePath(QStringLiteral("files")))};
};

TEST_F(TaskCellStalledPictures, AMarkThatNeverComesLeavesTheArrowAndTheRowsBelowDraw)
{
    std::vector<std::unique_ptr<app::TaskCell>> cells;
    const QStringList titles{"Shop", "Call Bo", "Pay rent"};
    for (const QString& title : titles) {
        // Each cell is held by a unique_ptr, since widgets can be neither copied nor moved when
        // the vector grows. This `cell` hides the fixture's member of the same name inside the
        // loop.
        auto& cell = *cells.emplace_back(std::make_unique<app::TaskCell>(*model, nullptr, sources));
        cell.resize(640, 46);
        TaskRowContent content = open(title);
        content.task.id = QStringLiteral("t-") + title;
        // Only the first row is a link and waits for its mark; the two after it are plain to-dos
        // and must not be held up by it.
        if (title == QStringLiteral("Shop")) {
            content.task.kindValue = QStringLiteral("link");
            content.task.url = QStringLiteral("http://127.0.0.1:1/shop");
        }
        cell.configure(content);
    }
    // Two hours of the test's time pass at once, to show that the tile has no limit within them
    // after which it stops waiting or drops its arrow.
    clock.advance(std::chrono::hours(2));
    drainEvents();
    const app::KindTile& tile = *cells[0]->kindTile();
    EXPECT_TRUE(tile.loading()) << "still waiting";
    EXPECT_EQ(tile.label(), QStringLiteral("\u2197")) << "the arrow stays";
    EXPECT_TRUE(tile.image().isNull());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(value(cells[i].get(), QStringLiteral("title")), titles[static_cast<qsizetype>(i)]);
        // grab() paints the cell even though it is not shown, so the rows are really drawn while
        // the first tile is still loading.
        const QImage picture = cells[i]->grab().toImage();
        EXPECT_FALSE(picture.isNull()) << titles[static_cast<qsizetype>(i)].toStdString();
    }
    EXPECT_FALSE(cells[1]->check()->isHidden()) << "the rows below are whole";
    EXPECT_FALSE(cells[2]->check()->isHidden());
}

} // namespace
