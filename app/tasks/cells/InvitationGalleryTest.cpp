// Pictures of the list header and the invitation card for review, light and
// dark: a shared list with people present, active and idle, and one away;
// the card of a list invitation and of a shared-folder invitation. In
// gallery/list-people and gallery/invitation-card under the build folder.
#include "app/tasks/header/PresenceRow.h"
#include "core/store/RowCoding.h"
#include "testing/app/Gallery.h"
#include "testing/app/TaskListFixture.h"
#include "testing/store/RecordMakers.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::Selection;

// Fills the model's store with people, a shared list, a list invitation and a folder invitation,
// then shows each of the three in the window under both appearance settings and saves a picture
// every time. The helpers write records straight to the store, and all of them are in place before
// the first selection. Each round sets the appearance, selects, reports who is present, lets time
// and events run, checks the pane and only then takes the picture.
class InvitationGallery : public TaskListFixture {
protected:
    template <class R>
    void put(const R& record)
    {
        model->store().write([&](sql::Handle& h) { RowCoding::insert(h, record); });
    }
    void person(const QString& id, const QString& name)
    {
        UserRecord user = makeUser(id);
        user.name = name;
        put(user);
    }
    void member(const QString& listID, const QString& userID, const QString& role, const QString& status)
    {
        // The id joins list and user, so one person can belong to several lists without a clash:
        // u-bob gets "m-l-homeu-bob" and "m-l-tripu-bob".
        MembershipRecord m = makeMembership(QStringLiteral("m-") + listID + userID, userID, listID);
        m.role = role;
        m.status = status;
        m.invitedByID = QStringLiteral("u-bob");
        put(m);
    }
};

TEST_F(InvitationGallery, ReviewPicturesOfPeopleAndInvitations)
{
    // Both galleries must outlive the shots, which hold references to them.
    const Gallery people(QStringLiteral("list-people"));
    const Gallery cards(QStringLiteral("invitation-card"));
    addInbox(*model);
    person(QStringLiteral("u-bob"), QStringLiteral("Bob Marsh"));
    person(QStringLiteral("u-cy"), QStringLiteral("Cy Oduya"));
    person(QStringLiteral("u-dee"), QStringLiteral("Dee Park"));
    person(QStringLiteral("u-eve"), QStringLiteral("Eve Lund"));

    ListRecord home = makeList(QStringLiteral("l-home"));
    home.title = QStringLiteral("House move");
    put(home);
    member(home.id, account.userID, QStringLiteral("owner"), QStringLiteral("accepted"));
    for (const char* id : {"u-bob", "u-cy", "u-dee", "u-eve"}) {
        member(home.id, QString::fromLatin1(id), QStringLiteral("editor"), QStringLiteral("accepted"));
    }
    task(home.id, QStringLiteral("Book the van"), true);
    task(home.id, QStringLiteral("Pack the kitchen"));
    task(home.id, QStringLiteral("Forward the post"));

    ListRecord trip = makeList(QStringLiteral("l-trip"));
    trip.title = QStringLiteral("Trip to Lisbon");
    put(trip);
    member(trip.id, QStringLiteral("u-bob"), QStringLiteral("owner"), QStringLiteral("accepted"));
    // The account's own membership is "invited" here and "accepted" in the first list; this is
    // what should make the pane show a card instead of the tasks.
    member(trip.id, account.userID, QStringLiteral("editor"), QStringLiteral("invited"));
    FolderMembershipRecord work = makeFolderMembership(QStringLiteral("m-work"), account.userID, QStringLiteral("f-work"));
    work.status = QStringLiteral("invited");
    work.role = QStringLiteral("viewer");
    work.invitedByID = QStringLiteral("u-bob");
    put(work);
    window.resize(560, 520);

    struct Shot {
        const Gallery& gallery;
        const char* name;
        Selection selection;
    };
    // A list invitation is selected by the list's id, a folder invitation by the id of the
    // membership record.
    const Shot shots[] = {
        {people, "shared-list-people-present", Selection::list(home.id)},
        {cards, "list", Selection::list(trip.id)},
        {cards, "shared-folder", Selection::folderInvitation(work.id)},
    };
    for (const char* mode : {"light", "dark"}) {
        putSetting(*model, QStringLiteral("appearance"), QString::fromLatin1(mode));
        for (const Shot& shot : shots) {
            show(shot.selection);
            // Set again after every selection. Two of the four other members are present, with
            // differing last flags, and two rings are expected below.
            model->setPresent({{QStringLiteral("u-cy"), std::nullopt, false}, {QStringLiteral("u-eve"), std::nullopt, true}});
            // The test clock moves only when told to, so the second is added by hand, and the
            // event queue is emptied before anything is checked or drawn.
            clock.advance(std::chrono::seconds(1));
            drainEvents();
            EXPECT_FALSE(pane->drawnRows().empty()) << shot.name;
            if (shot.selection == Selection::list(home.id)) {
                EXPECT_EQ(pane->people()->avatars().size(), 3u);
                EXPECT_EQ(pane->people()->rings().size(), 2u);
            } else {
                EXPECT_TRUE(pane->pendingInvitation().has_value()) << shot.name;
            }
            // The mode is part of the name, as in "shared-folder-dark", so the second round does
            // not overwrite the first and six pictures result.
            EXPECT_TRUE(shot.gallery.save(window, QStringLiteral("%1-%2").arg(QString::fromLatin1(shot.name), QString::fromLatin1(mode))))
                << shot.name;
        }
    }
}

} // namespace
} // namespace tf::testing
