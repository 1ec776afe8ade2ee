/*
 * Exercises the comment thread in an open task detail pane: meta lines, rebuilds, read marks,
 * edits and deletes, the fold with its bubble, and the adding and dropping of views over several
 * event loop turns. Tests put records into the store, select a task on the model and then look at
 * the pane's views, so what they check has passed through all three. Answers to prompts are queued
 * before the call that asks. Work that belongs to later turns is awaited with runUntil(), while
 * checks of the first moment after a switch come before anything runs the loop.
 */
#include "app/detail/card/TaskDetailViewController.h"

#include "app/detail/card/FadeView.h"
#include "app/detail/card/FlippedStackView.h"
#include "app/detail/thread/CommentTextField.h"
#include "app/detail/thread/CommentView.h"
#include "app/detail/thread/LatestCommentBubble.h"
#include "app/detail/thread/MetaLineLabel.h"
#include "app/shell/ThemeColor.h"
#include "app/views/people/AvatarView.h"
#include "testing/app/DetailPaneFixture.h"
#include "testing/app/WidgetPixels.h"
#include "testing/store/FailingDisk.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::detail::CommentView;

// The strongest ink drawn over the columns of `word` in a one-line label,
// one pixel in from each side so that the neighbours' edges do not count.
double inkOver(const QImage& image, const app::detail::MetaLineLabel& label, const QString& word)
{
    // Columns are measured on the full text, not the elided one. That holds for a shortened label
    // too, as long as the word lies before the cut, because the text up to there is the same.
    const QString& text = label.text();
    // The first occurrence counts, so the word must be present and must not appear earlier inside
    // another one.
    const qsizetype at = text.indexOf(word);
    const QFontMetricsF metrics(label.font());
    const int from = int(metrics.horizontalAdvance(text.left(at))) + 1;
    const int to = int(metrics.horizontalAdvance(text.left(at + word.size()))) - 1;
    double strongest = 0;
    for (int x = from; x < to; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // The peak is taken, not an average, because strokes cover only part of the columns
            // and an average would change with the shape of the letters.
            strongest = std::max(strongest, double(image.pixelColor(x, y).alphaF()));
        }
    }
    return strongest;
}

QStringList menuTitles(CommentView& view)
{
    QStringList titles;
    // The caller owns the menu, which is built only to be read here and is deleted on return.
    const std::unique_ptr<QMenu> menu = view.makeMenu();
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            titles.push_back(action->text());
        }
    }
    return titles;
}

class DetailThread : public DetailPaneFixture {
protected:
    // This initialiser runs after the base fixture is built and before the constructor body, so
    // the task is stored ahead of the people.
    QString task = addTask(QStringLiteral("Plan the trip"));

    DetailThread()
    {
        // Bo comes first because the agent names him as its owner.
        person(QStringLiteral("u-bo"), QStringLiteral("Bo Reyes"));
        UserRecord scout = makeUser(QStringLiteral("u-scout"));
        scout.name = QStringLiteral("Scout");
        scout.kind = QStringLiteral("agent");
        scout.ownerID = QStringLiteral("u-bo");
        put(scout);
    }

    std::optional<CommentRecord> stored(const QString& id) { return model->store().fetch<CommentRecord>(id); }
    std::optional<ReadMarkerRecord> readMark()
    {
        for (const ReadMarkerRecord& mark : model->store().fetchAll<ReadMarkerRecord>()) {
            // Both the task and the user must match, so another person's mark on the same task is
            // not mistaken for one's own.
            if (mark.taskID == task && mark.userID == account.userID) {
                return mark;
            }
        }
        return std::nullopt;
    }
};

