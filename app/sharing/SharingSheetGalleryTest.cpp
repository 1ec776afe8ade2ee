// Pictures for review, light and dark, in gallery/sharing/ of the sharing
// tests' build folder: the owner's sheet with a link, a member's sheet with
// the note, a folder, a list shared through its folder, the link loading
// and failed, and each confirmation as the program's prompter shows it.
#include "app/sharing/SharingConfirmation.h"
#include "app/sharing/SharingSheetHost.h"
#include "app/sharing/SharingState.h"

#include "kit/actions/DialogPrompter.h"
#include "kit/desktop/ApplicationPalette.h"
#include "kit/drawing/Pictures.h"
#include "testing/app/Gallery.h"
#include "testing/app/SharingScriptedFixture.h"

#include <QDialog>
#include <QImage>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::SharingState;

// Each sheet or dialog is saved once per palette. The replies to the link read are scripted
// through linkRead, which stays in force for every following picture until a test sets it again.
class SharingSheetGallery : public SharingScriptedFixture {
protected:
    const Gallery gallery{QStringLiteral("sharing")};

    ~SharingSheetGallery() override { kit::ApplicationPalette::show(false); }

    // Bob's list "Trip & <b>Tour</b>", on which Ann may only look.
    void seedTrip()
    {
        // One write puts in the list together with both memberships. Ann's own row is what makes
        // the list hers to open, with the role that leaves her looking only.
        model->store().write([&](sql::Handle& h) {
            ListRecord trip = makeList(QStringLiteral("l-3"));
            trip.title = QStringLiteral("Trip & <b>Tour</b>");
            RowCoding::insert(h, trip);
            MembershipRecord owner = makeMembership(QStringLiteral("m-3-bob"), QStringLiteral("u-bob"), trip.id);
            owner.role = QStringLiteral("owner");
            RowCoding::insert(h, owner);
            MembershipRecord mine = makeMembership(QStringLiteral("m-3-ann"), account.userID, trip.id);
            mine.role = QStringLiteral("viewer");
            RowCoding::insert(h, mine);
        });
    }
    bool save(QWidget& window, const QString& picture) const
    {
        // Removing the old file first means that the picture read back below can only come from
        // this call.
        QFile::remove(gallery.path(picture));
        kit::Pictures::renderPNG(&window, gallery.path(picture));
        return !QImage(gallery.path(picture)).isNull();
    }
    static QString named(const char* picture, bool dark)
    {
        return QString::fromLatin1(picture) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
    }
    // The sheet of `target` as its window shows it once the replies are in.
    bool picture(const app::ShareTarget& target, const char* name, bool dark)
    {
        // The host lives only for this call, while the state belongs to the fixture and can still
        // be asked afterwards. Waiting for the replies before saving is what puts the link's
        // result into the picture.
        SharingState& s = open(target);
        app::SharingSheetHost host(s);
        host.show();
        settle();
        return save(host, named(name, dark));
    }
};

TEST_F(SharingSheetGallery, TheSheets)
{
    // Seeded once ahead of the loop, because both rounds open the same rows.
    seedTrip();
    for (const bool dark : {false, true}) {
        kit::ApplicationPalette::show(dark);
        SCOPED_TRACE(dark ? "dark" : "light");
        linkRead = FakeChannelServer::ok(linkReply("k-1", "editor"));
        EXPECT_TRUE(picture(app::ShareTarget::list(*model->store().fetch<ListRecord>("l-1")), "sheet-owner-link", dark));
        EXPECT_TRUE(picture(app::ShareTarget::list(*model->store().fetch<ListRecord>("l-3")), "sheet-member-note", dark));
        // From here the read succeeds but brings no link, which the next two pictures share.
        linkRead = FakeChannelServer::ok(JSONValue::object({{"link", JSONValue()}}));
        EXPECT_TRUE(
            picture(app::ShareTarget::folder(*model->store().fetch<SharedFolderRecord>("f-1")), "sheet-folder", dark));
        EXPECT_TRUE(picture(app::ShareTarget::list(*model->store().fetch<ListRecord>("l-2")), "sheet-through-folder", dark));
        // With no scripted answer the channel holds the read, so the link is still loading when
        // the picture is taken.
        linkRead.reset();
        EXPECT_TRUE(picture(app::ShareTarget::list(*model->store().fetch<ListRecord>("l-1")), "sheet-link-loading", dark));
        // The read held for the picture ends, so that nothing stays counted.
        while (channel.held() > 0)
            channel.releaseOldest(FakeChannelServer::ok(JSONValue::object({{"link", JSONValue()}})));
        // The released replies are worked off before the next sheet opens, so that they do not mix
        // with the refusal scripted below.
        settle();
        linkRead = ScriptedChannel::refusal(503, JSONValue::object({{"message", "The server is busy. Try again soon."}}));
        EXPECT_TRUE(picture(app::ShareTarget::list(*model->store().fetch<ListRecord>("l-1")), "sheet-link-failed", dark));
        // Confirms that the picture just saved was of a failed link and not of an ordinary sheet.
        ASSERT_TRUE(state->linkProblem().has_value());
    }
}

TEST_F(SharingSheetGallery, TheConfirmations)
{
    SharingState& s = openGroceries();
    // A copy of the second row marked as pending. The same remove request then asks about
    // cancelling an invitation instead of removing a member.
    SharingSheet::Row pending = s.sheet().rows[1];
    pending.isPending = true;
    const std::pair<const char*, SharingState::Confirmation> shots[] = {
        {"confirm-remove", SharingState::Confirmation::remove(s.sheet().rows[1])},
        {"confirm-cancel-invitation", SharingState::Confirmation::remove(pending)},
        {"confirm-leave", SharingState::Confirmation::leave(QStringLiteral("m-ann"))},
        {"confirm-stop-sharing", SharingState::Confirmation::stopSharing()},
        {"confirm-reset-link", SharingState::Confirmation::resetLink()},
    };
    for (const bool dark : {false, true}) {
        kit::ApplicationPalette::show(dark);
        for (const auto& [name, request] : shots) {
            SCOPED_TRACE(name);
            // The words are worked out from the open state for each dialog, the same way the
            // program gets them, so the list's title and the row's name appear in the picture.
            std::unique_ptr<QDialog> dialog(kit::DialogPrompter::build(app::SharingConfirmation::prompt(s, request), nullptr));
            dialog->show();
            drainEvents();
            // An expectation rather than an assertion, so one picture that fails does not keep the
            // remaining ones from being made.
            EXPECT_TRUE(save(*dialog, named(name, dark)));
        }
    }
}

} // namespace
} // namespace tf::testing
