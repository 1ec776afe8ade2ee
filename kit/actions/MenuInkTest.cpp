#include "kit/actions/MenuInk.h"

#include <QAction>
#include <QApplication>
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

// The red pixels of one item as the menu draws it.
int redPixelsOf(QMenu& menu, QAction* action)
{
    menu.adjustSize();
    const QImage image = menu.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect r = menu.actionGeometry(action);
    return redPixels(image, QRect(r.topLeft() * ratio, r.size() * ratio) & image.rect());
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

TEST(MenuInk, AMenuThatGetsTheActionLaterDrawsItWithoutBeingTold)
{
    QAction remove(QStringLiteral("Delete Everything"));
    MenuInk::set(remove, QColor(220, 30, 30));

    // Added after the colour was set, by either way of adding.
    QMenu appended;
    appended.addAction(QStringLiteral("Copy Everything"));
    appended.addAction(&remove);
    QMenu inserted;
    QAction* first = inserted.addAction(QStringLiteral("Copy Everything"));
    inserted.insertAction(first, &remove);
    for (QMenu* menu : {&appended, &inserted}) {
        EXPECT_GT(redPixelsOf(*menu, &remove), 10);
    }

    // A menu of plain actions keeps the application's own style.
    QMenu plain;
    plain.addAction(QStringLiteral("Copy Everything"));
    plain.addAction(QStringLiteral("Paste"));
    EXPECT_EQ(plain.style(), QApplication::style());
}