TEST_F(DetailThread, MetaLinesNameTheAuthorTimeAndEdits)
{
    comment(task, account.userID, QStringLiteral("Mine"), 3600 * 3);
    // The comment's time is read from its version 7 UUID, so the age is set through the ID: 150
    // seconds back reads as "2 minutes ago", as do the 140, 130 and 125 below.
    CommentRecord edited = makeComment(UUIDv7::generate(clock.now().addSecs(-150)), task, list);
    edited.authorID = account.userID;
    edited.text = QStringLiteral("Mine, edited");
    edited.editedAt = QStringLiteral("2024-03-04T12:00:00Z");
    put(edited);
    comment(task, QStringLiteral("u-bo"), QStringLiteral("From Bo"), 140);
    comment(task, QStringLiteral("u-scout"), QStringLiteral("From the agent"), 130);
    // No user with this ID is stored, which is what brings up "Someone".
    comment(task, QStringLiteral("u-ghost"), QStringLiteral("From nobody we know"), 125);
    // This ID is no UUID and holds no time, so the meta line ends after the name.
    CommentRecord timeless = makeComment(QStringLiteral("zz-no-time"), task, list);
    timeless.authorID = QStringLiteral("u-bo");
    timeless.text = QStringLiteral("No time in my id");
    put(timeless);

    select({task});
    app::TaskDetailViewController& p = open();
    struct Want {
        QString text;
        QString meta;
        bool ownMenu;
        std::optional<kit::TextRange> faint = std::nullopt;
    };
    // In the order shown, oldest first, with the comment without a time last. In "Scout Bo" the
    // owner starts after "Scout ", six characters in, and is two long, hence the range {6, 2};
    // only the first word of "Bo Reyes" is used.
    const Want want[] = {
        {QStringLiteral("Mine"), QStringLiteral("You · 3 hours ago"), true},
        {QStringLiteral("Mine, edited"), QStringLiteral("You · 2 minutes ago · edited"), true},
        {QStringLiteral("From Bo"), QStringLiteral("Bo Reyes · 2 minutes ago"), false},
        {QStringLiteral("From the agent"), QStringLiteral("Scout Bo · 2 minutes ago"), false, kit::TextRange{6, 2}},
        {QStringLiteral("From nobody we know"), QStringLiteral("Someone · 2 minutes ago"), false},
        {QStringLiteral("No time in my id"), QStringLiteral("Bo Reyes"), false},
    };
    const std::vector<CommentView*> views = p.commentViews();
    // Fatal, because the loop below indexes `want` by the number of views.
    ASSERT_EQ(views.size(), std::size(want));
    for (std::size_t i = 0; i < views.size(); ++i) {
        EXPECT_EQ(views[i]->text().toPlainText(), want[i].text) << i;
        EXPECT_EQ(views[i]->meta().text(), want[i].meta) << i;
        EXPECT_EQ(views[i]->meta().faint(), want[i].faint) << i;
        const QStringList titles = menuTitles(*views[i]);
        EXPECT_EQ(titles.contains(QStringLiteral("Edit Comment…")), want[i].ownMenu) << i;
        EXPECT_EQ(titles.contains(QStringLiteral("Delete Comment")), want[i].ownMenu) << i;
        EXPECT_EQ(views[i]->avatar().userID(), p.shownComments()[i].comment.authorID) << i;
    }
    EXPECT_EQ(p.shownComments()[3].authorOwner, QStringLiteral("Bo"));
}

