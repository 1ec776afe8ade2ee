/*
 * Drives the comment bar of the detail pane through real key, mouse and focus events and checks
 * its two states, at rest and writing. Focus in the field decides the state; the plus button, the
 * options button and the well follow it, either at once or along a fold timed by the fixture's
 * clock. Tests therefore either set `reduced`, so that the end state is there without time
 * passing, or advance the clock themselves. The window must be active before writing can start,
 * which openBar waits for.
 */
#include "app/detail/card/TaskDetailViewController.h"

#include "app/detail/card/DetailHeaderView.h"
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/GlassButton.h"
#include "app/views/controls/HoverImageButton.h"
#include "testing/app/DetailPaneFixture.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Adds the bar's two states to the detail pane fixture: helpers to open the pane, start writing
// and check a whole state in one call.
class CommentBar : public DetailPaneFixture {
protected:
    QString task = addTask(QStringLiteral("Plan trip"));
    int optionsMenus = 0;

    app::TaskDetailViewController& openBar()
    {
        select({task});
        app::TaskDetailViewController& p = open();
        p.hooks.showOptionsMenu = [this](QWidget*) { ++optionsMenus; };
        p.activateWindow();
        // Keyboard focus counts only in an active window, and activation arrives later through the
        // event loop. This is an EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(runUntil([&] { return p.isActiveWindow(); }));
        return p;
    }

    static void startWriting(app::TaskDetailViewController& p)
    {
        // Gives the field focus as a click would, then waits for the bar to follow. A failed wait
        // ends only this helper, not the test that called it.
        p.commentField()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(runUntil([&] { return p.commentBarWriting(); }));
    }

    // Checks all signs of a state together, so that a bar left half changed is noticed. It
    // describes finished states only; during the fold the plus has a width between 0 and 36 and
    // this would fail.
    static void expectWriting(const app::TaskDetailViewController& p, bool writing)
    {
        EXPECT_EQ(p.commentBarWriting(), writing);
        EXPECT_EQ(p.commentField()->hasFocus(), writing);
        EXPECT_EQ(p.plusWidth(), writing ? 0 : 36);
        EXPECT_EQ(p.plusButton()->isHidden(), writing);
        EXPECT_EQ(p.optionsButton()->accessibleName(), writing ? QStringLiteral("Stop writing") : QStringLiteral("To-do options"));
        EXPECT_EQ(p.optionsButton()->toolTip(), p.optionsButton()->accessibleName());
        // The well starts at the row's edge while writing, after the plus and its gap at rest.
        EXPECT_EQ(p.commentWell()->x(), writing ? 0 : 48);
    }

    // Reads the texts back from the pane's thread, in the order shown there, so a post counts only
    // once it appears as a comment.
    std::vector<QString> postedTexts()
    {
        std::vector<QString> texts;
        for (const CommentContent& c : pane->shownComments()) {
            texts.push_back(c.comment.text);
        }
        return texts;
    }
};

// The ways of leaving that are tried while writing; a click inside the well is the one that must
// not end it.
enum class Leave { closeButton, clickElsewhere, clickInside, rightClickElsewhere, escape };

