/*
 * Drives the detail pane with real key and mouse events to check title edits, mention offers and
 * picks, and the scroll position of a sent comment. The pane tests put their records in the store
 * first, select a task, open the pane and wait for its window to become active before they type.
 * Results are read from two sides: the stored title from the model's store, and what the user sees
 * from the pane's fields, its mention bar and the alerts recorded by the prompter. Focus and
 * saving may settle later, so checks follow either runUntil, for something that should happen, or
 * drainEvents, for something that should stay as it is.
 */
#include "app/detail/card/TaskDetailViewController.h"

#include "app/detail/card/DetailTitleField.h"
#include "app/detail/thread/CommentReveal.h"
#include "app/detail/thread/MentionButton.h"
#include "app/shell/AppModel.h"
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/GlassButton.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "testing/app/DetailPaneFixture.h"
#include "testing/store/FailingDisk.h"

#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Adds typing, focusing and reading helpers to the pane fixture. The helpers work through the
// pane's public fields, so the tests see the same text and buttons a user would.
class DetailWriting : public DetailPaneFixture {
protected:
    // Keyboard focus reaches a field only in the active window, so this waits for activation
    // before handing the pane back. It uses EXPECT because a fatal assertion can't be used in a
    // function that returns a value.
    app::TaskDetailViewController& openActive()
    {
        app::TaskDetailViewController& p = open();
        p.activateWindow();
        EXPECT_TRUE(runUntil([&] { return p.isActiveWindow(); }));
        return p;
    }

    // Reads the title from the store, not from the pane, so a field that merely looks saved
    // doesn't pass. The task must still exist, as the fetched record is dereferenced straight
    // away.
    QString storedTitle(const QString& id) { return model->store().fetch<TaskRecord>(id)->title; }

    // Typed at the caret, as an input method would.
    static void type(app::TaskDetailViewController& p, const QString& text)
    {
        p.commentField()->insertPlainText(text);
    }

    // Waits for the pane to report that its comment bar is in writing mode as well as for the
    // focus itself. A failed assertion here leaves this helper only; the calling test goes on.
    void focusComment(app::TaskDetailViewController& p)
    {
        p.commentField()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(runUntil([&] { return p.commentField()->hasFocus() && p.commentBarWriting(); }));
    }

    // Reads the names from the bar's buttons in layout order. A hidden bar counts as no offers,
    // whatever buttons its layout still holds.
    static QStringList offered(const app::TaskDetailViewController& p)
    {
        QStringList names;
        if (p.mentionBar()->isHidden()) {
            return names;
        }
        for (int i = 0; i < p.mentionBar()->layout()->count(); ++i) {
            // Spacers have no widget, and other widgets fail the cast, so both are passed over.
            if (auto* b = qobject_cast<app::detail::MentionButton*>(p.mentionBar()->layout()->itemAt(i)->widget())) {
                names.append(b->text());
            }
        }
        return names;
    }

    // Makes a person or an agent a member of the fixture's list: the user record goes in first,
    // then a membership that refers to it. The membership id is derived from the user id, so
    // "u-bob" gets "m-u-bob".
    void share(const QString& userID, const QString& name, std::optional<QString> kind = std::nullopt,
               std::optional<QString> owner = std::nullopt)
    {
        UserRecord user = makeUser(userID);
        user.name = name;
        user.kind = std::move(kind);
        user.ownerID = std::move(owner);
        put(user);
        put(makeMembership(QStringLiteral("m-") + userID, userID, list));
    }
};

// The ways a title edit can end; the switch in the test below turns each into the events that
// cause it.
enum class Ending { returnKey, escape, clickElsewhere, otherSelected, windowClosed };