TEST_F(DetailThread, AnAgentsOwnerIsDrawnFainterThanItsNameAndTheTime)
{
    comment(task, QStringLiteral("u-scout"), QStringLiteral("From the agent"), 130);
    comment(task, QStringLiteral("u-bo"), QStringLiteral("From Bo"), 120);
    select({task});
    app::TaskDetailViewController& p = open();
    const std::vector<CommentView*> views = p.commentViews();
    ASSERT_EQ(views.size(), 2u);
    struct Word {
        std::size_t view;
        QString word;
        double share;
    };
    // Each against the first word of its line, the name.
    const Word words[] = {
        {0, QStringLiteral("Bo"), app::detail::MetaLineLabel::fainter},
        {0, QStringLiteral("minutes"), 1},
        {1, QStringLiteral("Reyes"), 1},
        {1, QStringLiteral("minutes"), 1},
    };
    const QColor tertiary = app::themeColor(model->palette().colors.fgTertiary);
    for (const Word& w : words) {
        app::detail::MetaLineLabel& meta = views[w.view]->meta();
        const QImage image = drawn(meta);
        const double name = inkOver(image, meta, meta.text().section(QLatin1Char(' '), 0, 0));
        EXPECT_NEAR(name, tertiary.alphaF(), 0.1) << meta.text().toStdString();
        EXPECT_NEAR(inkOver(image, meta, w.word) / name, w.share, 0.08) << w.word.toStdString();
    }
    const QColor ink = views[0]->meta().palette().color(QPalette::WindowText);
    // rgb() leaves the alpha out, so only the hue is compared here; the strength was checked
    // against the name above.
    EXPECT_EQ(ink.rgb(), tertiary.rgb());

    // Too narrow for the line, the owner still starts fainter where it shows.
    app::detail::MetaLineLabel& agent = views[0]->meta();
    // Just too narrow for the whole line but wide enough for the owner, so the ellipsis falls
    // behind "Bo" and both words can still be measured.
    agent.resize(int(QFontMetricsF(agent.font()).horizontalAdvance(QStringLiteral("Scout Bo ·"))), agent.height());
    ASSERT_TRUE(agent.shownText().endsWith(QChar(0x2026)));
    const QImage narrow = drawn(agent);
    EXPECT_NEAR(inkOver(narrow, agent, QStringLiteral("Bo")) / inkOver(narrow, agent, QStringLiteral("Scout")),
                app::detail::MetaLineLabel::fainter, 0.08);
}

TEST_F(DetailThread, AnUnchangedThreadKeepsItsViewsAndANewCommentOrThemeRebuildsIt)
{
    comment(task, QStringLiteral("u-bo"), QStringLiteral("First"));
    select({task});
    app::TaskDetailViewController& p = open();
    // A QPointer turns null when its view is deleted. A plain address could be given to a new
    // view, and the comparisons below would then take it for the old one.
    const QPointer<CommentView> first = p.commentViews().front();

    // The title is not part of the thread, so this change reloads the pane without a reason to
    // build the comments again.
    changeTask(task, [](TaskRecord& t) { t.title = QStringLiteral("Plan the trip, soon"); });
    EXPECT_EQ(p.commentViews().front(), first.data()) << "an unrelated change keeps the thread";

    comment(task, QStringLiteral("u-bo"), QStringLiteral("Second"), 60);
    ASSERT_EQ(p.commentViews().size(), 2u);
    EXPECT_NE(p.commentViews().front(), first.data());
    const QPointer<CommentView> rebuilt = p.commentViews().front();

    // The appearance is an ordinary setting record, so storing it is enough to switch the theme.
    SettingRecord dark = makeSetting(QStringLiteral("s-appearance"), account.userID);
    dark.key = QStringLiteral("appearance");
    dark.value = QStringLiteral("dark");
    put(dark);
    EXPECT_NE(p.commentViews().front(), rebuilt.data()) << "a theme change redraws the thread";
    EXPECT_FALSE(p.commentsBox()->isHidden());

    // With no comments there is nothing to push below the first screenful: the fold closes to 0
    // and both the box and the bubble go.
    const QString bare = addTask(QStringLiteral("No talk"));
    select({bare});
    EXPECT_TRUE(p.commentsBox()->isHidden());
    EXPECT_TRUE(p.shownComments().empty());
    EXPECT_EQ(p.commentsFoldHeight(), 0);
    EXPECT_FALSE(p.latestBubble()->isVisibleTo(&p));
}

TEST_F(DetailThread, ReadMarkIsAskedOncePerNewerActivity)
{
    comment(task, QStringLiteral("u-bo"), QStringLiteral("Look at this"), 300);
    select({task});
    app::TaskDetailViewController& p = open();
    // The mark is stored asynchronously, so the test waits for the record before it reads what the
    // pane remembers.
    ASSERT_TRUE(runUntil([&] { return readMark().has_value(); }));
    ASSERT_EQ(p.markedThrough().count(task), 1u);
    const QDateTime firstMark = p.markedThrough().at(task);

    // The clock moves on before the rename, so a mark that wrongly followed the current time would
    // differ from the first one.
    clock.advance(std::chrono::seconds(10));
    changeTask(task, [](TaskRecord& t) { t.title = QStringLiteral("Renamed"); });
    EXPECT_EQ(p.markedThrough().at(task), firstMark) << "nothing newer: no second mark";

    clock.advance(std::chrono::seconds(10));
    // Written at age 0 after the clock has moved 20 seconds, so it is newer than anything the
    // first mark could cover.
    comment(task, QStringLiteral("u-bo"), QStringLiteral("And this"), 0);
    EXPECT_GT(p.markedThrough().at(task), firstMark) << "newer activity asks again";

    const QString mine = addTask(QStringLiteral("Only mine"));
    comment(mine, account.userID, QStringLiteral("Note to self"));
    select({mine});
    EXPECT_EQ(p.markedThrough().count(mine), 0u) << "one's own comments are no activity to mark";
}