TEST_F(CommentBar, WritingStartsInTheFieldAndEndsEachWayButAClickInside)
{
    // With reduced motion the bar is in its final state without the clock moving, so expectWriting
    // can follow each step directly.
    reduced = true;
    struct Case {
        Leave leave;
        bool stillWriting;
    };
    const Case cases[] = {
        {Leave::closeButton, false},     {Leave::clickElsewhere, false}, {Leave::clickInside, true},
        {Leave::rightClickElsewhere, false}, {Leave::escape, false},
    };
    app::TaskDetailViewController& p = openBar();
    expectWriting(p, false);
    // Watches whether the click that ends writing is also delivered to the star underneath.
    QSignalSpy starClicks(p.star(), &QAbstractButton::clicked);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.leave));
        startWriting(p);
        expectWriting(p, true);
        p.commentField()->insertPlainText(QStringLiteral("draft"));
        const int clicks = int(starClicks.size());
        switch (c.leave) {
        case Leave::closeButton:
            QTest::mouseClick(p.optionsButton(), Qt::LeftButton);
            break;
        case Leave::clickElsewhere:
            QTest::mouseClick(p.star(), Qt::LeftButton);
            EXPECT_EQ(starClicks.size(), clicks + 1) << "the click still reaches its control";
            break;
        case Leave::clickInside: {
            // Comparing focus before and after would miss a loss that is repaired at once;
            // counting the changes catches that too. The point (4, 4) lies in the well's corner,
            // beside the text.
            QSignalSpy focusMoves(qApp, &QApplication::focusChanged);
            QTest::mouseClick(p.commentWell(), Qt::LeftButton, {}, QPoint(4, 4));
            EXPECT_EQ(focusMoves.size(), 0) << "editing never paused";
            break;
        }
        case Leave::rightClickElsewhere:
            QTest::mouseClick(p.header(), Qt::RightButton, {}, QPoint(4, 4));
            break;
        case Leave::escape:
            QTest::keyClick(p.commentField(), Qt::Key_Escape);
            break;
        }
        drainEvents();
        expectWriting(p, c.stillWriting);
        EXPECT_EQ(p.commentField()->toPlainText(), QStringLiteral("draft")) << "the text survives";
        EXPECT_EQ(optionsMenus, 0) << "the close button never opens the menu";
        p.commentField()->clear();
        // The click inside left the bar writing, so Escape brings it back to rest for the next
        // case, which has to start writing anew.
        if (c.stillWriting) {
            QTest::keyClick(p.commentField(), Qt::Key_Escape);
            drainEvents();
        }
    }
    // The same button has two jobs: it ends writing while the field is in use, and only at rest
    // does it call the showOptionsMenu hook.
    QTest::mouseClick(p.optionsButton(), Qt::LeftButton);
    EXPECT_EQ(optionsMenus, 1) << "at rest the same button opens the options";
    EXPECT_TRUE(p.window()->hasFocus()) << "the detail window itself keeps the keyboard";
}

// Here `reduced` stays off, so the fold plays and moves only when the test advances the clock.
TEST_F(CommentBar, ThePlusFoldsAwayOverAFifthOfASecondWhenMotionPlays)
{
    app::TaskDetailViewController& p = openBar();
    startWriting(p);
    EXPECT_EQ(p.plusWidth(), 36) << "no time has passed";
    // 110 ms of a 200 ms fold is about the middle, so width and opacity must lie strictly between
    // their ends, with the button still visible.
    clock.advance(std::chrono::milliseconds(110));
    ASSERT_TRUE(runUntil([&] { return p.plusWidth() < 36; }));
    EXPECT_GT(p.plusWidth(), 0);
    EXPECT_GT(p.plusAlpha(), 0);
    EXPECT_FALSE(p.plusButton()->isHidden());
    // A late focus notice may restart the fold: time goes on until it ends.
    ASSERT_TRUE(runUntil([&] {
        clock.advance(std::chrono::milliseconds(20));
        return p.plusButton()->isHidden();
    }));
    expectWriting(p, true);

    QTest::keyClick(p.commentField(), Qt::Key_Escape);
    ASSERT_TRUE(runUntil([&] { return !p.commentBarWriting(); }));
    // The way back differs in order: the button must be visible before it can grow and fade in,
    // whereas on the way out it is hidden only at the end.
    EXPECT_FALSE(p.plusButton()->isHidden()) << "shown first, to fade in";
    ASSERT_TRUE(runUntil([&] {
        clock.advance(std::chrono::milliseconds(20));
        return p.plusWidth() == 36;
    }));
    expectWriting(p, false);
    EXPECT_EQ(p.plusAlpha(), 1);
}

