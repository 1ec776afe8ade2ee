// Pictures of the sidebar's menus and questions for review, light and dark,
// in gallery/sidebar-menus/ of the build tree.

#include "app/shell/AppModel.h"
#include "app/shell/Questions.h"
#include "kit/actions/DialogPrompter.h"
#include "kit/desktop/ApplicationPalette.h"
#include "testing/app/Gallery.h"
#include "testing/app/SidebarFixture.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class SidebarMenuGallery : public SidebarFixture {
protected:
    const Gallery gallery{QStringLiteral("sidebar-menus")};
    // The last pass leaves the application palette dark, and it outlives this test.
    ~SidebarMenuGallery() override { kit::ApplicationPalette::show(false); }

    // The question an action asks, as the user would see it.
    bool saveQuestion(const kit::Prompt& prompt, const QString& name)
    {
        // The dialog is built without a parent and never shown, so the pointer here owns it and it
        // goes once the picture is saved.
        std::unique_ptr<QDialog> dialog(kit::DialogPrompter::build(prompt, nullptr));
        // A widget that was never shown has not been sized to its contents yet.
        dialog->adjustSize();
        fillBackdrop(*dialog, dialog->palette().color(QPalette::Window));
        return gallery.save(*dialog, name);
    }
};

// Each pass saves six menus and three questions, so the two looks give eighteen pictures. The
// questions are answered with Cancel, which leaves the records as they were for the dark pass.
TEST_F(SidebarMenuGallery, EachRowsMenuAndTheQuestions)
{
    addInbox(*model);
    putEveryKindOfRow();
    UserRecord bob = makeUser(QStringLiteral("bob"));
    bob.name = QStringLiteral("Bob");
    put(bob);
    put(makeList(QStringLiteral("bobs")));
    // A pending membership of the user is what the sidebar lists as an invitation. Its row key is
    // "invite:" with the membership's id, hence "invite:inv-bob" in the rows below.
    MembershipRecord invited = makeMembership(QStringLiteral("inv-bob"), account.userID, QStringLiteral("bobs"));
    invited.status = QStringLiteral("pending");
    invited.invitedByID = QStringLiteral("bob");
    put(invited);
    show();

    // The first half becomes part of the picture's name, as in "menu-list-shared-dark"; the second
    // is the row's key, with none for the empty area below the rows.
    const std::pair<const char*, std::optional<QString>> rows[] = {
        {"background", std::nullopt}, {"list", QStringLiteral("list:paint")}, {"list-shared", QStringLiteral("list:plans")},
        {"private-folder", QStringLiteral("folder:home")}, {"shared-folder", QStringLiteral("folder:club")},
        {"invitation", QStringLiteral("invite:inv-bob")},
    };
    for (const bool dark : {false, true}) {
        kit::ApplicationPalette::show(dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        for (const auto& [name, key] : rows) {
            QMenu menu;
            const app::SidebarNode* node = key ? sidebar->node(*key) : nullptr;
            sidebar->fillMenu(menu, node ? std::optional<app::SidebarNode>(*node) : std::nullopt);
            menu.adjustSize();
            EXPECT_TRUE(gallery.save(menu, QStringLiteral("menu-") + QString::fromLatin1(name) + suffix)) << name;
        }

        // The answer is queued before the action runs, because the question is asked and answered
        // while it is triggered. Cancel keeps the folder private, so the second pass finds "Share
        // Folder…" again.
        prompter.answer(QStringLiteral("Cancel"));
        QMenu menu;
        QAction* share = menuItem(menu, QStringLiteral("folder:home"), QStringLiteral("Share Folder…"));
        ASSERT_NE(share, nullptr);
        share->trigger();
        EXPECT_TRUE(saveQuestion(prompter.asked().back(), QStringLiteral("share-folder") + suffix));

        prompter.answer(QStringLiteral("Cancel"));
        UserRecord eve = makeUser(QStringLiteral("eve"));
        eve.name = QStringLiteral("Eve & Fay");
        // The question is put directly, with no move behind it. The ampersand in Eve's name shows
        // in the picture how names from data are drawn in the text.
        app::confirm(&prompter, QStringLiteral("Move the list?"), app::SidebarViewController::accessChangeText({{bob}, {eve}}),
            QStringLiteral("Move"));
        EXPECT_TRUE(saveQuestion(prompter.asked().back(), QStringLiteral("access-change") + suffix));

        prompter.answer(QStringLiteral("Cancel"));
        // The same menu is filled again, now for the background; the share action from its earlier
        // filling is not used after this.
        QAction* folder = menuItem(menu, std::nullopt, QStringLiteral("New Shared Folder"));
        ASSERT_NE(folder, nullptr);
        folder->trigger();
        EXPECT_TRUE(saveQuestion(prompter.asked().back(), QStringLiteral("new-shared-folder") + suffix));
    }
}

} // namespace
} // namespace tf::testing