TEST_F(DetailThread, EditingAndDeletingOwnComments)
{
    const CommentRecord mine = comment(task, account.userID, QStringLiteral("Original"));
    select({task});
    app::TaskDetailViewController& p = open();
    struct Case {
        const char* name;
        QString button;
        QString typed;
        QString stored;
    };
    // The cases share one comment and run in order. The first four must leave "Original" in place,
    // so the one that really changes the text has to stay last.
    const Case cases[] = {
        {"unchanged", QStringLiteral("OK"), QStringLiteral("Original"), QStringLiteral("Original")},
        {"spaces around only", QStringLiteral("OK"), QStringLiteral("  Original \t"), QStringLiteral("Original")},
        {"emptied", QStringLiteral("OK"), QStringLiteral("   "), QStringLiteral("Original")},
        {"cancelled", QStringLiteral("Cancel"), QStringLiteral("Other"), QStringLiteral("Original")},
        {"changed", QStringLiteral("OK"), QStringLiteral("Better words"), QStringLiteral("Better words")},
    };
    for (const Case& c : cases) {
        prompter.answerText(c.button, c.typed);
        p.editComment(mine.id);
        // For the unchanged cases the condition below is true at once, so a wrong write needs this
        // chance to land before it is checked.
        drainEvents();
        ASSERT_TRUE(runUntil([&] { return stored(mine.id)->text == c.stored; })) << c.name;
        EXPECT_EQ(prompter.asked().back().message, QStringLiteral("Edit Comment")) << c.name;
        // The prompt must open with the text from before the edit. In the last case the store
        // already holds the new words, so the old ones are spelled out.
        EXPECT_EQ(prompter.asked().back().text, c.name == std::string("changed") ? "Original" : stored(mine.id)->text)
            << c.name;
    }
    ASSERT_TRUE(runUntil([&] { return p.commentViews().front()->text().toPlainText() == "Better words"; }));

    // Cancelling comes first, while the comment is still there to be kept; the same call answered
    // with "Delete" then removes it.
    prompter.answer(QStringLiteral("Cancel"));
    p.deleteComment(mine.id);
    drainEvents();
    EXPECT_TRUE(stored(mine.id).has_value());
    EXPECT_EQ(prompter.asked().back().message, QStringLiteral("Delete this comment?"));
    EXPECT_EQ(prompter.asked().back().buttons.front(), QStringLiteral("Delete"));

    prompter.answer(QStringLiteral("Delete"));
    p.deleteComment(mine.id);
    ASSERT_TRUE(runUntil([&] { return !stored(mine.id).has_value(); }));
    // It was the only comment, so the whole box goes with it.
    ASSERT_TRUE(runUntil([&] { return p.commentsBox()->isHidden(); }));

    p.editComment(QStringLiteral("not-shown"));
    EXPECT_EQ(prompter.pending(), 0u) << "a comment no longer drawn asks nothing";
}

