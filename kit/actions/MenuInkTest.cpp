#include "kit/actions/MenuInk.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace tf::kit;

namespace {

int redPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    }
    return count;
}

} // namespace

TEST(MenuInk, OnlyTheInkedItemDrawsInItsColour)
{
    QMenu menu;
    QAction* copy = menu.addAction(QStringLiteral("Copy Everything"));
    QAction* remove = menu.addAction(QStringLiteral("Delete Everything"));
    MenuInk::set(*remove, QColor(220, 30, 30));
    EXPECT_EQ(MenuInk::of(*remove), QColor(220, 30, 30));
    EXPECT_FALSE(MenuInk::of(*copy));
    menu.adjustSize();
    const QImage image = menu.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const auto area = [&](QAction* action) {
        const QRect r = menu.actionGeometry(action);
        return QRect(r.topLeft() * ratio, r.size() * ratio) & image.rect();
    };
    EXPECT_GT(redPixels(image, area(remove)), 10);
    EXPECT_EQ(redPixels(image, area(copy)), 0);

    // A menu that gets the action later draws it once installed.
    QMenu later;
    later.addAction(remove);
    MenuInk::install(later);
    MenuInk::install(later);
    later.adjustSize();
    const QImage again = later.grab().toImage();
    const QRect r = later.actionGeometry(remove);
    EXPECT_GT(redPixels(again, QRect(r.topLeft() * again.devicePixelRatio(), r.size() * again.devicePixelRatio()) & again.rect()), 10);
}
