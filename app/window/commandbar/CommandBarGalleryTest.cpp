// Review pictures of the command bar over its window (with sections, in a
// drill, with no match, with the add row) and of both help panels, light
// and dark, in gallery/command-bar under the build folder.

#include "app/shell/AppModel.h"
#include "app/window/HelpPanel.h"
#include "app/window/commandbar/CommandBarPanel.h"
#include "kit/drawing/Pictures.h"
#include "testing/app/CommandBarWindowFixture.h"
#include "testing/app/Gallery.h"

#include <QFileInfo>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::CommandBarPanel;

// Adds a picture helper to the window fixture. It renders the whole top-level window, because the
// bar is a child of it and has to be seen in place over the scrim.
class CommandBarGalleryTest : public CommandBarWindowFixture {
protected:
    bool saveWindow(const Gallery& gallery, const QString& name)
    {
        // Pending events run first so that outstanding layout and repaint work is done before the
        // picture is taken.
        drainEvents();
        // A picture left by an earlier run would otherwise let the size check pass even when
        // rendering wrote nothing.
        QFile::remove(gallery.path(name));
        kit::Pictures::renderPNG(window->window(), gallery.path(name));
        return QFileInfo(gallery.path(name)).size() > 0;
    }
};

TEST_F(CommandBarGalleryTest, TheBarInItsStatesAndTheHelpPanels)
{
    const Gallery gallery(QStringLiteral("command-bar"));
    putTask(*model, work, QStringLiteral("Garden hose"));
    // The angle brackets and ampersand show in the picture whether a title is drawn literally or
    // taken for markup.
    putTask(*model, work, QStringLiteral("Plant the garden <tulips> & roses"));
    window->window()->resize(1000, 700);
    for (const char* mode : {"light", "dark"}) {
        const QString suffix = QString::fromLatin1(mode);
        // Set before the bar opens, so that already its first picture is in this mode.
        putSetting(*model, QStringLiteral("appearance"), suffix);
        CommandBarPanel* bar = open();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(saveWindow(gallery, QStringLiteral("sections-") + suffix));
        type(*bar, QStringLiteral("garden"));
        EXPECT_TRUE(saveWindow(gallery, QStringLiteral("typed-with-add-row-") + suffix));
        bar->setDrill(QStringLiteral("theme"), std::nullopt);
        EXPECT_TRUE(saveWindow(gallery, QStringLiteral("drill-") + suffix));
        // The drill is still set here, so the words are matched inside it.
        type(*bar, QStringLiteral("zzzz"));
        EXPECT_TRUE(saveWindow(gallery, QStringLiteral("no-match-") + suffix));
        bar->close();
        // A closed bar deletes itself through the event loop; draining lets it go before the next
        // pass opens another.
        drainEvents();
    }
    for (const auto& [kind, name] : {std::pair{app::HelpPanel::Kind::shortcuts, "help-shortcuts"},
             std::pair{app::HelpPanel::Kind::quickAdd, "help-quick-add"}}) {
        app::HelpPanel::show(kind);
        // The panel just shown is taken to be the last in the list.
        QWidget* panel = app::HelpPanel::openPanels().back()->window();
        EXPECT_TRUE(gallery.save(*panel, QString::fromLatin1(name)));
        panel->close();
        drainEvents();
    }
}

} // namespace
} // namespace tf::testing