// Runs each ending against the same open pane, with a fresh task per case. Text is trimmed before
// it is stored, and text that is blank after trimming leaves the stored title alone and is
// replaced by it in the field.
TEST_F(DetailWriting, EndingATitleEditSavesToTheToDoItBeganOnOrDrawsTheStoredTitleBack)
{
    struct Case {
        const char* typed;
        Ending ending;
        const char* stored;
        // What the field shows afterwards; none: the other to-do's title.
        std::optional<const char*> drawn;
    };
    // For example, "  Paint #garden fence " is stored without its outer spaces, while "   " trims
    // to nothing and so "Paint the fence" stays.
    const Case cases[] = {
        {"Paint the shed", Ending::returnKey, "Paint the shed", "Paint the shed"},
        {"Paint the shed", Ending::escape, "Paint the shed", "Paint the shed"},
        {"Paint the shed", Ending::clickElsewhere, "Paint the shed", "Paint the shed"},
        {"", Ending::returnKey, "Paint the fence", "Paint the fence"},
        {"   ", Ending::clickElsewhere, "Paint the fence", "Paint the fence"},
        {"Paint the fence", Ending::escape, "Paint the fence", "Paint the fence"},
        {"  Paint the fence  ", Ending::returnKey, "Paint the fence", "Paint the fence"},
        {"  Paint #garden fence ", Ending::escape, "Paint #garden fence", "Paint #garden fence"},
        {"Renamed", Ending::otherSelected, "Renamed", std::nullopt},
        {"", Ending::otherSelected, "Paint the fence", std::nullopt},
        {"Paint it blue", Ending::windowClosed, "Paint it blue", "Paint it blue"},
    };
    const QString other = addTask(QStringLiteral("Other"));
    app::TaskDetailViewController* p = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " / " + std::to_string(int(c.ending)));
        // A new task per case starts again from "Paint the fence", so a title saved by an earlier
        // case can't make a later one pass.
        const QString task = addTask(QStringLiteral("Paint the fence"));
        select({task});
        // The pane is opened once, after the first selection; later cases change the selection
        // under it.
        if (!p) {
            p = &openActive();
        }
        app::detail::DetailTitleField* field = p->titleField();
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(runUntil([&] { return field->hasFocus(); }));
        // Emptying the field first makes the typed text the whole title. For the cases that type
        // "", the edit therefore ends on an empty field.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        switch (c.ending) {
        case Ending::returnKey:
            QTest::keyClick(field, Qt::Key_Return);
            break;
        case Ending::escape:
            QTest::keyClick(field, Qt::Key_Escape);
            break;
        case Ending::clickElsewhere:
            // A text edit takes its mouse events through its viewport, so the click is sent there.
            QTest::mouseClick(p->commentField()->viewport(), Qt::LeftButton);
            break;
        case Ending::otherSelected:
            // The selection moves while the field still holds the unsaved text. The save has to go
            // to the task the edit began on, although the pane now shows the other one.
            select({other});
            break;
        case Ending::windowClosed:
            p->close();
            // The events of closing are handled before the window is shown again, so the edit has
            // ended by the time focus returns.
            drainEvents();
            p->show();
            p->activateWindow();
            ASSERT_TRUE(runUntil([&] { return p->isActiveWindow(); }));
            break;
        }
        drainEvents();
        // A window shown again gives the field its focus back: a new edit.
        EXPECT_EQ(field->hasFocus(), c.ending == Ending::windowClosed);
        EXPECT_EQ(storedTitle(task), QString::fromUtf8(c.stored));
        EXPECT_EQ(storedTitle(other), QStringLiteral("Other")) << "never the newly shown one";
        EXPECT_EQ(field->title(), c.drawn ? QString::fromUtf8(*c.drawn) : QStringLiteral("Other"));
    }
    // None of the endings raises an alert, not even those that leave a blank title.
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(DetailWriting, TheEditSignalFocusesTheTitleOnlyInAShownPane)
{
    const QString task = addTask(QStringLiteral("Call mum"));
    select({task});
    app::TaskDetailViewController& p = openActive();
    emit model->editTaskTitle();
    ASSERT_TRUE(runUntil([&] { return p.titleField()->hasFocus(); }));
    // The second half starts from an unfocused field, so focus found at the end could only come
    // from the second signal.
    p.titleField()->clearFocus();
    p.hide();
    emit model->editTaskTitle();
    // Gives a focus request that was put off the chance to run; without this the check below could
    // pass too early.
    drainEvents();
    EXPECT_FALSE(p.titleField()->hasFocus());
}

