// Pictures of the main window for review: light and dark in two themes,
// the detail pane open, the sync symbol while syncing and offline, and a
// toast with Undo, in gallery/main-window under the build folder.
#include "app/window/MainWindowController.h"

#include "app/window/SyncStatusIcon.h"
#include "kit/actions/SplitController.h"
#include "kit/drawing/Pictures.h"
#include "testing/app/Gallery.h"
#include "testing/app/MainWindowFixture.h"

#include <QFileInfo>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using namespace std::chrono_literals;
using app::MainWindowController;

class MainWindowGalleryTest : public MainWindowFixture {
protected:
    // The window as its screen shows it: a view drawn at twice its scale
    // would put the faded symbol and toast at twice their offsets.
    static bool save(const Gallery& gallery, MainWindowController& window, const QString& name)
    {
        QFile::remove(gallery.path(name));
        kit::Pictures::renderPNG(window.window(), gallery.path(name));
        return QFileInfo(gallery.path(name)).size() > 0;
    }
};

TEST_F(MainWindowGalleryTest, TheWindowInItsMainStates)
{
    const Gallery gallery(QStringLiteral("main-window"));
    auto model = primary();
    const QString list = addList(*model, QStringLiteral("Groceries"));
    const QString milk = putTask(*model, list, QStringLiteral("Milk"));
    model->setSelection(app::Selection::list(list));
    screens = {QRect(0, 0, 1280, 800)};
    auto window = makeWindow(*model);
    window->showWindow();
    window->window()->resize(1000, 640);
    model->syncStatusChanged(SyncStatus::idle(clock.now()));
    clock.advance(3s);

    for (const char* theme : {"Classic", "Catppuccin"}) {
        putSetting(*model, QStringLiteral("theme"), QString::fromLatin1(theme));
        for (const char* mode : {"light", "dark"}) {
            putSetting(*model, QStringLiteral("appearance"), QString::fromLatin1(mode));
            EXPECT_TRUE(save(gallery, *window, QStringLiteral("%1-%2").arg(QString::fromLatin1(theme).toLower(),
                QString::fromLatin1(mode))));
        }
    }

    putSetting(*model, QStringLiteral("theme"), QStringLiteral("Classic"));
    for (const char* mode : {"light", "dark"}) {
        putSetting(*model, QStringLiteral("appearance"), QString::fromLatin1(mode));
        const QString suffix = QString::fromLatin1(mode);

        model->setSelectedTaskIDs({milk});
        clock.advance(300ms);
        ASSERT_FALSE(window->split().isCollapsed(MainWindowController::detailPane));
        EXPECT_TRUE(save(gallery, *window, QStringLiteral("detail-open-") + suffix));
        model->setSelectedTaskIDs({});
        clock.advance(300ms);

        model->syncStatusChanged(SyncStatus::syncing());
        clock.advance(200ms);
        EXPECT_TRUE(save(gallery, *window, QStringLiteral("syncing-") + suffix));
        model->syncStatusChanged(SyncStatus::offline(QStringLiteral("The server can't be reached.")));
        clock.advance(200ms);
        EXPECT_EQ(window->statusIcon()->text(), QStringLiteral("Offline"));
        EXPECT_TRUE(save(gallery, *window, QStringLiteral("offline-") + suffix));

        emit model->showToast(QStringLiteral("Deleted 2 to-dos"), true);
        clock.advance(300ms);
        EXPECT_TRUE(save(gallery, *window, QStringLiteral("toast-undo-") + suffix));
        clock.advance(7s);
    }
}

} // namespace
} // namespace tf::testing