TEST_F(DetailThread, RefusedEditsShowTheFailureAndKeepTheStoredThread)
{
    const CommentRecord mine = comment(task, account.userID, QStringLiteral("Keep me"));
    select({task});
    app::TaskDetailViewController& p = open();
    // Deleted behind the model's back, without a change notice, so the pane still shows the
    // comment and lets the edit start; the write then finds no row.
    model->store().write([&](sql::Handle& h) {
        h.execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(RowCoding::tableName<CommentRecord>()), {mine.id});
    });
    // Two answers for two prompts, in order: the first types the edit, the second closes the alert
    // about the failure.
    prompter.answerText(QStringLiteral("OK"), QStringLiteral("Too late"));
    prompter.answer(QStringLiteral("OK"));
    p.editComment(mine.id);
    ASSERT_TRUE(runUntil([&] { return prompter.asked().size() == 2; }));
    EXPECT_EQ(prompter.asked().back().message, QStringLiteral("That didn't work"));
    // After the refusal the pane shows what is stored, and that is no comment at all.
    ASSERT_TRUE(runUntil([&] { return p.commentViews().empty(); }));
}

// Bases are built in the order listed and torn down in reverse, so the disk is in place before
// DetailThread writes its first record and lasts until the fixture is gone.
class DetailThreadOnAFailingDisk : public FailingDisk, public DetailThread {};

// A comment edit the disk refuses keeps its words: the alert names the
// cause, then the prompt asks again with what was typed, and the words are
// stored once the disk takes them.
TEST_F(DetailThreadOnAFailingDisk, ACommentEditThatCouldNotBeWrittenAsksAgainWithTheTypedText)
{
    struct Case {
        FailingDisk::State disk;
        QString cause;
    };
    const Case cases[] = {
        {FailingDisk::State::full,
            QStringLiteral("There's no space left on the disk, so this wasn't saved. Free some space and try again.")},
        {FailingDisk::State::readOnly, QStringLiteral("The disk is read-only, so this wasn't saved.")},
    };
    const CommentRecord mine = comment(task, account.userID, QStringLiteral("Original"));
    select({task});
    app::TaskDetailViewController& p = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause.toStdString());
        // The state's number goes into the words, so the second round cannot pass on what was
        // typed in the first.
        const QString typed = QStringLiteral("Better words %1").arg(int(c.disk));
        // `asked` keeps growing over the rounds, so each one finds its own prompts by counting
        // from here.
        const std::size_t before = prompter.asked().size();
        turn(c.disk);
        // Three answers for three prompts: the edit, the alert, and the edit asked again.
        // Cancelling the last one ends the round; another OK would try the failing write once
        // more.
        prompter.answerText(QStringLiteral("OK"), typed);
        prompter.answer(QStringLiteral("OK"));
        prompter.answerText(QStringLiteral("Cancel"), QString());
        p.editComment(mine.id);
        ASSERT_TRUE(runUntil([&] { return prompter.asked().size() == before + 3; }));
        const std::vector<kit::Prompt>& asked = prompter.asked();
        EXPECT_EQ(asked[before + 1].message, QStringLiteral("That didn't work"));
        EXPECT_EQ(asked[before + 1].informative, c.cause);
        EXPECT_EQ(asked[before + 2].message, QStringLiteral("Edit Comment"));
        EXPECT_EQ(asked[before + 2].text, typed) << "asked again with the typed words";
        // The disk works again before the store is read and before the next round starts. Neither
        // the failed write nor the cancelled prompt may have changed the text.
        turn(FailingDisk::State::working);
        EXPECT_EQ(stored(mine.id)->text, QStringLiteral("Original"));
    }

    // A single answer is enough now, since a write that succeeds leads to no alert and no second
    // prompt.
    prompter.answerText(QStringLiteral("OK"), QStringLiteral("Stored at last"));
    p.editComment(mine.id);
    ASSERT_TRUE(runUntil([&] { return stored(mine.id)->text == QStringLiteral("Stored at last"); }));
    drainEvents();
    EXPECT_EQ(prompter.pending(), 0u) << "a write that went through asks nothing more";
}