TEST_F(DetailWriting, ARefusedTitleSaveShowsOneAlertAndTheStoredTitle)
{
    const QString task = addTask(QStringLiteral("Water plants"));
    select({task});
    app::TaskDetailViewController& p = openActive();
    p.titleField()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(runUntil([&] { return p.titleField()->hasFocus(); }));
    QTest::keyClicks(p.titleField(), QStringLiteral(" daily"));
    // Removes the row with plain SQL after the typing has begun, so the edit starts on an existing
    // task and its save then finds nothing to update.
    model->store().write([&](sql::Handle& h) {
        h.execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(RowCoding::tableName<TaskRecord>()), {task});
    });
    // The answer is set up before Return is pressed, since that key sets off the save and with it
    // the alert.
    prompter.answer(QStringLiteral("OK"));
    QTest::keyClick(p.titleField(), Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return prompter.asked().size() == 1; }));
    EXPECT_EQ(prompter.asked().back().message, QStringLiteral("That didn't work"));
}

// FailingDisk is the first base, so it is constructed before the pane fixture and destroyed after
// it.
class DetailWritingOnAFullDisk : public FailingDisk, public DetailWriting {};

// The title typed while the disk is full is what the pane keeps showing,
// through the failure's redraw and a visit to another to-do, until a save
// of it goes through.
TEST_F(DetailWritingOnAFullDisk, ATitleThatCouldNotBeSavedStaysInTheField)
{
    const QString task = addTask(QStringLiteral("Water plants"));
    const QString other = addTask(QStringLiteral("Other"));
    select({task});
    app::TaskDetailViewController& p = openActive();
    p.titleField()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(runUntil([&] { return p.titleField()->hasFocus(); }));
    // Moves the caret to the end so that " daily" is appended wherever focusing the field had put
    // it.
    QTest::keyClick(p.titleField(), Qt::Key_End);
    QTest::keyClicks(p.titleField(), QStringLiteral(" daily"));
    // The disk fills up only now: the tasks above had to be written while it still worked.
    turn(FailingDisk::State::full);
    prompter.answer(QStringLiteral("OK"));
    QTest::keyClick(p.titleField(), Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return prompter.asked().size() == 1; }));
    drainEvents();
    EXPECT_EQ(prompter.asked().back().informative,
        QStringLiteral("There's no space left on the disk, so this wasn't saved. Free some space and try again."));
    // Store and field now differ on purpose: "Water plants" is stored, while the field keeps
    // "Water plants daily".
    EXPECT_EQ(storedTitle(task), QStringLiteral("Water plants"));
    EXPECT_EQ(p.titleField()->title(), QStringLiteral("Water plants daily"));
    select({other});
    select({task});
    drainEvents();
    EXPECT_EQ(p.titleField()->title(), QStringLiteral("Water plants daily"));

    turn(FailingDisk::State::working);
    // Nothing new is typed here. Focusing the field and pressing Return must be enough to save the
    // title it kept.
    p.titleField()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(runUntil([&] { return p.titleField()->hasFocus(); }));
    QTest::keyClick(p.titleField(), Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return storedTitle(task) == QStringLiteral("Water plants daily"); }));
    // Still the one alert from the full disk, so the second save went through quietly.
    EXPECT_EQ(prompter.asked().size(), 1u);
}

