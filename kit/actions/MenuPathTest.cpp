/*
 * Builds one small menu with a submenu, a separator, a repeated title and a plain item, then runs
 * a table of paths through the lookup. Each row pairs a path with the action expected, or null
 * where the path must fail.
 */
#include "kit/actions/MenuPath.h"

#include "kit/actions/ActionRouter.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace tf::kit {
namespace {

TEST(MenuPath, EachTitleIsLookedForAmongTheItemsThePathHasReached)
{
    // Sort By > (Alphabetically, Newest First); a separator; Copy; a second
    // "Copy" that is never reached; "Sort" alone, an item without a submenu.
    QMenu menu;
    QMenu* sort = menu.addMenu(QStringLiteral("Sort By"));
    // The lookup returns actions, so a submenu is titled, and expected below, through its
    // menuAction.
    ActionRouter::setTitle(sort->menuAction(), QStringLiteral("Sort By"));
    QAction* alpha = sort->addAction(QString());
    ActionRouter::setTitle(alpha, QStringLiteral("Alphabetically"));
    QAction* newest = sort->addAction(QString());
    ActionRouter::setTitle(newest, QStringLiteral("Newest First"));
    menu.addSeparator();
    QAction* copy = menu.addAction(QString());
    ActionRouter::setTitle(copy, QStringLiteral("Copy"));
    QAction* second = menu.addAction(QString());
    ActionRouter::setTitle(second, QStringLiteral("Copy"));
    QAction* plain = menu.addAction(QString());
    ActionRouter::setTitle(plain, QStringLiteral("Sort"));

    struct Case {
        QStringList path;
        QAction* found;
    };
    // "Alphabetically" alone fails because it sits one level down, and "alphabetically" because
    // case counts. "Copy" must give the first of the two.
    const Case cases[] = {
        {{"Sort By", "Newest First"}, newest},
        {{"Sort By"}, sort->menuAction()},
        {{"Copy"}, copy},
        {{"Alphabetically"}, nullptr},
        {{"Sort By", "alphabetically"}, nullptr},
        {{"Sort", "Alphabetically"}, nullptr},
        {{"Copy", "Anything"}, nullptr},
        {{"Sort By", "Newest First", "More"}, nullptr},
        {{""}, nullptr},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        // The joined path is printed on failure to tell the rows apart.
        EXPECT_EQ(menuItemAtPath(menu.actions(), c.path), c.found) << c.path.join('>').toStdString();
    }
    (void)alpha;
}

} // namespace
} // namespace tf::kit
