/*
 * Clicks the check box, star and hashtags of rows in a real task list and checks what the row
 * shows, what the store holds and which sounds and signals come out. Time is the fixture's clock,
 * moved by hand through pass(), so a test can stop between two moments of the strike or of the
 * delay before a completion is written. Writes and sounds that come through the event loop are
 * awaited with runUntil. The shared sound player's output is swapped for a recorder while a test
 * runs.
 */
#include "app/tasks/cells/TaskCell.h"
#include "app/tasks/cells/TaskRowView.h"
#include "app/tasks/cells/TaskTitleLabel.h"
#include "app/views/controls/HoverImageButton.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "core/present/ActionMotion.h"
#include "core/themes/ThemeSoundPlayer.h"
#include "testing/app/TaskListFixture.h"
#include "testing/app/WidgetPixels.h"
#include "testing/themes/RecordingSoundOutput.h"

#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::testing;
using app::Selection;

namespace {

// Field initialisers run before the constructor body, so the list and its to-do exist before
// show() opens the list, and row 0 is "Buy milk".
class TaskCellActions : public TaskListFixture {
protected:
    QString groceries = list(QStringLiteral("Groceries"));
    QString milk = task(groceries, QStringLiteral("Buy milk #home #errands"));
    RecordingSoundOutput sounds;
    // Fields are destroyed in reverse order: this guard runs before `sounds` goes, so the shared
    // player, which outlives the test, is not left with a pointer to a dead recorder.
    QScopeGuard<std::function<void()>> silence{[] { ThemeSoundPlayer::shared().setOutput(nullptr); }};

    TaskCellActions()
    {
        ThemeSoundPlayer::shared().setOutput(&sounds);
        show(Selection::list(groceries));
    }
    app::TaskCell& cell(int row = 0) const
    {
        auto* card = qobject_cast<app::TaskRowView*>(rowWidget(row));
        EXPECT_NE(card, nullptr);
        return *card->cell();
    }
    void tick() { QTest::mouseClick(cell().check(), Qt::LeftButton); drainEvents(); }
    void pass(std::chrono::milliseconds time)
    {
        clock.advance(time);
        drainEvents();
    }
    // Asks the store and not the row, because the row looks ticked well before the completion is
    // written.
    bool completed() const { return model->store().fetch<TaskRecord>(milk)->completed; }
    // The line's progress some time in the last frame before `ms`.
    static bool strikeNear(std::optional<double> strike, double ms)
    {
        // Allows for one frame of about 17 ms: for 172 the progress may lie between those of 155
        // ms and 172 ms. The 1e-9 absorbs rounding at both ends.
        return strike && *strike >= ActionMotion(ms - 17).strike() - 1e-9 && *strike <= ActionMotion(ms).strike() + 1e-9;
    }
};

TEST_F(TaskCellActions, ATickStrikesTheTitleWithTheBoxAndCompletesAfterTheDelay)
{
    tick();
    app::TaskCell& shown = cell();
    EXPECT_TRUE(shown.content().state.completing);
    EXPECT_TRUE(shown.check()->isAnimating()) << "the box moves";
    EXPECT_TRUE(shown.title()->isPlaying()) << "the strike runs with it";
    EXPECT_EQ(shown.title()->strike(), 0.0) << "nothing shows at first";

    pass(80ms);
    EXPECT_EQ(shown.title()->strike(), 0.0) << "still nothing before 90 ms";
    pass(92ms);
    EXPECT_TRUE(strikeNear(shown.title()->strike(), 172)) << *shown.title()->strike();
    EXPECT_GT(*shown.title()->strike(), 0.5);
    EXPECT_FALSE(completed());

    pass(100ms);
    EXPECT_FALSE(shown.title()->strike()) << "the struck title replaces the line";
    EXPECT_FALSE(shown.title()->isPlaying());
    EXPECT_TRUE(shown.title()->document().begin().begin().fragment().charFormat().fontStrikeOut());

    // 80 + 92 + 100 + 300 makes 572 ms since the tick, just past the 550 ms delay.
    pass(300ms);
    EXPECT_TRUE(runUntil([&] { return completed(); })) << "written once 0.55 s have passed";
    EXPECT_TRUE(runUntil([&] { return sounds.played.size() == 1; })) << "the theme's sound plays once";
}

TEST_F(TaskCellActions, TheLineIsNoWiderThanTheText)
{
    tick();
    // Late enough for the line to cover over nine tenths of the text, but before it gives way to
    // the struck title, which has happened by 272 ms.
    pass(240ms);
    app::TaskTitleLabel& title = *cell().title();
    ASSERT_TRUE(title.strike());
    // Room to spare on the right: the line must still end with the text.
    title.resize(title.width() + 200, title.height());
    const QImage image = drawn(title);
    const int middle = title.height() / 2;
    int last = -1;
    // Ends with the rightmost painted column of the middle pixel row; -1 stays if nothing is
    // painted and fails the first check below.
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, middle).alpha() > 0) {
            last = x;
        }
    }
    EXPECT_GT(last, title.textWidth() * 0.9) << "the line is drawn";
    EXPECT_LE(last, std::ceil(title.textWidth())) << "and stops at the text's end";
}

TEST_F(TaskCellActions, ReducedMotionShortensTheDelayAndStrikesAtOnce)
{
    reduced = true;
    tick();
    app::TaskCell& shown = cell();
    EXPECT_TRUE(shown.content().state.completing);
    EXPECT_FALSE(shown.title()->isPlaying());
    EXPECT_FALSE(shown.title()->strike());
    EXPECT_TRUE(shown.title()->document().begin().begin().fragment().charFormat().fontStrikeOut());
    // 140 ms is still too early and 160 ms is enough, which holds the shortened delay between the
    // two.
    pass(140ms);
    EXPECT_FALSE(completed());
    pass(20ms);
    EXPECT_TRUE(runUntil([&] { return completed(); }));
}