TEST_F(DetailWriting, AnAtSignOffersTheListsPeopleByNameOrWordPrefix)
{
    share(QStringLiteral("u-bob"), QStringLiteral("Bob Stone"));
    share(QStringLiteral("u-bea"), QStringLiteral("Bea Arthur"));
    share(QStringLiteral("u-zoe"), QStringLiteral("Zoë"));
    share(QStringLiteral("u-dana"), QStringLiteral("דנה לוי"));
    share(QStringLiteral("u-muna"), QStringLiteral("مُنى"));
    // With these five the list has at least ten people, more than the six offers checked at the
    // end.
    for (int i = 1; i <= 5; ++i) {
        share(QStringLiteral("u-p%1").arg(i), QStringLiteral("Pat %1").arg(i));
    }
    struct Case {
        QString typed;
        QStringList offers;
    };
    const QString far = QStringLiteral("@") + QString(41, QLatin1Char('b'));
    // A query matches the start of a name or of a later word, without regard to case: "@sto" finds
    // Bob Stone by his second word, and "@bob st" matches across the space. Marks on letters don't
    // have to be typed, so "@zo" finds Zoë. The sign has to begin a word: a bracket or space may
    // stand before it, but "mail@bo" offers nobody.
    const Case cases[] = {
        {QStringLiteral("@bo"), {QStringLiteral("@Bob Stone")}},
        {QStringLiteral("@BO"), {QStringLiteral("@Bob Stone")}},
        {QStringLiteral("@sto"), {QStringLiteral("@Bob Stone")}},
        {QStringLiteral("@bob st"), {QStringLiteral("@Bob Stone")}},
        {QStringLiteral("Hi (@b"), {QStringLiteral("@Bea Arthur"), QStringLiteral("@Bob Stone")}},
        {QStringLiteral("mail@bo"), {}},
        {QStringLiteral("@zo"), {QStringLiteral("@Zoë")}},
        {QStringLiteral("👍🏽 @zo"), {QStringLiteral("@Zoë")}},
        // Right-to-left names, by name and by word, after right-to-left
        // text, and with a combining mark typed in the query.
        {QStringLiteral("@דנ"), {QStringLiteral("@דנה לוי")}},
        {QStringLiteral("@לו"), {QStringLiteral("@דנה לוי")}},
        {QStringLiteral("שלום @ד"), {QStringLiteral("@דנה לוי")}},
        {QStringLiteral("@مُ"), {QStringLiteral("@مُنى")}},
        {QStringLiteral("مرحبًا @م"), {QStringLiteral("@مُنى")}},
        {QStringLiteral("שלום@ד"), {}},
        {QStringLiteral("@xyz"), {}},
        {far, {}},
    };
    const QString task = addTask(QStringLiteral("Plan trip"));
    select({task});
    app::TaskDetailViewController& p = openActive();
    focusComment(p);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        p.commentField()->clear();
        type(p, c.typed);
        QStringList got = offered(p);
        QStringList want = c.offers;
        // Both lists are sorted, so this test fixes who is offered but not in what order.
        got.sort();
        want.sort();
        EXPECT_EQ(got, want);
        // A mention counts as being typed just when somebody matches it, so "@xyz" leaves this
        // empty as "mail@bo" does.
        EXPECT_EQ(p.mentionTyping().has_value(), !c.offers.isEmpty());
        EXPECT_TRUE(p.sendComment()->isEnabled() && p.sendComment()->isVisibleTo(&p)) << "offers leave Send on";
    }
    p.commentField()->clear();
    // A bare sign matches everybody, which is what brings the limit into play.
    type(p, QStringLiteral("@"));
    EXPECT_EQ(offered(p).size(), 6) << "at most six";
    p.commentField()->insertPlainText(QStringLiteral("\n"));
    EXPECT_TRUE(offered(p).isEmpty()) << "a line break ends the mention";
    EXPECT_TRUE(p.mentionBar()->isHidden());
}

TEST_F(DetailWriting, AnAgentIsOfferedWithItsOwnerAndItsSpokenName)
{
    // Eve is stored as a user of her own because the agent's record holds only her id, while its
    // button shows her first name.
    share(QStringLiteral("u-eve"), QStringLiteral("Eve Night"));
    share(QStringLiteral("ag-scout"), QStringLiteral("Scout"), QStringLiteral("agent"), QStringLiteral("u-eve"));
    const QString task = addTask(QStringLiteral("Plan trip"));
    select({task});
    app::TaskDetailViewController& p = openActive();
    focusComment(p);
    type(p, QStringLiteral("@sc"));
    ASSERT_EQ(offered(p), QStringList{QStringLiteral("@Scout")});
    auto* button = qobject_cast<app::detail::MentionButton*>(p.mentionBar()->layout()->itemAt(0)->widget());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->owner(), QStringLiteral("Eve"));
    EXPECT_TRUE(button->accessibleName().startsWith(QStringLiteral("Mention Scout")));
    // The agent's spoken name starts like a person's but must go on after the name; for a person,
    // checked below, it ends there.
    EXPECT_NE(button->accessibleName(), QStringLiteral("Mention Scout")) << "the spoken form says it is an agent";
    p.commentField()->clear();
    type(p, QStringLiteral("@ev"));
    ASSERT_EQ(offered(p), QStringList{QStringLiteral("@Eve Night")});
    auto* person = qobject_cast<app::detail::MentionButton*>(p.mentionBar()->layout()->itemAt(0)->widget());
    EXPECT_FALSE(person->owner());
    EXPECT_EQ(person->accessibleName(), QStringLiteral("Mention Eve Night"));
}