// Losing the active window ends writing without a fold, and the draft is kept. Coming back resumes
// writing by itself.
TEST_F(CommentBar, InAWindowThatIsNotActiveTheBarChangesAtOnce)
{
    app::TaskDetailViewController& p = openBar();
    startWriting(p);
    // Lets the first fold finish, so that the later jump back to full width cannot be mistaken for
    // a fold that never started.
    ASSERT_TRUE(runUntil([&] {
        clock.advance(std::chrono::milliseconds(20));
        return p.plusButton()->isHidden();
    }));
    p.commentField()->insertPlainText(QStringLiteral("draft"));

    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(runUntil([&] { return other.isActiveWindow() && !p.isActiveWindow(); }));
    ASSERT_TRUE(runUntil([&] { return !p.commentBarWriting(); }));
    // No time passes on the clock: the plus is back whole at once.
    expectWriting(p, false);
    EXPECT_EQ(p.plusAlpha(), 1);
    EXPECT_EQ(p.commentField()->toPlainText(), QStringLiteral("draft"));

    p.activateWindow();
    // Nobody sets the focus here: activating the window gives it back to the field, and the bar
    // starts writing again from that alone.
    ASSERT_TRUE(runUntil([&] { return p.isActiveWindow() && p.commentBarWriting(); }));
    EXPECT_EQ(p.plusWidth(), 36) << "back in the active window the fold plays again";
    ASSERT_TRUE(runUntil([&] {
        clock.advance(std::chrono::milliseconds(20));
        return p.plusButton()->isHidden();
    }));
    expectWriting(p, true);
}