TEST_F(TaskCellActions, ASecondTapWithinTheDelayCancelsSilently)
{
    tick();
    // The tick's own sound is awaited first, so that the count of 1 at the end speaks for the
    // cancel.
    EXPECT_TRUE(runUntil([&] { return sounds.played.size() == 1; }));
    pass(200ms);
    tick();
    EXPECT_FALSE(cell().content().state.completing);
    EXPECT_FALSE(cell().title()->isPlaying()) << "the line stops with the cancel";
    EXPECT_FALSE(cell().title()->strike());
    EXPECT_EQ(cell().check()->checkState(), Qt::Unchecked);
    pass(2s);
    EXPECT_FALSE(completed()) << "nothing is written";
    EXPECT_EQ(sounds.played.size(), 1) << "the cancel plays nothing";
}

TEST_F(TaskCellActions, ATapOnAToDoDeletedElsewhereLeavesItToTheModel)
{
    app::TaskCell& shown = cell();
    model->engine().tasks().deleteTask(milk);
    // The row still shows the to-do when the tap comes.
    QTest::mouseClick(shown.check(), Qt::LeftButton);
    pass(1s);
    EXPECT_TRUE(runUntil([&] { return !rows().contains(QStringLiteral("Buy milk #home #errands")); }));
}

TEST_F(TaskCellActions, TheStarStarsAndUnstarsWithItsRibbon)
{
    QTest::mouseClick(cell().star(), Qt::LeftButton);
    EXPECT_TRUE(runUntil([&] { return model->store().fetch<TaskRecord>(milk)->starred; }));
    changed();
    EXPECT_EQ(cell().star()->accessibleName(), "Starred");
    // The cell spells the chord ⌘S; kit::KeyChord::shown turns it into the Ctrl form expected
    // here.
    EXPECT_EQ(cell().star()->toolTip(), "Unstar (Ctrl+S)");
    EXPECT_TRUE(model->starMotion(milk)) << "the ribbon plays from the star's start";
    QTest::mouseClick(cell().star(), Qt::LeftButton);
    EXPECT_TRUE(runUntil([&] { return !model->store().fetch<TaskRecord>(milk)->starred; }));
    changed();
    EXPECT_EQ(cell().star()->accessibleName(), "Star");
}

TEST_F(TaskCellActions, APressOnAnOpenRowsTagSearchesForIt)
{
    QSignalSpy searches(model.get(), &app::AppModel::searchFor);
    app::TaskCell& shown = cell();
    const std::vector<app::TagHit> tags =
        app::hashtagRectsOnLine(*shown.title(), shown.title()->document(), shown.title()->visibleWidth());
    ASSERT_EQ(tags.size(), 2u);
    // Tag rectangles are in the cell's coordinates, so the click goes to the cell itself and not
    // to the title label.
    QTest::mouseClick(&shown, Qt::LeftButton, {}, tags[1].rect.center().toPoint());
    ASSERT_EQ(searches.size(), 1);
    EXPECT_EQ(searches.front().front().toString(), "#errands");
    EXPECT_TRUE(table().selectedRows().empty()) << "the press goes no further";

    // Beside the tags the press selects the row.
    QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, middleOf(0));
    EXPECT_EQ(searches.size(), 1);
    EXPECT_EQ(table().selectedRows(), std::vector<int>{0});

    // A row being completed has no tags to press.
    tick();
    // The rectangle measured before the tick still lies over #home, so the count would rise if the
    // row still took presses on tags.
    QTest::mouseClick(&cell(), Qt::LeftButton, {}, tags[0].rect.center().toPoint());
    EXPECT_EQ(searches.size(), 1);
}

TEST_F(TaskCellActions, ANarrowRowOnlyOffersTheTagsItShows)
{
    window.resize(250, 720);
    drainEvents();
    app::TaskCell& shown = cell();
    ASSERT_LT(shown.title()->visibleWidth(), shown.title()->naturalWidth()) << "the title is cut";
    const std::vector<app::TagHit> tags =
        app::hashtagRectsOnLine(*shown.title(), shown.title()->document(), shown.title()->visibleWidth());
    const QRect title = shown.title()->geometry();
    for (const app::TagHit& tag : tags) {
        EXPECT_LE(tag.rect.right(), title.left() + shown.title()->visibleWidth() + 0.5) << tag.tag.toStdString();
    }
    ASSERT_LT(tags.size(), 2u) << "the tag behind the ellipsis cannot be pressed";
}

TEST_F(TaskCellActions, CellsAreReusedAfterScrolling)
{
    for (int i = 0; i < 80; ++i) {
        task(groceries, QStringLiteral("Item %1").arg(i));
    }
    changed();
    // Counted once the long list is laid out, so that an unchanged count after scrolling means the
    // rows at the end took over existing widgets.
    const int made = table().madeWidgets();
    table().verticalScrollBar()->setValue(table().verticalScrollBar()->maximum());
    drainEvents();
    EXPECT_EQ(table().madeWidgets(), made);
    const auto [first, end] = table().visibleRows();
    ASSERT_LT(first, end);
    // `end` is one past the last visible row; the reused cell there must carry that row's title
    // and not the one it had before.
    EXPECT_EQ(cell(end - 1).content().task.title, pane->drawnRows()[std::size_t(end - 1)].content()->task.title);
}

} // namespace
