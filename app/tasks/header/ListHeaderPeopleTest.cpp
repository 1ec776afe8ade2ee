/*
 * Checks who appears at the top of the task list pane and what the header offers beside them, from
 * the bare ordering rule to painted pixels. The first tests run tables of cases straight through
 * HeaderPerson and presenceCutOut. The others drive a pane over a store seeded with a shared list,
 * a list of the user's own and the Inbox. They write records or set who is present on the model,
 * let events run, and read the row's tooltips, ring labels, avatars or token. The token is a short
 * text of who is shown and how, and while it stays the same the row must keep its avatars.
 */
#include "app/tasks/header/HeaderPerson.h"
#include "app/tasks/header/ListTitleField.h"
#include "app/tasks/header/PresenceCutOut.h"
#include "app/tasks/header/PresenceRow.h"
#include "app/views/controls/FocusField.h"
#include "app/views/controls/GlassButton.h"
#include "app/views/controls/PresenceRing.h"
#include "app/views/people/AvatarPictures.h"
#include "app/views/people/AvatarView.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/StableHash.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "kit/text/PlainToolTip.h"
#include "testing/app/PresenceRowReading.h"
#include "testing/app/TaskListFixture.h"
#include "testing/app/WidgetPixels.h"
#include "testing/store/RecordMakers.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::HeaderPerson;
using app::Selection;
using Presence = HeaderPerson::Presence;

// Someone looking at the list, active unless idle is passed. Being away has no entry of its own:
// it is a member's absence from the present people.
ListPresence::Person here(const QString& id, bool idle = false)
{
    return ListPresence::Person{id, std::nullopt, idle};
}

