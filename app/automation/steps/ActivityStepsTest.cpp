// The activity steps on a main window whose feed holds Bob's invitation to
// "Trip" and a to-do he made: the popover, its torn-off window, the row
// counts and the first row's menu, and what the report says of them.
#include "app/automation/facts/window/ActivityWindowFacts.h"
#include "app/automation/facts/report/LayoutReport.h"
#include "app/automation/RunRecords.h"
#include "app/settings/ActivityTable.h"
#include "app/settings/ActivityViewController.h"
#include "kit/actions/Popover.h"
#include "platform/async/WorkPool.h"
#include "testing/app/ActivitySeed.h"
#include "testing/app/ScriptStepsFixture.h"

#include <QJsonArray>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Feed = app::ActivityViewController;

// Seeds the store before each test and runs steps through activityStep, which settles the pending
// reads before an assertion looks at the result.
class ActivitySteps : public ScriptStepsFixture {
protected:
    void SetUp() override
    {
        ScriptStepsFixture::SetUp();
        ActivitySeed seed(model->store(), account.userID, clock.now());
        seed.people();
        seed.sharedList(QStringLiteral("l-shared"), QStringLiteral("Shared"), 5000);
        seed.task(QStringLiteral("l-shared"), QStringLiteral("Call the plumber"), 30);
        seed.listInvitation(QStringLiteral("l-trip"), QStringLiteral("Trip"), 10);
        // Comes after the last seed, so the model is told once the data is complete; feedsRead
        // then waits for the reads.
        model->noteStoreChange();
        feedsRead();
    }
    void TearDown() override
    {
        // The torn-off window is closed and the pending work drained while the base class still
        // keeps the fixture's objects.
        if (QWidget* detached = window->activityWindow())
            detached->close();
        feedsRead();
        ScriptStepsFixture::TearDown();
    }

    // Every feed read beside the event loop has been applied.
    static void feedsRead()
    {
        // Waiting lets the pool finish its reads and draining delivers their results. A delivered
        // event can start another read, hence several rounds; a longer chain of reads would need
        // more than three.
        for (int round = 0; round < 3; ++round) {
            workPool().waitForDone();
            drainEvents();
        }
    }
    void activityStep(const char* name, const char* argument = nullptr)
    {
        // Arguments are read as UTF-8 because the menu titles hold "…", which Latin-1 lacks. An
        // omitted argument becomes a null string.
        step(QString::fromLatin1(name), argument ? QString::fromUtf8(argument) : QString());
        feedsRead();
    }
    Feed* popoverFeed() const { return qobject_cast<Feed*>(window->activityPopover()->content()); }
};

TEST_F(ActivitySteps, RowsAreCountedFromThePopoverThenFromTheTornOffWindow)
{
    // With no feed yet, the count records -1 and the menu step returns before it writes its
    // record.
    activityStep("activityRows");
    activityStep("activityMenu", "Report or Block…");
    EXPECT_EQ(app::RunRecords::activityRowsSeen(), QList<int>{-1}) << "no feed before the bell opened one";
    EXPECT_TRUE(app::RunRecords::reportMenu().isEmpty());

    activityStep("activity");
    ASSERT_TRUE(window->activityPopover()->isShown());
    activityStep("activity");
    EXPECT_TRUE(window->activityPopover()->isShown()) << "an open feed stays open";
    activityStep("activityRows");
    // Taken from the table, not fixed, so the later counts can be compared with it whatever rows
    // the seed produces.
    const int rows = popoverFeed()->table()->rowCount();
    EXPECT_GE(rows, 3) << "the invitation, a day and the to-do";

    activityStep("activityInWindow");
    QWidget* detached = window->activityWindow();
    ASSERT_TRUE(detached);
    EXPECT_EQ(app::RunRecords::detachedActivityWindow(), detached);
    EXPECT_TRUE(detached->isVisible());
    EXPECT_FALSE(window->activityPopover()->isShown());
    activityStep("activityRows");
    // In order: before opening, from the popover, from the torn-off window. The last two must
    // agree.
    EXPECT_EQ(app::RunRecords::activityRowsSeen(), (QList<int>{-1, rows, rows}));

    detached->close();
    feedsRead();
    // activityRows prefers a recorded window, so the record has to turn null after the close for
    // the next count to reach the popover.
    EXPECT_FALSE(app::RunRecords::detachedActivityWindow());
    activityStep("activityRows");
    EXPECT_EQ(app::RunRecords::activityRowsSeen().back(), rows) << "the popover's feed again";
}

TEST_F(ActivitySteps, TheFirstRowsMenuIsRecordedAndItsReportItemAsksAboutBob)
{
    activityStep("activity");
    // Queued before the step, because firing the menu item is what puts the question up.
    prompter.answer(QStringLiteral("Cancel"));
    activityStep("activityMenu", "Report or Block…");
    EXPECT_EQ(app::RunRecords::reportMenu(), QStringList{QStringLiteral("Report or Block…")});
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_TRUE(prompter.asked().back().message.contains(QStringLiteral("Bob")))
        << prompter.asked().back().message.toStdString();

    // An unmatched title still records the menu, since the titles are written before the lookup,
    // but it fires nothing, so the number of questions stays at 1.
    activityStep("activityMenu", "Nothing Like It");
    EXPECT_EQ(app::RunRecords::reportMenu(), QStringList{QStringLiteral("Report or Block…")});
    EXPECT_EQ(prompter.asked().size(), 1u);
}

TEST_F(ActivitySteps, TheReportDescribesTheTornOffWindowAndTheRecords)
{
    // No window and a window not yet torn off both give an empty object.
    EXPECT_EQ(app::activityWindowFacts(nullptr), QJsonObject());
    EXPECT_EQ(app::LayoutReport::facts(*window).value("activity_window").toObject(), QJsonObject());

    activityStep("activity");
    activityStep("activityInWindow");
    activityStep("activityRows");
    prompter.answer(QStringLiteral("Cancel"));
    // This step reads the popover even after the tear-off, so the popover must still have a feed
    // with a menu then.
    activityStep("activityMenu", "Report or Block…");
    QWidget* detached = window->activityWindow();
    ASSERT_TRUE(detached);

    const QJsonObject report = app::LayoutReport::facts(*window);
    const QJsonObject facts = report.value("activity_window").toObject();
    EXPECT_EQ(facts.value("first_line_text").toString(), QStringLiteral("Activity"));
    EXPECT_EQ(facts.value("title_bar_bottom").toDouble(), detached->height());
    EXPECT_EQ(facts.value("close").toArray(), (QJsonArray{0, 0, 0, 0}));
    const QJsonArray line = facts.value("first_line").toArray();
    const QJsonArray row = facts.value("first_row").toArray();
    // Asserted, not expected: the indexing below needs all four entries.
    ASSERT_EQ(line.size(), 4);
    ASSERT_EQ(row.size(), 4);
    // Counted upwards: the title sits above the first row, inside the window.
    EXPECT_GT(line[1].toDouble(), row[1].toDouble());
    // Entry 1 is the lower edge and entry 3 the height, so their sum is the upper edge: 370 and 20
    // give 390, which fits a height of 400.
    EXPECT_LE(line[1].toDouble() + line[3].toDouble(), detached->height());
    EXPECT_GT(row[3].toDouble(), 0);
    // activityRows ran once in this test, so a second count would have leaked in from elsewhere.
    EXPECT_EQ(report.value("activity_rows_seen").toArray().size(), 1);
    EXPECT_EQ(report.value("report_menu").toArray(), QJsonArray({"Report or Block…"}));
}

} // namespace
} // namespace tf::testing
