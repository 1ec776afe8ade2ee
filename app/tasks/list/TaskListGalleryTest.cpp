// Pictures of the to-do list pane for review, light and dark: a list with
// its completed block, a grouped smart list, the empty inbox, a search
// without hits and an invitation, in gallery/task-list under the build
// folder.
#include "testing/app/Gallery.h"
#include "testing/app/TaskListFixture.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::testing;
using app::Selection;

// All records are written before the first picture; then each of the five selections is saved in
// both appearances, ten pictures in all.
TEST_F(TaskListFixture, ReviewPicturesOfTheMainStates)
{
    const Gallery gallery(QStringLiteral("task-list"));
    const QString inbox = addInbox(*model);
    const QString groceries = list(QStringLiteral("Groceries"));
    const QString home = list(QStringLiteral("Home"));
    task(groceries, QStringLiteral("Milk"), true);
    task(groceries, QStringLiteral("Bread"));
    task(groceries, QStringLiteral("Olive oil, the good one"));
    complete(task(groceries, QStringLiteral("Eggs")));
    task(home, QStringLiteral("Fix the shelf"), true);
    ListRecord trip = makeList(QStringLiteral("l-trip"));
    MembershipRecord pending = makeMembership(QStringLiteral("m-trip"), account.userID, trip.id);
    pending.status = QStringLiteral("invited");
    pending.invitedByID = QStringLiteral("u-bob");
    UserRecord bob = makeUser(QStringLiteral("u-bob"));
    bob.name = QStringLiteral("Bob");
    trip.title = QStringLiteral("Trip to Lisbon");
    // One write holds all three rows, with the membership last, after the user and the list it
    // names by id.
    model->store().write([&](sql::Handle& h) {
        RowCoding::insert(h, bob);
        RowCoding::insert(h, trip);
        RowCoding::insert(h, pending);
    });
    window.resize(560, 640);
    // Being a toggle, this is called once, ahead of the loops; a call for each shot would flip the
    // state between pictures.
    pane->toggleShowCompleted();

    struct Shot {
        const char* name;
        Selection selection;
    };
    const Shot shots[] = {
        {"list", Selection::list(groceries)},
        {"starred-by-list", Selection::smart(SmartList::Starred)},
        {"empty-inbox", Selection::list(inbox)},
        {"search-nothing-found", Selection::search(QStringLiteral("zebra"))},
        {"invitation", Selection::list(trip.id)},
    };
    for (const char* mode : {"light", "dark"}) {
        putSetting(*model, QStringLiteral("appearance"), QString::fromLatin1(mode));
        for (const Shot& shot : shots) {
            show(shot.selection);
            // Time passes on the fixture's clock rather than by waiting, and the pending events
            // run before the window is saved.
            clock.advance(std::chrono::seconds(1));
            drainEvents();
            // This holds for the empty inbox and the search without hits too: a state without
            // to-dos must still draw at least one row.
            EXPECT_FALSE(pane->drawnRows().empty()) << shot.name;
            // Shot and mode together keep the names apart, from "list-light" to "invitation-dark".
            EXPECT_TRUE(gallery.save(window, QStringLiteral("%1-%2").arg(QString::fromLatin1(shot.name), QString::fromLatin1(mode))))
                << shot.name;
        }
    }
}