// The others are the members to choose from, in no particular order and perhaps repeated; the
// present entries may repeat a person or name a stranger. Active people come first, then idle,
// then away, by id within each group.
TEST(HeaderPeopleOrder, PresentFirstThenByIdAtMostThree)
{
    struct Case {
        const char* what;
        QStringList others;
        std::vector<ListPresence::Person> present;
        std::vector<HeaderPerson> shown;
    };
    const auto p = [](const char* id, Presence presence) { return HeaderPerson{QString::fromLatin1(id), presence}; };
    // In the first case u-d is active and u-c idle, which leaves one place for u-a and u-b, and
    // the smaller id takes it. In the second, the idle entry for u-b comes before the active one,
    // so taking a person's first entry would give the wrong answer.
    const Case cases[] = {
        {"four members, one active and one idle: the away one with the smallest id is third",
            {"u-d", "u-a", "u-c", "u-b"}, {here("u-c", true), here("u-d")},
            {p("u-d", Presence::here), p("u-c", Presence::idle), p("u-a", Presence::away)}},
        {"idle and active entries of one person count as active",
            {"u-b", "u-a"}, {here("u-b", true), here("u-b"), here("u-a", true)},
            {p("u-b", Presence::here), p("u-a", Presence::idle)}},
        {"two idle entries count as idle", {"u-a"}, {here("u-a", true), here("u-a", true)},
            {p("u-a", Presence::idle)}},
        {"someone present who is no member is not shown", {"u-a"}, {here("u-z")}, {p("u-a", Presence::away)}},
        {"a member listed twice shows once", {"u-a", "u-a"}, {}, {p("u-a", Presence::away)}},
        {"nobody", {}, {here("u-a")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HeaderPerson::ordered(c.others, c.present), c.shown);
    }
}

// Each person reads id:presence, joined by commas in the order given, with no sorting here. Nobody
// at all gives an empty text.
TEST(HeaderPeopleOrder, TokenNamesEachPersonAndPresenceInOrder)
{
    EXPECT_EQ(HeaderPerson::token({{QStringLiteral("u-b"), Presence::here}, {QStringLiteral("u-a"), Presence::idle},
                  {QStringLiteral("u-c"), Presence::away}}),
        QStringLiteral("u-b:here,u-a:idle,u-c:away"));
    EXPECT_EQ(HeaderPerson::token({}), QString());
}

// Tests the part of an avatar that stays visible beneath the next one, by asking whether single
// points lie in the shape.
TEST(PresenceCutOut, KeepsAllButTheNextAvatarAndItsGap)
{
    // The next avatar starts at 28 - 3 = 25, which puts its centre at 25 + 14 = 39. With the gap
    // its radius is 14 + 1.4 = 15.4, and 39 - 15.4 = 23.6.
    const AvatarStack& stack = AvatarStack::header; // 28 wide, 3 overlap, 1.4 gap
    // The next person's circle: centre (39, 14), radius 14; its gap ends at
    // x = 23.6 on the middle line. The next agent's flat left side stands at
    // 25 + 1.34 * 28 / 20 = 26.876; its gap ends at 25.476.
    struct Case {
        const char* what;
        bool nextIsAgent;
        QPointF point;
        bool kept;
    };
    // The points near an edge lie about 0.2 to either side of it: 23.4 and 23.8 around 23.6, 25.3
    // and 25.7 around 25.476. The corner (27.5, 0.5) is about 17.7 from the next centre, beyond
    // 15.4, so it is kept. The point at x = -3 lies outside the avatar's own box, since the shape
    // must leave room for the ring there.
    const Case cases[] = {
        {"person: just outside the gap", false, {23.4, 14}, true},
        {"person: just inside the gap", false, {23.8, 14}, false},
        {"person: under the next avatar", false, {27, 14}, false},
        {"person: the avatar's far side", false, {2, 14}, true},
        {"person: the top corner the circle leaves", false, {27.5, 0.5}, true},
        {"person: the ring's room left of the avatar", false, {-3, 14}, true},
        {"agent: just outside the gap", true, {25.3, 14}, true},
        {"agent: just inside the gap", true, {25.7, 14}, false},
        {"agent: under the next avatar", true, {27.5, 14}, false},
        {"agent: the avatar's far side", true, {2, 14}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(app::presenceCutOut(c.nextIsAgent, stack).contains(c.point), c.kept);
    }
}

// The people, Share and the menu button at the top of the pane.
class ListHeaderPeople : public TaskListFixture {
protected:
    QString inbox;
    const QString shared = QStringLiteral("shared");
    const QString alone = QStringLiteral("alone");

    ListHeaderPeople()
    {
        inbox = addInbox(*model);
        // This name holds markup and the next an ampersand, so a tooltip or label that took names
        // for rich text would show them wrongly.
        putUser(QStringLiteral("u-eve"), QStringLiteral("Eve <b>Lee</b>"));
        putUser(QStringLiteral("u-bob"), QStringLiteral("Bob & Co"));
        putUser(QStringLiteral("u-cy"), QStringLiteral("Cy"));
        putUser(QStringLiteral("u-dee"), QStringLiteral("Dee"));
        // Five members with the user among them leave four others for three places, so someone is
        // always left out. They are not given in id order, so the order shown can't simply be the
        // order written.
        putList(shared, {account.userID, QStringLiteral("u-dee"), QStringLiteral("u-cy"), QStringLiteral("u-bob"),
                            QStringLiteral("u-eve")});
        putList(alone, {account.userID});
    }

    // Updates the record, or inserts it when there was none to update, within one write. Tests can
    // therefore put a record with the same id again to change it.
    template <class R>
    void put(const R& record)
    {
        model->store().write([&](sql::Handle& h) {
            if (!RowCoding::update(h, record)) {
                RowCoding::insert(h, record);
            }
        });
    }
    void putUser(const QString& id, const QString& name)
    {
        // Starts from a fresh record each time, so fields other than the name go back to what
        // makeUser gives them, even for a user already stored.
        UserRecord user = makeUser(id);
        user.name = name;
        put(user);
    }
    void putList(const QString& id, const QStringList& members)
    {
        ListRecord list = makeList(id);
        list.title = id;
        put(list);
        for (const QString& member : members) {
            // The id is made from the list and the member, as in m-sharedu-bob, so each pair has
            // one membership and putting it again changes that one. A member left out of a later
            // call would stay in the list.
            MembershipRecord m = makeMembership(QStringLiteral("m-") + id + member, member, id);
            m.role = member == account.userID ? QStringLiteral("owner") : QStringLiteral("editor");
            put(m);
        }
    }
    app::PresenceRow& row() const { return *pane->people(); }
    QStringList tooltips() const { return avatarToolTips(row()); }
    QStringList ringLabels() const { return testing::ringLabels(row()); }
};

// Runs the selections one after another in the same pane, so each case also checks that what the
// one before it showed goes away.
TEST_F(ListHeaderPeople, WhatShowsForEachKindOfSelection)
{
    struct Case {
        const char* what;
        Selection selection;
        std::vector<ListPresence::Person> present;
        bool people;
        bool share;
        bool menu;
        QStringList tooltips;
    };
    // In the first case Dee is active and Cy idle. Of Bob and Eve, both away, u-bob is the smaller
    // id, so Eve is not shown. In the second case Cy wins the last place over Dee in the same way.
    const Case cases[] = {
        {"shared with four, one here, one idle: three avatars, no Share", Selection::list(shared),
            {here(QStringLiteral("u-cy"), true), here(QStringLiteral("u-dee"))}, true, false, true,
            {"Dee is here", "Cy is here (idle)", "Bob & Co"}},
        {"one person present twice, idle and active, counts as here; names stay plain", Selection::list(shared),
            {here(QStringLiteral("u-bob"), true), here(QStringLiteral("u-bob")), here(QStringLiteral("u-eve"), true)},
            true, false, true, {"Bob & Co is here", "Eve <b>Lee</b> is here (idle)", "Cy"}},
        {"a list only the user is in offers Share", Selection::list(alone), {}, false, true, true, {}},
        {"the Inbox offers neither", Selection::list(inbox), {}, false, false, true, {}},
        {"a smart list offers neither", Selection::smart(SmartList::Today), {}, false, false, true, {}},
        {"Completed has no menu", Selection::smart(SmartList::Completed), {}, false, false, false, {}},
        {"a search has no menu", Selection::search(QStringLiteral("milk")), {}, false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.selection);
        model->setPresent(c.present);
        drainEvents();
        EXPECT_EQ(row().isVisible(), c.people);
        EXPECT_EQ(pane->shareButton()->isVisible(), c.share);
        EXPECT_EQ(pane->menuButton()->isVisible(), c.menu);
        if (c.people) {
            EXPECT_EQ(tooltips(), shownToolTips(c.tooltips));
            // The two sides ask opposite questions, so being unequal means that they agree:
            // escaped markup is found exactly when an expected name contains markup. The second
            // case gives true against false, the first false against true.
            EXPECT_NE(tooltips().join(QString()).indexOf(QStringLiteral("&lt;b&gt;")) >= 0,
                c.tooltips.join(QString()).indexOf(QStringLiteral("<b>")) < 0)
                << "markup in a name shows as written";
        }
    }
}

TEST_F(ListHeaderPeople, APendingInvitationHidesTheAddFieldShareAndMenu)
{
    // Bob & Co invited the user to his list and to a shared folder.
    ListRecord trip = makeList(QStringLiteral("trip"));
    trip.title = QStringLiteral("Trip");
    put(trip);
    // The invitation is the user's own membership with the status invited. Bob's membership below
    // is what puts someone in the row while the user has yet to accept.
    MembershipRecord mine = makeMembership(QStringLiteral("m-trip-me"), account.userID, trip.id);
    mine.status = QStringLiteral("invited");
    mine.invitedByID = QStringLiteral("u-bob");
    put(mine);
    MembershipRecord owner = makeMembership(QStringLiteral("m-trip-bob"), QStringLiteral("u-bob"), trip.id);
    owner.role = QStringLiteral("owner");
    put(owner);
    FolderMembershipRecord folder = makeFolderMembership(QStringLiteral("m-work"), account.userID, QStringLiteral("f-work"));
    folder.status = QStringLiteral("invited");
    folder.invitedByID = QStringLiteral("u-bob");
    put(folder);
    struct Case {
        const char* what;
        Selection selection;
        bool people;
        QStringList tooltips;
    };
    const Case cases[] = {
        {"a list: the people already in it show above the card", Selection::list(trip.id), true, {"Bob & Co is here"}},
        {"a shared folder: nobody", Selection::folderInvitation(folder.id), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.selection);
        // Bob is present in both cases, so the empty row for the folder is not due to nobody
        // looking.
        model->setPresent({here(QStringLiteral("u-bob"))});
        drainEvents();
        ASSERT_TRUE(pane->pendingInvitation().has_value());
        EXPECT_FALSE(pane->addField()->isVisible());
        EXPECT_FALSE(pane->shareButton()->isVisible());
        EXPECT_FALSE(pane->menuButton()->isVisible());
        EXPECT_EQ(row().isVisible(), c.people);
        if (c.people) {
            EXPECT_EQ(tooltips(), shownToolTips(c.tooltips));
        }
    }
    // Accepted, the list offers its menu and the add field again.
    mine.status = QStringLiteral("accepted");
    // The record keeps its id, so this changes the invitation into an accepted membership and adds
    // no second one.
    put(mine);
    show(Selection::list(trip.id));
    changed();
    EXPECT_FALSE(pane->pendingInvitation().has_value());
    EXPECT_TRUE(pane->addField()->isVisible());
    EXPECT_TRUE(pane->menuButton()->isVisible());
    EXPECT_FALSE(pane->shareButton()->isVisible()) << "Bob is in it";
}

TEST_F(ListHeaderPeople, RingsFollowPresenceAndTheRowIsKeptWhileNothingChanged)
{
    show(Selection::list(shared));
    model->setPresent({here(QStringLiteral("u-eve")), here(QStringLiteral("u-bob"), true)});
    drainEvents();
    // Eve comes before Bob although her id is larger, because she is active and he is idle. Cy,
    // the third avatar, is away and has no ring.
    EXPECT_EQ(ringLabels(), (QStringList{"Eve <b>Lee</b> is here (green)", "Bob & Co is here (idle) (amber)"}));
    ASSERT_EQ(row().avatars().size(), 3u);
    // A copy, not a reference: after a rebuild, a reference to the row's own vector would be
    // compared with itself and would match whatever happened.
    const std::vector<app::AvatarView*> drawn = row().avatars();
    EXPECT_TRUE(drawn[0]->cutOut().has_value());
    EXPECT_TRUE(drawn[1]->cutOut().has_value());
    EXPECT_FALSE(drawn[2]->cutOut().has_value()) << "the last avatar is uncut";

    changed();
    EXPECT_EQ(row().avatars(), drawn) << "the same token keeps the same avatars";

    // Now that both are idle, the id decides between them and Bob moves ahead of Eve.
    model->setPresent({here(QStringLiteral("u-eve"), true), here(QStringLiteral("u-bob"), true)});
    drainEvents();
    EXPECT_EQ(row().token(), QStringLiteral("u-bob:idle,u-eve:idle,u-cy:away"));
    EXPECT_EQ(ringLabels(), (QStringList{"Bob & Co is here (idle) (amber)", "Eve <b>Lee</b> is here (idle) (amber)"}));

    // With nobody present the rings go but the row stays, filled with the three smallest ids.
    model->setPresent({});
    drainEvents();
    EXPECT_TRUE(row().rings().empty());
    EXPECT_EQ(row().token(), QStringLiteral("u-bob:away,u-cy:away,u-dee:away"));
}

TEST_F(ListHeaderPeople, AvatarsOverlapAndClickingThemAsksToShare)
{
    show(Selection::list(shared));
    const std::vector<app::AvatarView*>& avatars = row().avatars();
    ASSERT_EQ(avatars.size(), 3u);
    for (size_t i = 1; i < avatars.size(); ++i) {
        // QRect's right() is the last pixel inside, one less than left plus width, hence the extra
        // 1. An avatar 28 wide at 0 ends at 27, and the next starts at 25: 25 - 27 - 1 = -3.
        EXPECT_EQ(avatars[i]->geometry().left() - avatars[i - 1]->geometry().right() - 1, -3);
    }
    EXPECT_FALSE(row().geometry().intersects(pane->menuButton()->geometry()));
    EXPECT_LE(pane->titleLabel()->geometry().right(), row().geometry().left());
    QSignalSpy clicks(&row(), &app::PresenceRow::clicked);
    // The click lands on an avatar in the middle of the stack, but the signal expected is the
    // row's, and just once.
    QTest::mouseClick(avatars[1], Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ListHeaderPeople, AMemberRenamedOrGivenAPictureShowsInEachOfTheirAvatarsAtOnce)
{
    // A task assigned to Bob gives him a second avatar, on the task's row, beside the one in the
    // header.
    TaskRecord task = makeTask(QStringLiteral("t-bob"), shared);
    task.title = QStringLiteral("Bob's");
    task.assigneeID = QStringLiteral("u-bob");
    put(task);
    show(Selection::list(shared));
    changed();
    // Searches the window again at each call, because a change may replace the avatars and leave
    // earlier pointers dangling. Hidden ones are passed over, since findChildren returns those
    // too.
    const auto bobs = [this] {
        std::vector<app::AvatarView*> found;
        for (app::AvatarView* avatar : window.findChildren<app::AvatarView*>()) {
            if (avatar->userID() == QStringLiteral("u-bob") && avatar->isVisible()) {
                found.push_back(avatar);
            }
        }
        return found;
    };
    // Above the middle, inside the circle, clear of the initials and of the
    // next avatar's place.
    const auto face = [](app::AvatarView* avatar) {
        // For an avatar 28 pixels square this reads the pixel at (14, 4).
        return drawn(*avatar).pixelColor(avatar->width() / 2, avatar->height() / 6);
    };
    // Two avatars have to be there at the start, or the loops below would have nothing to compare
    // and would pass regardless.
    ASSERT_EQ(bobs().size(), 2u) << "in the header and on the row";

    putUser(QStringLiteral("u-bob"), QStringLiteral("Zoe Park"));
    changed();
    // The expected hue comes from the new name, not from the id, so renaming alone must recolour
    // the avatar. The comparison allows 0.01 because a painted pixel holds its colour in coarser
    // steps than the computed one.
    const double hue = QColor::fromHsvF(static_cast<float>(StableHash::hue(QStringLiteral("Zoe Park"))), 0.45f, 0.75f).hueF();
    for (app::AvatarView* avatar : bobs()) {
        EXPECT_NEAR(face(avatar).hueF(), hue, 0.01) << avatar->objectName().toStdString();
    }

    QTemporaryDir dir;
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QString path = dir.filePath(QStringLiteral("bob.png"));
    ASSERT_TRUE(picture.save(path, "PNG"));
    // The user record below names only the key, so this call is what ties the key to the file. It
    // comes before the record is written, so that the picture can show at once.
    ASSERT_TRUE(app::AvatarPictures::picture(QStringLiteral("avatars/u-bob/7"), path));
    UserRecord bob = makeUser(QStringLiteral("u-bob"));
    // makeUser starts from scratch, so the new name has to be given again or this write would undo
    // the renaming.
    bob.name = QStringLiteral("Zoe Park");
    bob.avatarKey = QStringLiteral("avatars/u-bob/7");
    put(bob);
    changed();
    for (app::AvatarView* avatar : bobs()) {
        // The picture is one flat colour, so scaling it to the avatar's size leaves the sampled
        // pixel exactly red and no tolerance is needed.
        EXPECT_EQ(face(avatar), QColor(Qt::red)) << avatar->objectName().toStdString();
    }
}

} // namespace
} // namespace tf::testing
