/*
 * Checks when leaving an invitation moves the window to the inbox. The fixture fills a store with
 * an inbox, an invited list and an own list, and the table then shows one selection after another
 * and names a membership to leave. The last test takes away first the inbox and then the
 * memberships table, to see that the selection survives both.
 */
#include "app/shell/AppModel.h"

#include "core/store/RowCoding.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::Selection;

// Ann's inbox, a list she is invited to ("m-trip") and one of her own.
class LeaveSelection : public AppModelFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();
    QString inbox;

    // Shutting down in the destructor ends the model's work while the fixture's other members,
    // which it was built from, still exist.
    ~LeaveSelection() override { blockOn(model->shutdown()); }

    void SetUp() override
    {
        inbox = addInbox(*model);
        model->store().write([&](sql::Handle& h) {
            RowCoding::insert(h, makeList(QStringLiteral("trip")));
            MembershipRecord invited = makeMembership(QStringLiteral("m-trip"), account.userID, QStringLiteral("trip"));
            // The invitation is still pending, so the table also shows that a list counts as an
            // invitation before it is accepted.
            invited.status = QStringLiteral("pending");
            RowCoding::insert(h, invited);
            RowCoding::insert(h, makeList(QStringLiteral("home")));
            RowCoding::insert(h, makeMembership(QStringLiteral("m-home"), account.userID, QStringLiteral("home")));
        });
    }
};

TEST_F(LeaveSelection, MovesToTheInboxOnlyFromTheInvitationNamed)
{
    struct Case {
        const char* name;
        std::optional<Selection> shown;
        QString membership;
        bool leaves;
    };
    // Selections and memberships are crossed so that a match on one id alone would show. A list
    // called "m-trip" has the membership's id but is not its list "trip", so it stays.
    const Case cases[] = {
        {"the folder invitation named", Selection::folderInvitation("fm-1"), "fm-1", true},
        {"another folder invitation", Selection::folderInvitation("fm-2"), "fm-1", false},
        {"the list of the membership named", Selection::list("trip"), "m-trip", true},
        {"another list", Selection::list("home"), "m-trip", false},
        {"a membership of another list", Selection::list("trip"), "m-home", false},
        {"a list whose id is the membership's", Selection::list("m-trip"), "m-trip", false},
        {"a smart list", Selection::smart(SmartList::Today), "m-trip", false},
        {"a search", Selection::search("trip"), "m-trip", false},
        {"nothing shown", std::nullopt, "m-trip", false},
    };
    ModelSignals told(*model);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->setSelection(c.shown);
        // The count is taken after the selection is set, so the difference holds only what leaving
        // it told.
        const int before = told.selections;
        model->leaveSelection(c.membership);
        EXPECT_EQ(model->selection(), c.leaves ? std::optional(Selection::list(inbox)) : c.shown);
        EXPECT_EQ(told.selections - before, c.leaves ? 1 : 0);
    }
}

TEST_F(LeaveSelection, WithoutAnInboxOrWhenTheStoreFailsNothingChanges)
{
    model->setSelection(Selection::folderInvitation("fm-1"));
    // The list itself stays in the store and just stops being the inbox, so the search through the
    // lists runs to its end without a match.
    model->store().write([&](sql::Handle& h) { h.execute(QStringLiteral("UPDATE lists SET is_inbox = 0")); });
    model->leaveSelection("fm-1");
    EXPECT_EQ(model->selection(), Selection::folderInvitation("fm-1"));
    model->store().write([&](sql::Handle& h) {
        h.execute(QStringLiteral("UPDATE lists SET is_inbox = 1 WHERE id = ?"), {inbox});
    });

    model->setSelection(Selection::list("trip"));
    // Without the table the memberships cannot be read; the inbox is back by now, so it is the
    // failed read that keeps the selection.
    model->store().write([&](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE list_memberships")); });
    model->leaveSelection("m-trip");
    EXPECT_EQ(model->selection(), Selection::list("trip"));
}

} // namespace
} // namespace tf::testing