TEST_F(DetailThread, TheFoldKeepsTheThreadBelowTheFirstScreenfulUntilScrolledTo)
{
    // With motion reduced the click further down jumps, so the scroll bar can be read straight
    // afterwards.
    reduced = true;
    for (int i = 0; i < 3; ++i) {
        // The ages are 300, 299 and 298 seconds, which makes "Comment 2" the newest and so the one
        // in the bubble.
        comment(task, QStringLiteral("u-bo"), QStringLiteral("Comment %1").arg(i), 300 - i);
    }
    select({task});
    app::TaskDetailViewController& p = open();
    drainEvents();
    QWidget* viewport = p.scroll()->viewport();
    // The fold fills the rest of the first screenful. In a viewport 600 high with the fold at 380,
    // it is 220 high and the thread starts at 600.
    EXPECT_EQ(p.commentsFoldHeight(), viewport->height() - p.commentsFold()->y());
    EXPECT_EQ(p.commentsBox()->y(), viewport->height()) << "the thread starts just below the visible body";
    EXPECT_TRUE(p.commentsOutOfView());
    EXPECT_TRUE(p.latestBubble()->isVisibleTo(&p));
    EXPECT_TRUE(p.bubbleFade()->isVisibleTo(&p));
    EXPECT_EQ(p.latestBubble()->line(), QStringLiteral("Comment 2"));

    QScrollBar* bar = p.scroll()->verticalScrollBar();
    bar->setValue(5);
    EXPECT_TRUE(p.latestBubble()->isVisibleTo(&p)) << "the first comment's top is still within 4 of the bottom";
    bar->setValue(40);
    EXPECT_FALSE(p.latestBubble()->isVisibleTo(&p));
    // Scrolling back brings the bubble out again, so it follows the position and is not dismissed
    // for good.
    bar->setValue(0);
    EXPECT_TRUE(p.latestBubble()->isVisibleTo(&p));

    p.latestBubble()->click();
    drainEvents();
    // The rule lies 12 below the top of the box; taking off the scroll value gives its place in
    // the viewport.
    const int ruleAt = p.commentsBox()->y() + 12 - bar->value();
    const int limit = p.content()->height() - viewport->height();
    // Three comments may be too short to bring the rule up to the header. The bar then stops at
    // its end, so either outcome is right.
    EXPECT_TRUE(ruleAt == p.headerHeight() || bar->value() == limit) << ruleAt << " " << bar->value();
    EXPECT_LE(bar->value(), limit);
    EXPECT_FALSE(p.latestBubble()->isVisibleTo(&p));
}

TEST_F(DetailThread, TheScrollToTheThreadIsAnimatedUnlessMotionIsReduced)
{
    // Twenty comments make the body long enough that the target is not cut off by the end of the
    // scroll range.
    for (int i = 0; i < 20; ++i) {
        comment(task, QStringLiteral("u-bo"), QStringLiteral("A longer comment, number %1, to fill the body").arg(i),
                400 - i);
    }
    select({task});
    app::TaskDetailViewController& p = open();
    // Views arrive over several turns and the content grows with them, so the target is worked out
    // only once all are there.
    ASSERT_TRUE(runUntil([&] { return p.commentViews().size() == 20u; }));
    drainEvents();
    QScrollBar* bar = p.scroll()->verticalScrollBar();
    p.scrollToComments();
    EXPECT_LT(bar->value(), p.commentsBox()->y()) << "moving, not there yet";
    // Puts the rule right under the header. With the box at 600 and a header of 40 the target is
    // 572, and 600 + 12 - 572 is 40 again.
    const int target = p.commentsBox()->y() - p.headerHeight() + 12;
    ASSERT_TRUE(runUntil([&] { return bar->value() == target; }));

    bar->setValue(0);
    reduced = true;
    p.scrollToComments();
    EXPECT_EQ(bar->value(), target);
}