// The mic needs dictation to be available and, besides that, either the pointer over the well or
// writing in progress. The field gives up room at its end only while the mic is visible.
TEST_F(CommentBar, WithDictationTheMicShowsOverTheHoveredWellAndWhileWriting)
{
    reduced = true;
    app::TaskDetailViewController& p = openBar();
    // Sends the enter and leave events directly to the well, so the result does not depend on
    // where the real pointer happens to be.
    const auto hover = [&](bool in) {
        if (in) {
            QEnterEvent enter(QPointF(20, 10), QPointF(20, 10), p.commentWell()->mapToGlobal(QPointF(20, 10)));
            QApplication::sendEvent(p.commentWell(), &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(p.commentWell(), &leave);
        }
        drainEvents();
    };
    // Where the field ends, from the well's trailing edge.
    const auto fieldEnd = [&] { return p.commentWell()->width() - (p.commentField()->geometry().right() + 1); };
    // The distance at which the field should end when the mic shows: 4 before the mic's left edge,
    // measured from the well's end just like fieldEnd so the two can be compared.
    const auto micEnd = [&] { return p.commentWell()->width() - (p.micButton()->geometry().left() - 4); };

    hover(true);
    EXPECT_TRUE(p.micButton()->isHidden()) << "no dictation, no mic";
    EXPECT_EQ(fieldEnd(), 10);
    hover(false);

    p.setDictationAvailable(true);
    EXPECT_TRUE(p.micButton()->isHidden()) << "at rest and not hovered";
    hover(true);
    EXPECT_FALSE(p.micButton()->isHidden());
    EXPECT_EQ(fieldEnd(), micEnd()) << "the field ends 4 before the mic";
    hover(false);
    EXPECT_TRUE(p.micButton()->isHidden());
    EXPECT_EQ(fieldEnd(), 10) << "and 10 inside the well without it";

    startWriting(p);
    EXPECT_FALSE(p.micButton()->isHidden()) << "writing shows it unhovered";
    EXPECT_EQ(fieldEnd(), micEnd());
    p.commentField()->insertPlainText(QStringLiteral("hi"));
    EXPECT_FALSE(p.sendComment()->isHidden());
    // With text in the field Send appears as well, directly after the field with a gap of 6, and
    // so the field's end is now set by Send and no longer by the mic.
    EXPECT_EQ(p.commentField()->geometry().right() + 1, p.sendComment()->geometry().left() - 6) << "Send comes first";

    QTest::mouseClick(p.micButton(), Qt::LeftButton);
    EXPECT_TRUE(p.commentField()->hasFocus()) << "the mic only focuses the field";
    EXPECT_EQ(p.commentField()->toPlainText(), QStringLiteral("hi"));
}

// Follows the meaning of Return, Tab and Escape as it changes with the mention offers: while they
// are open the keys act on them, otherwise Return posts and Escape ends writing.
TEST_F(CommentBar, KeysPickMentionsAddLinesAndPost)
{
    reduced = true;
    UserRecord bob = person(QStringLiteral("u-bob"), QStringLiteral("Bob Stone"));
    // The membership in the list is set up before the pane opens, so that "@bo" has someone to
    // offer.
    put(makeMembership(QStringLiteral("m-bob"), bob.id, list));
    app::TaskDetailViewController& p = openBar();
    startWriting(p);
    QTextEdit* field = p.commentField();

    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        field->clear();
        field->insertPlainText(QStringLiteral("@bo"));
        // Must hold before the key is sent: with no offers open, Return would post "@bo" and not
        // pick a name.
        ASSERT_FALSE(p.mentionBar()->isHidden());
        QTest::keyClick(field, key);
        EXPECT_EQ(field->toPlainText(), QStringLiteral("@Bob Stone ")) << key;
        EXPECT_TRUE(field->hasFocus()) << key;
    }
    EXPECT_TRUE(postedTexts().empty()) << "a pick is not a post";

    field->clear();
    field->insertPlainText(QStringLiteral("@bo"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(p.mentionBar()->isHidden());
    EXPECT_TRUE(field->hasFocus()) << "the first Escape only closes the offers";
    QTest::keyClick(field, Qt::Key_Escape);
    drainEvents();
    EXPECT_FALSE(field->hasFocus());

    startWriting(p);
    field->clear();
    field->insertPlainText(QStringLiteral("one"));
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("one\n\n"));
    EXPECT_GT(p.commentWellHeight(), 36);
    // Twelve more breaks after the two above make fourteen, the number expected in the posted text
    // below, and enough lines to reach the height cap.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    }
    EXPECT_EQ(p.commentWellHeight(), 140) << "the well stops growing at its cap";
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(field->toPlainText().isEmpty());
    EXPECT_FALSE(p.sendComment()->isEnabled());
    EXPECT_EQ(p.commentWellHeight(), 36) << "back to one line after posting";
    // The field empties at once, but the comment reaches the thread later, so the test has to wait
    // for it.
    ASSERT_TRUE(runUntil([&] { return postedTexts().size() == 1; }));
    EXPECT_EQ(postedTexts().front(), QStringLiteral("one") + QString(14, QLatin1Char('\n')))
        << "line breaks are kept, only spaces and tabs are trimmed";

    // Spaces and tabs alone are trimmed to nothing, so Return neither posts nor clears them. A
    // single line break, tried next, survives the trimming and can be sent.
    field->insertPlainText(QStringLiteral("  \t"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("  \t")) << "nothing to send stays in the field";
    field->clear();
    field->insertPlainText(QStringLiteral("\n"));
    EXPECT_TRUE(p.sendComment()->isEnabled());
    QTest::mouseClick(p.sendComment(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return postedTexts().size() == 2; }));
    EXPECT_TRUE(prompter.asked().empty());
}

// Makes a post fail in two ways, by an overlong text and by a to-do that no longer exists. Each
// time the same text must be back in the field, ready to send again, after a single alert.
TEST_F(CommentBar, AFailedPostBringsTheTextBackWithOneAlert)
{
    reduced = true;
    struct Case {
        QString text;
        bool deleteToDo;
    };
    // The order matters: the second case deletes the to-do for good, so no case that needs it can
    // come after.
    const Case cases[] = {
        {QString(20000, QLatin1Char('x')), false},
        {QStringLiteral("Are we still on?"), true},
    };
    app::TaskDetailViewController& p = openBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleteToDo);
        startWriting(p);
        if (c.deleteToDo) {
            // Removes the row directly in the store while the pane is still open on it, so the
            // post finds its to-do gone.
            model->store().write([&](sql::Handle& h) {
                h.execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(RowCoding::tableName<TaskRecord>()), {task});
            });
        }
        const std::size_t asked = prompter.asked().size();
        // Queued before the post, so the alert is answered as soon as it comes up.
        prompter.answer(QStringLiteral("OK"));
        p.commentField()->setPlainText(c.text);
        QTest::keyClick(p.commentField(), Qt::Key_Return);
        ASSERT_TRUE(runUntil([&] { return prompter.asked().size() == asked + 1; }));
        EXPECT_EQ(p.commentField()->toPlainText(), c.text);
        EXPECT_TRUE(p.sendComment()->isEnabled());
        // Gives a second alert the chance to appear; counting right after the first one would miss
        // it.
        drainEvents();
        EXPECT_EQ(prompter.asked().size(), asked + 1) << "one alert";
        p.commentField()->clear();
    }
}

} // namespace
} // namespace tf::testing
