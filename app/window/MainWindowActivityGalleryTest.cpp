// Pictures for review, light and dark, in gallery/activity/ of the window
// tests' build folder: the bell's popover with invitations and days, an
// expanded event, a comment, the empty feed, the torn-off window and a
// history before its first fetch.

#include "app/window/MainWindowController.h"

#include "app/settings/ActivityViewController.h"
#include "kit/actions/Popover.h"
#include "kit/desktop/ApplicationPalette.h"
#include "platform/async/WorkPool.h"
#include "testing/app/ActivitySeed.h"
#include "testing/app/Gallery.h"
#include "testing/app/MainWindowFixture.h"

#include <QThreadPool>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Feed = app::ActivityViewController;

// Seeds a store, drives the real window and saves each state in both themes. The model is declared
// before the seed, which is built on the model's store.
class ActivityGallery : public MainWindowFixture {
protected:
    const Gallery gallery{QStringLiteral("activity")};
    std::unique_ptr<app::AppModel> model = primary();
    ActivitySeed seed{model->store(), account.userID, clock.now()};

    // The palette belongs to the whole application and the loops end on dark, so light is put back
    // for the tests that follow.
    ~ActivityGallery() override { kit::ApplicationPalette::show(false); }

    static void settle()
    {
        // One round is not enough: handling an answer can start another read, which then needs its
        // own wait and its own turn of the loop.
        for (int round = 0; round < 3; ++round) {
            workPool().waitForDone();
            drainEvents();
        }
    }

    static QString named(const char* picture, bool dark)
    {
        return QString::fromLatin1(picture) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
    }

    void seedFeed()
    {
        seed.people();
        seed.sharedList(QStringLiteral("l-shared"), QStringLiteral("Groceries & more"), 5000);
        seed.listInvitation(QStringLiteral("l-book"), QStringLiteral("Book club"), 2);
        seed.folderInvitation(QStringLiteral("sf-1"), QStringLiteral("Family"), 4);
        // The picture of an expanded event needs an event with more above zero. Spreading out or
        // thinning this run of errands, placed at 30 to 34, can leave that test without one.
        for (int n = 0; n < 5; ++n) {
            seed.task(QStringLiteral("l-shared"), QStringLiteral("Errand number %1").arg(n + 1), 30 + n, n == 1, n);
        }
        const QString party = seed.task(QStringLiteral("l-shared"), QStringLiteral("Plan the party"), 200);
        seed.comment(party, QStringLiteral("l-shared"),
            QStringLiteral("Can someone bring a cake? I will take care of the drinks and the music."), 90);
        seed.task(QStringLiteral("l-shared"), QStringLiteral("Water the plants"), 1500, true);
    }

    // A feed in a window of its own, at its preferred size.
    bool saveFeed(Feed& feed, const QString& picture)
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(&feed);
        window.setAutoFillBackground(true);
        window.show();
        // The feed fills during this wait, so the size hint below counts its rows; the second wait
        // lets the layout follow the resize.
        settle();
        window.resize(feed.sizeHint());
        settle();
        const bool saved = gallery.save(window, picture);
        // The feed lives on the caller's stack, but the layout made it a child of the window. Left
        // there, it would be deleted with the window and then destroyed again by its own scope. It
        // also lets the caller save the same feed twice.
        feed.setParent(nullptr);
        return saved;
    }
};

TEST_F(ActivityGallery, TheFeedUnderTheBellInItsWindowAndAsAHistory)
{
    seedFeed();
    auto window = makeWindow(*model);
    window->showWindow();
    settle();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        kit::ApplicationPalette::show(dark);
        window->applyTheme();

        window->showActivity();
        settle();
        ASSERT_TRUE(window->activityPopover()->isShown());
        EXPECT_TRUE(gallery.save(*window->activityPopover(), named("popover", dark)));
        ASSERT_TRUE(window->activityPopover()->detach());
        settle();
        ASSERT_TRUE(window->activityWindow());
        EXPECT_TRUE(gallery.save(*window->activityWindow(), named("window", dark)));
        // Closed before the dark round, where showActivity would otherwise raise this window and
        // leave the popover shut.
        window->activityWindow()->close();
        settle();

        Feed expanded(*model);
        Feed::History none{HistorySubject::task(QStringLiteral("t-1")), {}, false, {}};
        Feed loading(*model, none);
        // Has to come first: the wait inside saveFeed is what fills the rows searched below, hence
        // the assertion.
        ASSERT_TRUE(saveFeed(expanded, named("feed", dark)));
        const auto event = std::find_if(expanded.rows().begin(), expanded.rows().end(), [](const Feed::Row& row) {
            const auto* shown = std::get_if<Feed::EventRow>(&row);
            // Rows of other kinds give null here and are passed over.
            return shown && shown->event.more > 0;
        });
        ASSERT_NE(event, expanded.rows().end());
        expanded.toggleExpanded(std::get<Feed::EventRow>(*event).event);
        EXPECT_TRUE(saveFeed(expanded, named("expanded-event", dark)));
        EXPECT_TRUE(saveFeed(loading, named("history-loading", dark)));
    }
}

TEST_F(ActivityGallery, TheEmptyFeed)
{
    // seedFeed is not called in this test, so the feed finds no activity to list.
    for (const bool dark : {false, true}) {
        kit::ApplicationPalette::show(dark);
        Feed feed(*model);
        EXPECT_TRUE(saveFeed(feed, named("empty", dark)));
    }
}

} // namespace
} // namespace tf::testing