TEST_F(DetailThread, ALongThreadArrivesOverTheNextTurnsAndASwitchStopsIt)
{
    const std::size_t batch = app::TaskDetailViewController::threadBatch;
    // One view comes at once, which leaves three full batches and a single one, so the last turn
    // is a partial one.
    const int many = int(batch) * 3 + 2;
    for (int i = 0; i < many; ++i) {
        comment(task, QStringLiteral("u-bo"), QStringLiteral("Long thread %1").arg(i), 5000 - i);
    }
    const QString other = addTask(QStringLiteral("Short thread"));
    comment(other, QStringLiteral("u-bo"), QStringLiteral("Only one"));
    app::TaskDetailViewController& p = open();

    // The selection is set on the model and the views are counted straight away, before the loop
    // has run.
    model->setSelectedTaskIDs({task});
    ASSERT_EQ(p.commentViews().size(), 1u) << "below the first screenful, only the first comment at once";
    EXPECT_TRUE(p.latestBubble()->isVisibleTo(&p)) << "the bubble follows the first comment's place";
    EXPECT_EQ(p.latestBubble()->line(), QStringLiteral("Long thread %1").arg(many - 1));
    EXPECT_EQ(p.shownComments().size(), std::size_t(many));
    // This delivers posted events only. Had the next batch been posted like the layout, it would
    // arrive here and delay the first paint.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(p.commentViews().size(), 1u) << "what was posted in the switch, its layout and paint, goes first";
    // One pass of the loop at a time: a pass runs one later turn at most.
    QElapsedTimer waited;
    waited.start();
    // Stops as soon as the count moves, so the check below sees exactly one batch. The time limit
    // keeps a thread that never grows from hanging the test.
    while (p.commentViews().size() == 1 && waited.elapsed() < 20000) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(p.commentViews().size(), 1 + batch) << "a few more each turn";
    ASSERT_TRUE(runUntil([&] { return p.commentViews().size() == std::size_t(many); }));
    EXPECT_EQ(p.commentViews().back()->text().toPlainText(), QStringLiteral("Long thread %1").arg(many - 1));

    select({other});
    // The long thread is selected and left again without a turn in between, so its remaining
    // batches are still due when the short one is built.
    model->setSelectedTaskIDs({task});
    model->setSelectedTaskIDs({other});
    drainEvents();
    ASSERT_EQ(p.commentViews().size(), 1u) << "an older build adds nothing to the new thread";
    EXPECT_EQ(p.commentViews().front()->text().toPlainText(), QStringLiteral("Only one"));
}

TEST_F(DetailThread, ARebuildWhileScrolledIntoTheThreadFillsTheViewportAtOnce)
{
    reduced = true;
    const int many = 40;
    for (int i = 0; i < many; ++i) {
        comment(task, QStringLiteral("u-bo"),
                i % 3 ? QStringLiteral("Short %1").arg(i)
                      : QStringLiteral("A longer comment that wraps over more than one line, number %1").arg(i),
                5000 - i);
    }
    select({task});
    app::TaskDetailViewController& p = open();
    ASSERT_TRUE(runUntil([&] { return p.commentViews().size() == std::size_t(many); }));
    p.scrollToComments();
    QScrollBar* bar = p.scroll()->verticalScrollBar();
    const int scrolled = bar->value();
    // At 0 the later check that the body keeps its place would prove nothing.
    ASSERT_GT(scrolled, 0);

    // What the first frame after the rebuild holds, before any later turn.
    struct Seen {
        std::size_t views = 0;
        int scrolled = 0;
        int lastBottom = 0;
        int beforeLastBottom = 0;
    };
    std::optional<Seen> seen;
    QWidget* viewport = p.scroll()->viewport();
    // Maps the lower edge of a view into the viewport, where 0 is the top of what is visible.
    const auto bottomInView = [&](QWidget* view) { return view->mapTo(viewport, QPoint(0, view->height())).y(); };
    QObject::connect(&p, &app::TaskDetailViewController::reloaded, &p, [&] {
        const std::vector<CommentView*> views = p.commentViews();
        // Keeps only the first report with at least two views; later ones would already include
        // further batches, and the view before the last is needed too.
        if (seen || views.size() < 2) {
            return;
        }
        seen = Seen{views.size(), bar->value(), bottomInView(views.back()), bottomInView(views[views.size() - 2])};
    });
    // Stored only after the slot is connected, so the first reload it causes is the one recorded.
    CommentRecord newest = makeComment(UUIDv7::generate(clock.now()), task, list);
    newest.authorID = QStringLiteral("u-bo");
    newest.text = QStringLiteral("Newest");
    model->store().write([&](sql::Handle& h) { RowCoding::insert(h, newest); });
    model->noteStoreChange();
    ASSERT_TRUE(runUntil([&] { return seen.has_value(); }));
    EXPECT_LT(seen->views, std::size_t(many)) << "not the whole thread at once";
    EXPECT_EQ(seen->scrolled, scrolled) << "the body keeps its place";
    // Together with the next check this fixes the count: the last view reaches the bottom edge and
    // the one before it does not. In a viewport 600 high, bottoms at 570 and 640 pass, while 610
    // and 650 mean one view too many.
    EXPECT_GE(seen->lastBottom, viewport->height()) << "no gap at the bottom of the viewport";
    EXPECT_LT(seen->beforeLastBottom, viewport->height()) << "no more views than the viewport shows";
    ASSERT_TRUE(runUntil([&] { return p.commentViews().size() == std::size_t(many + 1); }));
}

