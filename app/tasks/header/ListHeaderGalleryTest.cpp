// Pictures of the list header for review, light and dark: the filter bar by
// tags and by types, the Agents' scope bar, the list menu with its Sort By
// submenu open and the Share as Text menu, in gallery/list-header under the
// build folder.
#include "app/tasks/list/TaskListViewController.h"
#include "app/views/controls/GlassButton.h"
#include "testing/app/Gallery.h"
#include "testing/app/TaskListFixture.h"

#include <QMenu>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::testing;
using app::Selection;

namespace {

// Sets up one list whose tasks carry tags and one record of a second kind, so that both the tags
// bar and the types bar have something to draw. The small window keeps the pictures to the header
// and a few rows.
class ListHeaderPictures : public TaskListFixture {
protected:
    const Gallery gallery{QStringLiteral("list-header")};
    QString errands;

    ListHeaderPictures()
    {
        addInbox(*model);
        errands = list(QStringLiteral("Errands & more"));
        // Four titles name three different tags, because #shop stands in two of them.
        for (const char* title : {"Milk #shop", "Bread #shop", "Call the plumber #home", "Stamps #post"}) {
            task(errands, QString::fromLatin1(title));
        }
        const QString page = task(errands, QStringLiteral("Plan the week"));
        model->engine().tasks().updateTask(page, [](TaskRecord& t) { t.setKind(TaskRecord::Kind::page); });
        window.resize(560, 220);
    }

    // Hands back the gallery's result so that the caller's check fails at the picture concerned.
    // The mode ends the name: filter-tags in dark becomes filter-tags-dark.
    bool save(QWidget& view, const QString& name, const char* mode)
    {
        // The background's crossfade ends first.
        clock.advance(std::chrono::seconds(1));
        drainEvents();
        return gallery.save(view, name + QLatin1Char('-') + QString::fromLatin1(mode));
    }
};

TEST_F(ListHeaderPictures, TheBarsAndTheMenus)
{
    for (const char* mode : {"light", "dark"}) {
        putSetting(*model, QStringLiteral("appearance"), QString::fromLatin1(mode));

        model->setItemFilter(ItemFilter::fromID(QStringLiteral("all")));
        show(Selection::list(errands));
        ASSERT_FALSE(pane->filterBar()->isHidden());
        EXPECT_TRUE(save(window, QStringLiteral("filter-tags"), mode));

        model->setItemFilter(ItemFilter::fromID(QStringLiteral("types")));
        drainEvents();
        EXPECT_TRUE(save(window, QStringLiteral("filter-types"), mode));
        // Put back so that the pictures after this one are not taken under the types filter.
        model->setItemFilter(ItemFilter::fromID(QStringLiteral("all")));

        show(Selection::smart(SmartList::Agents));
        ASSERT_FALSE(pane->filterBar()->isHidden());
        EXPECT_TRUE(save(window, QStringLiteral("agents-scope"), mode));

        show(Selection::list(errands));
        pane->showListMenu(pane->menuButton());
        drainEvents();
        QMenu* menu = pane->openListMenu();
        ASSERT_NE(menu, nullptr);
        QMenu* sort = menu->findChild<QMenu*>(QStringLiteral("sort-menu"));
        ASSERT_NE(sort, nullptr);
        // Highlights the submenu's entry in its parent as hovering would. The submenu is then
        // placed by hand, at the list menu's top right corner in screen coordinates.
        menu->setActiveAction(sort->menuAction());
        sort->popup(menu->geometry().topRight());
        drainEvents();
        EXPECT_TRUE(save(*menu, QStringLiteral("list-menu"), mode));
        EXPECT_TRUE(save(*sort, QStringLiteral("list-menu-sort-by"), mode));
        // The submenu is a child of the list menu, which deletes itself on closing, so neither
        // pointer may be used after this.
        sort->hide();
        menu->close();
        drainEvents();

        QMenu* share = pane->shareListAsText();
        ASSERT_NE(share, nullptr);
        drainEvents();
        EXPECT_TRUE(save(*share, QStringLiteral("share-as-text"), mode));
        share->close();
        drainEvents();
    }
}

} // namespace
