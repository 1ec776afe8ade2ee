// Pictures for review, light and dark, in gallery/sharing/ of the sharing
// tests' build folder: every alert of the report dialog and the sign-out
// confirmation as the program's prompter builds them, and the devices and
// security window with rows, after a failed load and with a code.
#include "app/sharing/ReportDialog.h"
#include "app/sharing/SecurityWindowController.h"

#include "kit/actions/DialogPrompter.h"
#include "kit/desktop/ApplicationPalette.h"
#include "kit/drawing/Pictures.h"
#include "testing/app/Gallery.h"
#include "testing/app/ScriptedChannel.h"
#include "testing/app/SecurityFixture.h"

#include <QDialog>
#include <QImage>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::SecurityWindowController;
namespace alerts = app::ReportAlerts;

// Both tests go through a light and then a dark round and leave their pictures in the gallery
// folder. The channel is declared before the model, so it is already set up on the connector when
// primary() makes the model, and a test decides the server's answers by setting channel.reply.
class SharingGallery : public AppModelFixture {
protected:
    const Gallery gallery{QStringLiteral("sharing")};
    ScriptedChannel channel{*connector};
    std::unique_ptr<app::AppModel> model = primary();

    // The window controller was given a reference to the model, so it is dropped first, while the
    // model still exists. The light palette comes back last, so that a test run afterwards in the
    // same process does not start out dark.
    ~SharingGallery() override
    {
        SecurityWindowController::drop();
        blockOn(model->shutdown());
        kit::ApplicationPalette::show(false);
    }
    // Whole windows, their background included.
    bool saveWindow(QWidget& window, const QString& picture) const
    {
        // A picture left by an earlier run would otherwise pass the size check even if nothing was
        // written this time. QFileInfo gives 0 for a missing file, so a failed write returns
        // false.
        QFile::remove(gallery.path(picture));
        kit::Pictures::renderPNG(&window, gallery.path(picture));
        return QFileInfo(gallery.path(picture)).size() > 0;
    }
    // The suffix keeps the two rounds from overwriting each other: "devices" becomes
    // "devices-light" and then "devices-dark".
    static QString named(const char* picture, bool dark)
    {
        return QString::fromLatin1(picture) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
    }
    // The three devices carry less and less: both times, then no last use, then only an id and a
    // name. The first name holds markup and an ampersand, which must show as typed.
    static JSONValue sampleDevices()
    {
        return JSONValue::object({{"devices", JSONValue::array({
            JSONValue::object({{"id", "d-1"}, {"name", "Ann's <b>Desk</b> & Co"}, {"created_at", "2024-02-01T08:00:00Z"},
                {"last_used_at", "2024-03-04T11:58:00.125Z"}}),
            JSONValue::object({{"id", "d-2"}, {"name", "Phone"}, {"created_at", "2024-02-20T19:15:00Z"}}),
            JSONValue::object({{"id", "d-3"}, {"name", "Old tablet"}}),
        })}});
    }
    static JSONValue sampleEvents()
    {
        // The counter runs 10, 17, 24, 31 and feeds the id, the hour's last digit and the minutes.
        // Integer division by 20 moves the last two events a day back: 10 gives 2024-03-04T10:10
        // and 24 gives 2024-03-03T14:24.
        JSONValue::Array events;
        const char* texts[] = {"Signed in on Phone", "Made a code to sign in on another device", "Signed out Laptop",
            "Signed in on Ann's <b>Desk</b> & Co"};
        int minute = 10;
        for (const char* text : texts) {
            events.push_back(JSONValue::object({{"id", QString::number(minute)}, {"kind", "sign_in"}, {"text", text},
                {"created_at", QStringLiteral("2024-03-0%1T1%2:%3:00Z").arg(4 - minute / 20).arg(minute % 10).arg(minute)}}));
            minute += 7;
        }
        return JSONValue::object({{"events", JSONValue(std::move(events))}});
    }
};