TEST_F(DetailThread, ALeftThreadIsHiddenAtOnceAndItsViewsGoOverTheNextTurns)
{
    // More than two batches, so the views cannot all go in a single turn.
    const int many = int(app::TaskDetailViewController::dropBatch) * 2 + 3;
    for (int i = 0; i < many; ++i) {
        comment(task, QStringLiteral("u-bo"), QStringLiteral("Long thread %1").arg(i), 5000 - i);
    }
    const QString other = addTask(QStringLiteral("Short thread"));
    comment(other, QStringLiteral("u-bo"), QStringLiteral("Only one"));
    app::TaskDetailViewController& p = open();
    model->setSelectedTaskIDs({task});
    ASSERT_TRUE(runUntil([&] { return p.commentViews().size() == std::size_t(many); }));
    const QPointer<QWidget> leftStack = p.commentsStack();
    // QPointers again, because the views are expected to die while the test still holds them.
    std::vector<QPointer<QWidget>> left;
    for (app::detail::CommentView* view : p.commentViews()) {
        left.emplace_back(view);
    }

    // Leaves the long thread twice in a row, once complete and once freshly rebuilt, so views from
    // both are waiting to be deleted.
    model->setSelectedTaskIDs({other});
    model->setSelectedTaskIDs({task});
    model->setSelectedTaskIDs({other});
    for (const QPointer<QWidget>& view : left) {
        // A view may be gone already or still waiting; what counts is that no part of it can be
        // seen.
        ASSERT_TRUE(view.isNull() || view->visibleRegion().isEmpty()) << "nothing of a left thread shows";
    }
    ASSERT_EQ(p.commentViews().size(), 1u);
    EXPECT_TRUE(p.commentViews().front()->isVisible());
    EXPECT_GT(p.retiredViewCount(), app::TaskDetailViewController::dropBatch) << "not all deleted in the switch";
    const std::size_t retired = p.retiredViewCount();
    // Delivers what the switch posted, its layout and paint. The deleting must wait for a later
    // turn, so the count may not move.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(p.retiredViewCount(), retired) << "none deleted in the pass that paints the switch";

    ASSERT_TRUE(runUntil([&] { return p.retiredViewCount() == 0; }));
    for (const QPointer<QWidget>& view : left) {
        EXPECT_TRUE(view.isNull());
    }
    EXPECT_TRUE(leftStack.isNull()) << "the left thread's stack is gone too";
    EXPECT_EQ(p.commentViews().front()->text().toPlainText(), QStringLiteral("Only one"));

    // A left thread that holds the keyboard lets go of it.
    ASSERT_TRUE(activate(p));
    model->setSelectedTaskIDs({task});
    ASSERT_TRUE(runUntil([&] { return p.commentViews().size() == std::size_t(many); }));
    p.commentViews()[2]->text().setFocus();
    // Focus has to be inside the thread before the switch, or the checks below would hold
    // trivially.
    ASSERT_TRUE(runUntil([&] { return p.commentViews()[2]->text().hasFocus(); }));
    const QPointer<QWidget> focused = p.commentsStack();
    model->setSelectedTaskIDs({other});
    // The stack must still exist here, since the point is that it gives up the focus while it
    // waits to be deleted.
    ASSERT_FALSE(focused.isNull());
    // Focus may have gone to another widget or to none; isAncestorOf() is false for a null widget
    // as well.
    EXPECT_FALSE(focused->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(focused->visibleRegion().isEmpty());
}

} // namespace
} // namespace tf::testing
