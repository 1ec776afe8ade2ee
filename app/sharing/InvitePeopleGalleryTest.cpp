// Pictures of the invite sheet for review, light and dark, in
// gallery/sharing/ of the sharing tests' build folder: empty, tokens with
// the completions open, suggestions partly chosen, two problem lines, and
// a send under way.
#include "app/sharing/InvitePeopleView.h"

#include "app/sharing/SharingSheetHost.h"
#include "app/sharing/SharingSheetView.h"
#include "app/sharing/SharingStateTesting.h"
#include "app/sharing/SuggestionRow.h"
#include "app/sharing/TokenField.h"
#include "kit/desktop/ApplicationPalette.h"
#include "kit/tokens/TokenCompletionList.h"
#include "kit/tokens/TokenEdit.h"
#include "testing/app/Gallery.h"
#include "testing/app/SharingScriptedFixture.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::InvitePeopleView;
using Token = InviteTokens::Token;

// Gives each picture a newly opened sheet, so nothing typed or chosen for one shows in the next.
class InvitePeopleGallery : public SharingScriptedFixture {
protected:
    const Gallery gallery{QStringLiteral("sharing")};
    std::unique_ptr<app::SharingSheetHost> host;

    // The window goes before the base fixture takes down the state it was made from, and the light
    // palette is put back for later tests.
    ~InvitePeopleGallery() override
    {
        host.reset();
        kit::ApplicationPalette::show(false);
    }

    // The reference holds only until the next call, which destroys the window the sheet belongs
    // to.
    InvitePeopleView& sheet(bool dark)
    {
        // The palette comes first so that the new widgets are built with it. The old window goes
        // before the list is opened again, as it still refers to the earlier state.
        kit::ApplicationPalette::show(dark);
        host.reset();
        app::SharingState& s = openGroceries();
        Agent scout;
        scout.user = makeUser(QStringLiteral("u-scout"));
        scout.user.name = QStringLiteral("Scout");
        scout.user.kind = QStringLiteral("agent");
        // Puts an agent in the state, so the sheet has one to suggest beside people.
        app::SharingStateTesting::setAgents(s, {scout});
        host = std::make_unique<app::SharingSheetHost>(s);
        host->show();
        // The state is marked as inviting before present() is called, and the drained events give
        // the sheet time to appear before it is looked up.
        s.setInviting(true);
        InvitePeopleView::present(*host->view());
        drainEvents();
        return *host->findChild<InvitePeopleView*>();
    }
    // The sheet, and the completion list over it where it shows.
    bool save(InvitePeopleView& view, const char* name, bool dark) const
    {
        drainEvents();
        const QString path = gallery.path(QString::fromLatin1(name) + (dark ? "-dark" : "-light"));
        // A picture left from an earlier run would otherwise let a failed rendering pass the check
        // at the end.
        QFile::remove(path);
        kit::Pictures::renderPNG(&view, path);
        QImage picture(path);
        // The completion list is not part of the view's own rendering, so it is grabbed and
        // painted on top.
        kit::TokenCompletionList* list = view.field()->edit()->completionList();
        if (!picture.isNull() && list->isVisible()) {
            // Turns widget points into picture pixels. If the view is 400 wide and the picture
            // 800, the scale is 2, and a list 30 points from the left is drawn at pixel 60.
            const qreal scale = qreal(picture.width()) / view.width();
            QPainter painter(&picture);
            const QPoint at = list->pos() - view.mapToGlobal(QPoint(0, 0));
            painter.drawPixmap(QRectF(at.x() * scale, at.y() * scale, list->width() * scale, list->height() * scale),
                list->grab(), QRectF());
            // The painter has to let go of the image before it is saved.
            painter.end();
            picture.save(path);
        }
        // Read back from disk, so a file that was not written or cannot be decoded counts as a
        // failure.
        return !QImage(path).isNull();
    }
};

TEST_F(InvitePeopleGallery, TheInviteSheet)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        EXPECT_TRUE(save(sheet(dark), "invite-empty", dark));

        InvitePeopleView& typing = sheet(dark);
        typing.setTokens({Token::email(QStringLiteral("dan@example.org"))});
        QTest::keyClicks(typing.field()->edit(), QStringLiteral("ca"));
        EXPECT_TRUE(typing.field()->edit()->completionList()->isVisible());
        EXPECT_TRUE(save(typing, "invite-completions", dark));

        InvitePeopleView& chosen = sheet(dark);
        chosen.toggle(chosen.suggestionRows().back()->suggestion());
        EXPECT_TRUE(save(chosen, "invite-suggestions-chosen", dark));

        InvitePeopleView& failed = sheet(dark);
        // The semicolon parts this into two entries that both fail, giving the two problem lines.
        // The markup in the second shows in the picture whether it is drawn as text.
        failed.setTyped(QStringLiteral("not an address; <b>x</b>@y"));
        failed.inviteButton()->click();
        settle();
        EXPECT_EQ(failed.problems().size(), 2);
        EXPECT_TRUE(save(failed, "invite-two-problems", dark));

        InvitePeopleView& sending = sheet(dark);
        // Membership requests get no reply and stay held in the channel, which keeps the sheet
        // sending while the picture is taken. Other requests still reach the earlier script.
        const auto answer = channel.reply;
        channel.reply = [answer](const JSONValue& request) -> std::optional<JSONValue> {
            if (request["path"]->stringValue() == QStringLiteral("/list_memberships"))
                return std::nullopt;
            return answer(request);
        };
        sending.setTokens({Token::email(QStringLiteral("dan@example.org")), Token::email(QStringLiteral("eve@example.org"))});
        sending.inviteButton()->click();
        settle();
        EXPECT_TRUE(sending.sending());
        EXPECT_TRUE(save(sending, "invite-sending", dark));
        // The earlier script returns before the held requests are refused, so whatever a refusal
        // sets off is answered instead of held again, and the loop can end.
        channel.reply = answer;
        while (channel.held() > 0)
            channel.releaseOldest(ScriptedChannel::refusal(503, JSONValue()));
        settle();
    }
}

} // namespace
} // namespace tf::testing