TEST_F(SharingGallery, TheReportDialogsAlertsAndTheSignOutConfirmation)
{
    const ReportPrompt invitation = *ReportPrompt::make(ReportTarget::listInvitation("m-1"), QStringLiteral("u-cal"),
        QStringLiteral("Cal <b>&</b> Co"), QStringLiteral("u-ann"), false);
    const ReportPrompt comment = *ReportPrompt::make(ReportTarget::comment("c-1"), QStringLiteral("u-dee"),
        QStringLiteral("Dee"), QStringLiteral("u-ann"), false);
    const ReportPrompt blocked = *ReportPrompt::make(ReportTarget::person("u-eve"), QStringLiteral("u-eve"),
        QStringLiteral("Eve"), QStringLiteral("u-ann"), true);
    // This prompt is put together by hand, so a change to the words the devices window uses has to
    // be repeated here.
    kit::Prompt signOut;
    signOut.kind = kit::Prompt::Kind::confirm;
    signOut.message = QStringLiteral("Sign out “Phone”?");
    signOut.informative = QStringLiteral("That device stops syncing right away and has to sign in again.");
    signOut.buttons = {QStringLiteral("Sign Out"), QStringLiteral("Cancel")};
    const std::pair<const char*, kit::Prompt> shots[] = {
        {"report-offline", alerts::offline()},
        {"report-invitation", alerts::report(invitation)},
        {"report-comment", alerts::report(comment)},
        {"report-already-blocked", alerts::report(blocked)},
        {"report-block-confirmation", alerts::blockConfirmation(invitation)},
        {"report-failure", alerts::failure(QStringLiteral("That invitation is gone."))},
        {"report-thanks-blocked", alerts::thanks(invitation, true)},
        {"report-thanks", alerts::thanks(comment, false)},
        {"devices-sign-out", signOut},
    };
    for (const bool dark : {false, true}) {
        // The palette changes before the dialogs are built, so each one is created and drawn in
        // the round's colors.
        kit::ApplicationPalette::show(dark);
        for (const auto& [name, prompt] : shots) {
            SCOPED_TRACE(name);
            // Built without a parent, the dialog belongs to this pointer and is gone before the
            // next one is made.
            std::unique_ptr<QDialog> dialog(kit::DialogPrompter::build(prompt, nullptr));
            dialog->show();
            drainEvents();
            ASSERT_TRUE(saveWindow(*dialog, named(name, dark)));
            // saveWindow only proves that the file is not empty; reading it back proves that it is
            // a picture.
            EXPECT_FALSE(QImage(gallery.path(named(name, dark))).isNull());
        }
    }
}

TEST_F(SharingGallery, TheDevicesWindowWithRowsAFailedLoadAndACode)
{
    for (const bool dark : {false, true}) {
        kit::ApplicationPalette::show(dark);
        // The light round's window goes first, so that the dark round opens its own under the new
        // palette.
        SecurityWindowController::drop();
        // Requests are told apart by path, and whatever is neither of the two lists gets the code.
        // Setting this in each round also replaces the refusal that ended the round before.
        channel.reply = [](const JSONValue& request) -> std::optional<JSONValue> {
            const QString path = request["path"]->stringValue().value_or(QString());
            if (path == QStringLiteral("/devices"))
                return FakeChannelServer::ok(sampleDevices());
            if (path == QStringLiteral("/security_events"))
                return FakeChannelServer::ok(sampleEvents());
            return FakeChannelServer::ok(JSONValue::object({{"code", "482913"}}));
        };
        SecurityWindowController& c = SecurityWindowController::show(*model);
        ASSERT_TRUE(runUntil([&] { return rowTexts(c.devicesStack()).size() == 3; }));
        drainEvents();
        ASSERT_TRUE(saveWindow(*c.window(), named("devices", dark)));
        // The picture is measured in device pixels: a window of 520 by 520 at a ratio of 2 gives
        // 1040 by 1040.
        EXPECT_EQ(QImage(gallery.path(named("devices", dark))).size(), QSize(520, 520) * c.window()->devicePixelRatioF());

        c.codeButton()->click();
        ASSERT_TRUE(runUntil([&] { return !c.codeLabel()->text().isEmpty(); }));
        drainEvents();
        ASSERT_TRUE(saveWindow(*c.window(), named("devices-code", dark)));

        // The window stays open while the answers change, so this is a failed reload of a window
        // that had loaded before. The status must have text before the picture is taken.
        channel.reply = [](const JSONValue&) { return ScriptedChannel::refusal(503, JSONValue()); };
        blockOn(c.reload());
        drainEvents();
        ASSERT_FALSE(c.status()->text().isEmpty());
        ASSERT_TRUE(saveWindow(*c.window(), named("devices-failed", dark)));
    }
}

} // namespace
} // namespace tf::testing