TEST_F(DetailWriting, PickingAMentionWritesTheNameAndPutsTheCaretAfterIt)
{
    share(QStringLiteral("u-bob"), QStringLiteral("Bob Stone"));
    share(QStringLiteral("u-zoe"), QStringLiteral("Zoë"));
    share(QStringLiteral("u-dana"), QStringLiteral("דנה לוי"));
    share(QStringLiteral("u-muna"), QStringLiteral("مُنى"));
    struct Case {
        QString before; // typed before the mention
        QString typed;  // the mention's letters
        QString after;  // already in the field after the caret
        QString text;
        qsizetype caret; // in UTF-16
    };
    // The caret lands after the name and one space: "Hi " is 3, "@Bob Stone" 10 and the space 1,
    // giving 14. A space already there is used instead of adding a second, so "@bo" before "
    // world" ends at 11. The thumb with its skin tone takes 4 units, so that case is 4 + 1 + 4 + 1
    // = 10.
    const Case cases[] = {
        {QStringLiteral("Hi "), QStringLiteral("@bo"), {}, QStringLiteral("Hi @Bob Stone "), 14},
        {{}, QStringLiteral("@bo"), QStringLiteral(" world"), QStringLiteral("@Bob Stone world"), 11},
        {QStringLiteral("👍🏽 "), QStringLiteral("@zo"), {}, QStringLiteral("👍🏽 @Zoë "), 10},
        {QStringLiteral("مرحبًا "), QStringLiteral("@مُ"), {}, QStringLiteral("مرحبًا @مُنى "), 13},
        {{}, QStringLiteral("@דנ"), QStringLiteral(" שלום"), QStringLiteral("@דנה לוי שלום"), 9},
    };
    const QString task = addTask(QStringLiteral("Plan trip"));
    select({task});
    app::TaskDetailViewController& p = openActive();
    focusComment(p);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        p.commentField()->clear();
        // The surrounding text goes in first and the caret is set between its two parts, so the
        // mention is typed with text already behind it.
        type(p, c.before + c.after);
        QTextCursor cursor = p.commentField()->textCursor();
        // Cursor positions and QString sizes both count UTF-16 units, so the length of the text
        // before the mention is the right position even with an emoji in it.
        cursor.setPosition(int(c.before.size()));
        p.commentField()->setTextCursor(cursor);
        type(p, c.typed);
        ASSERT_FALSE(offered(p).isEmpty());
        auto* first = qobject_cast<QPushButton*>(p.mentionBar()->layout()->itemAt(0)->widget());
        QTest::mouseClick(first, Qt::LeftButton);
        drainEvents();
        EXPECT_EQ(p.commentField()->toPlainText(), c.text);
        EXPECT_EQ(p.commentField()->textCursor().position(), c.caret);
        EXPECT_TRUE(p.mentionBar()->isHidden());
        EXPECT_TRUE(p.sendComment()->isEnabled());
        // Clicking an offer must leave the focus in the comment field, so that typing can go on.
        EXPECT_TRUE(p.commentField()->hasFocus());
    }
}

TEST_F(DetailWriting, TheSentCommentIsScrolledBetweenTheHeaderAndTheVisibleBottom)
{
    struct Case {
        QRect comment;
        int visible, header, body;
        int y;
    };
    // The second case is 900 + 50 + 12 - 500 = 462. The third is 600 - 100 - 12 = 488, which keeps
    // the top 12 below the header. The fourth would be 990 + 12 - 500 = 502 but stops at the end
    // of the thread, 1000 - 500 = 500. The last comes out negative and becomes 0.
    const Case cases[] = {
        {QRect(0, 300, 300, 40), 500, 100, 400, 0},     // the thread fits: nothing scrolls
        {QRect(0, 900, 300, 50), 500, 100, 1000, 462},  // bottom 12 above the visible bottom
        {QRect(0, 600, 300, 800), 500, 100, 1500, 488}, // taller than the view: top under the header
        {QRect(0, 950, 300, 40), 500, 100, 1000, 500},  // never past the end
        {QRect(0, 50, 300, 40), 500, 100, 1000, 0},     // never above the top
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::detail::sentCommentScroll(c.comment, c.visible, c.header, c.body), c.y) << c.comment.y();
    }
}

} // namespace
} // namespace tf::testing
