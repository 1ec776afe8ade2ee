// Pictures of the sidebar for review, light and dark in two themes, in
// gallery/sidebar/ of the build tree.

#include "app/shell/AppModel.h"
#include "kit/desktop/ApplicationPalette.h"
#include "testing/app/Gallery.h"
#include "testing/app/SidebarFixture.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

class SidebarGalleryTest : public SidebarFixture {
protected:
    const Gallery gallery{QStringLiteral("sidebar")};
    // Both loops end on dark and the palette belongs to the whole application, so it is put back
    // to light for the tests that run next.
    ~SidebarGalleryTest() override { kit::ApplicationPalette::show(false); }
};

// One tree of rows is built, then the same sidebar widget is saved eight times: two themes by two
// looks, then a search and an open rename in each look.
TEST_F(SidebarGalleryTest, TheSidebarInItsMainStates)
{
    addInbox(*model);
    putMe(QStringLiteral("Ann Lee"));
    putList(QStringLiteral("cart"), QStringLiteral("🛒 Groceries"), QStringLiteral("b"));
    putList(QStringLiteral("long"), QStringLiteral("A list whose title is far too long to fit"), QStringLiteral("c"));
    putFolder(QStringLiteral("home"), QStringLiteral("Home"), QStringLiteral("d"));
    putList(QStringLiteral("garden"), QStringLiteral("Garden"), QStringLiteral("a"), QStringLiteral("home"));
    putList(QStringLiteral("repairs"), QStringLiteral("Repairs"), QStringLiteral("b"), QStringLiteral("home"));
    putSharedFolder(QStringLiteral("team"), QStringLiteral("Team"), QStringLiteral("viewer"), {QStringLiteral("plans")});
    put(makeList(QStringLiteral("trip")));
    putInvite(QStringLiteral("invite-trip"), QStringLiteral("trip"));
    for (int i = 0; i < 3; ++i) {
        model->engine().tasks().createTask(QStringLiteral("cart"), QStringLiteral("Milk %1").arg(i), {});
    }
    model->setSelection(Selection::list(QStringLiteral("cart")));
    show();
    sidebar->toggleExpanded(QStringLiteral("folder:home"));
    settle();

    for (const char* theme : {"Classic", "Catppuccin"}) {
        putSetting(QStringLiteral("theme"), QString::fromLatin1(theme));
        for (const bool dark : {false, true}) {
            // The application palette and the app's own appearance setting are switched
            // separately, so both are set before changed() brings the sidebar up to date for the
            // picture.
            kit::ApplicationPalette::show(dark);
            putSetting(QStringLiteral("appearance"), dark ? QStringLiteral("dark") : QStringLiteral("light"));
            changed();
            const QString name = QString::fromLatin1(theme).toLower() + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
            // A picture that cannot be saved is reported with its name, such as "catppuccin-dark",
            // and the loop goes on to the others.
            EXPECT_TRUE(gallery.save(*sidebar, name)) << name.toStdString();
        }
    }

    // The loop above ended on Catppuccin. The names from here on carry no theme, so the pictures
    // are all taken in Classic.
    putSetting(QStringLiteral("theme"), QStringLiteral("Classic"));
    for (const bool dark : {false, true}) {
        kit::ApplicationPalette::show(dark);
        putSetting(QStringLiteral("appearance"), dark ? QStringLiteral("dark") : QStringLiteral("light"));
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        model->setSelection(Selection::search(QStringLiteral("Milk")));
        changed();
        EXPECT_TRUE(gallery.save(*sidebar, QStringLiteral("search") + suffix));
        model->setSelection(Selection::list(QStringLiteral("cart")));
        settle();
        sidebar->beginRename(QStringLiteral("list:cart"), 0);
        // Stops the test here, as a picture without an open field would show an ordinary row under
        // the name "rename".
        ASSERT_TRUE(sidebar->renaming().has_value());
        EXPECT_TRUE(gallery.save(*sidebar, QStringLiteral("rename") + suffix));
        // The rename is cancelled before the next pass: while one is open, its row does not take
        // on a new look.
        sidebar->renameCommand(kit::FieldCommand::cancelOperation);
        settle();
    }
}

} // namespace
